/*
 * Lays out a menu as one horizontal row and moves the items that do not fit into the sub-menu of
 * an extra overflow item kept at the row's start. SetBounds does most of the work: it makes the
 * overflow item and its vertical sub-menu on first need, moves every sub-menu item back into the
 * row, and lays the row out. Then, while any visible child sits left of the row's origin, it moves
 * the item just after the overflow item into the sub-menu and lays the row out again. Four
 * sub-menu style fields are set by attribute, copied by CopyFrom and written by Save after the
 * menu's data, in the order OnLoad reads them back. Paint and HitTest treat a right-packed row as
 * starting at its leftmost visible child.
 */
#include "uiengine/controls/TPDAUIEngineElementToolBar.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "enginelib/base/TFicheroITV.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {
// Used both as the label and as the command name of the overflow item.
const char kOverflowLabel[] = "AAA";

// A null value parses as empty, giving 0. The product is clamped to plus or minus INT_MAX/4; for
// example "12" at UI scale 1.5 gives 18.
int ScaledInt(const char* value)
{
    const long long v = std::strtoll(value ? value : "", nullptr, 10);
    const double s = v * (double)TPDAUIEngineElement::GetUIScale();
    return s > INT_MAX / 4 ? INT_MAX / 4 : s < -(INT_MAX / 4) ? -(INT_MAX / 4) : (int)s;
}

// Only children tagged "menuitem" or "separator" may go into the overflow menu; null never does.
bool Movable(const TPDAUIEngineElement* e) { return e && (e->tag == "menuitem" || e->tag == "separator"); }
} // namespace

TPDAUIEngineElementToolBar::TPDAUIEngineElementToolBar()
{
    tag = "toolbar";
    layout = LayoutHorizontal;
    borders.Edit(StateNormal).width = 0;
    borders.Edit(StateNormal).style = TPDAUIEngineStyleBorder::StyleNone;
}

TPDAUIEngineElementToolBar::~TPDAUIEngineElementToolBar() = default;

// Null until CreateOverflowItem has made the item and its sub-menu.
TPDAUIEngineElementMenu* TPDAUIEngineElementToolBar::OverflowMenu() const
{
    return overflowItem ? overflowItem->SubMenu() : nullptr;
}

bool TPDAUIEngineElementToolBar::SubMenuOpen() const
{
    const TPDAUIEngineElementMenu* overflow = OverflowMenu();
    return overflow && overflow->IsOpenPopup();
}

bool TPDAUIEngineElementToolBar::RightPacked() const { return layout == LayoutHorizontal && pack == AlignEnd; }

// With no visible child the result is 99999, so HitTest on a right-packed bar then returns null
// for almost any press.
int TPDAUIEngineElementToolBar::LeftmostVisibleChild() const
{
    int leftmost = 99999;
    for (int i = 0; i < children.Count(); ++i)
        if (children[i]->visible)
            leftmost = std::min(leftmost, children[i]->left);
    return leftmost;
}

void TPDAUIEngineElementToolBar::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                        TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    // The base menu reads its data first; the tool bar's extra fields follow on the same stream,
    // in the order Save writes them.
    TPDAUIEngineElementMenu::OnLoad(e, p, par, xmlNode, stream);
    if (stream && !stream->Error()) {
        TPDAUIEngineStyleBackground back;
        back.ReadCompiled(*stream);
        int pad = 0, top = 0, leftMargin = 0;
        *stream >> pad >> top >> leftMargin;
        // The fields change only when all four values were read without error, so a short stream
        // keeps the earlier values.
        if (!stream->Error()) {
            subMenuBackground = back;
            subMenuPadding = pad, subMenuMarginTop = top, subMenuMarginLeft = leftMargin;
        }
    }
    // The image is looked up by name in the page's resources, whether the name came from the
    // stream or from an earlier attribute.
    if (page && !subMenuBackground.imageName.IsEmpty())
        subMenuBackground.image = page->resources.GetImage(subMenuBackground.imageName.c_str(), false, false);
}

void TPDAUIEngineElementToolBar::SetAttribute(const char* name, const char* value)
{
    if (!name)
        return;
    if (!std::strcmp(name, "backgroundSubMenu")) {
        subMenuBackground.Parse(DString(value ? value : ""), page ? &page->resources : nullptr);
    } else if (!std::strcmp(name, "paddingSubMenu")) {
        // Padding and margins are given unscaled in the skin and stored already multiplied by the
        // UI scale.
        subMenuPadding = ScaledInt(value);
    } else if (!std::strcmp(name, "marginTopSubMenu")) {
        subMenuMarginTop = ScaledInt(value);
    } else if (!std::strcmp(name, "marginLeftSubMenu")) {
        subMenuMarginLeft = ScaledInt(value);
    } else {
        // The menu's own attributes are not a tool bar's.
        TPDAUIEngineElementBox::SetAttribute(name, value);
    }
}

void TPDAUIEngineElementToolBar::CopyFrom(TPDAUIEngineElement* other)
{
    TPDAUIEngineElementMenu::CopyFrom(other);
    // Only another tool bar supplies the sub-menu fields; overflowItem and reopenSubMenu are not
    // copied.
    if (auto* o = dynamic_cast<TPDAUIEngineElementToolBar*>(other)) {
        subMenuBackground = o->subMenuBackground;
        subMenuPadding = o->subMenuPadding;
        subMenuMarginTop = o->subMenuMarginTop;
        subMenuMarginLeft = o->subMenuMarginLeft;
    }
}

void TPDAUIEngineElementToolBar::Save(TFicheroITV& stream)
{
    TPDAUIEngineElementMenu::Save(stream);
    // Must stay in the same order as the reads in OnLoad, or loading misreads every later value.
    subMenuBackground.WriteCompiled(stream);
    stream << subMenuPadding << subMenuMarginTop << subMenuMarginLeft;
}

void TPDAUIEngineElementToolBar::RemoveAllItems()
{
    RemoveAllChildren();
    // The overflow item was a child and is gone with the rest; clearing the pointer lets the next
    // layout build a new one.
    overflowItem = nullptr;
}

void TPDAUIEngineElementToolBar::CreateOverflowItem()
{
    // The first child supplies the overflow item's widths and styles, so nothing is made while the
    // bar is empty.
    if (overflowItem || children.Count() == 0)
        return;
    TPDAUIEngineElement* first = children[0];
    auto* item = new TPDAUIEngineElementMenuItem();
    item->label = kOverflowLabel;
    item->onCommand = kOverflowLabel;
    item->checked = 0;
    item->showcheck = false;
    item->minimumWidth = first->minimumWidth;
    item->maximumWidth = first->maximumWidth;
    // Only the normal and pressed looks of the first item are copied onto the overflow button.
    for (int s : {StateNormal, StatePressed}) {
        item->backgrounds.Edit(s) = first->backgrounds[s];
        item->borders.Edit(s) = first->borders[s];
    }
    if (page)
        item->image = page->resources.GetImage("commonToolBarButtonMore", false, false);
    // Inserting at index 0 keeps the overflow item first; SetBounds relies on this and treats
    // index 1 as the first ordinary item.
    InsertChild(item, 0, nullptr, nullptr);
    item->OnLoad(engine, page, this, nullptr, nullptr);
    overflowItem = item;

    // The sub-menu starts hidden and takes the bar's foregrounds and non-normal borders and
    // backgrounds. Its normal background is subMenuBackground, subMenuPadding is added on all four
    // sides, and items stack in a scrolling vertical list.
    auto* sub = new TPDAUIEngineElementMenu();
    sub->visible = 0;
    for (int s = 0; s < 5; ++s)
        sub->foregrounds[s] = foregrounds[s];
    sub->borders.Edit(StateNormal) = borders[StateNormal];
    // The normal border is forced solid even though the constructor gives the bar itself no
    // border.
    sub->borders.Edit(StateNormal).style = TPDAUIEngineStyleBorder::StyleSolid;
    for (int s : {StatePressed, StateFocus, StateHover})
        sub->borders.Edit(s) = borders[s];
    sub->backgrounds.Edit(StateNormal) = subMenuBackground;
    for (int s : {StatePressed, StateDisabled, StateFocus, StateHover})
        sub->backgrounds.Edit(s) = backgrounds[s];
    sub->padding.left += subMenuPadding;
    sub->padding.top += subMenuPadding;
    sub->padding.right += subMenuPadding;
    sub->padding.bottom += subMenuPadding;
    sub->margins.top = subMenuMarginTop;
    sub->margins.left = subMenuMarginLeft;
    sub->layout = LayoutVerticalScroll;
    item->AddChild(sub, nullptr, nullptr);
    sub->OnLoad(engine, page, item, nullptr, nullptr);
}

void TPDAUIEngineElementToolBar::LayOutRow(int l, int t, int w, int h)
{
    // The row's overflow test needs the items placed now.
    SetBoundsLayingOutNow(l, t, w, h);
}

void TPDAUIEngineElementToolBar::SetBounds(int l, int t, int w, int h)
{
    // No layout happens while the skin is being compiled.
    if (engine && engine->skinCompiling)
        return;
    TPDAUIEngineElementPage* p = GetPage();
    // The open state is read before CloseAllPopups, which would otherwise always report the
    // sub-menu as closed.
    const bool wasOpen = SubMenuOpen();
    if (p)
        p->CloseAllPopups();
    CreateOverflowItem();
    TPDAUIEngineElementMenu* overflow = OverflowMenu();
    // Without children no overflow item exists, so the row is laid out plainly.
    if (!overflowItem || !overflow) {
        LayOutRow(l, t, w, h);
        return;
    }
    const bool reopen = wasOpen || reopenSubMenu;
    // The request is consumed here so that it reopens the sub-menu only once.
    reopenSubMenu = false;
    // Everything back in the row, in its order.
    overflowItem->visible = 0;
    while (overflow->children.Count()) {
        TPDAUIEngineElement* e = overflow->children.Extract(0);  // the row takes it back
        // Items in the menu had maximumWidth 9999; a set minimumWidth becomes their row width
        // again.
        if (e->minimumWidth)
            e->maximumWidth = e->minimumWidth;
        e->parent = this;
        e->padding.right = 0;
        if (auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(e)) {
            item->showLabel = false;
            item->inToolBar = true;
        }
        // The menu lists items newest-moved first, so inserting each at index 1 rebuilds the row
        // order: a row [O,A,B] that overflowed as menu [B,A] comes back as [O,B], then [O,A,B].
        children.Insert(e, 1);
    }
    // Minimum sizes measured for the previous set of items are dropped before the row is measured
    // again.
    ForgetMinimumSizes();
    LayOutRow(l, t, w, h);
    // While the row runs off its left edge, its first item moves into "more". Each
    // turn moves one item, so this ends after at most as many turns as items.
    bool overflowing = false;
    // The guard limits the loop to the starting child count, one item per turn.
    for (int guard = children.Count(); guard > 0; --guard) {
        overflowing = false;
        for (int i = 0; i < children.Count() && !overflowing; ++i)
            overflowing = children[i]->visible && children[i]->left < 0;
        // The loop stops once the row fits, or when only the overflow item and one other child
        // remain.
        if (!overflowing || children.Count() <= 2)
            break;
        overflowItem->visible = 1;
        TPDAUIEngineElement* e = children[1];
        if (!Movable(e))
            break;  // only items and separators go into the menu
        children.Extract(1);
        e->align = AlignAuto;
        // Menu entries get a right padding of 10 scaled pixels and an unbounded width so that
        // labels fit.
        e->padding.right = (int)(10 * GetUIScale());
        e->maximumWidth = 9999;
        if (auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(e))
            item->showLabel = true;
        e->parent = overflow;
        // Inserting at index 0 puts the item moved last at the top of the menu.
        overflow->children.Insert(e, 0);
        ForgetMinimumSizes();
        LayOutRow(l, t, w, h);
    }
    // When the row fits, it is laid out once more with its final set of items.
    if (!overflowing)
        LayOutRow(l, t, w, h);
    // Labels and the in-tool-bar flag are set again on both sides so that every item matches where
    // it ended up.
    for (int i = 0; i < children.Count(); ++i)
        if (auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(children[i]))
            if (item != overflowItem)
                item->showLabel = false, item->inToolBar = true;
    for (int i = 0; i < overflow->children.Count(); ++i)
        if (auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(overflow->children[i]))
            item->showLabel = true, item->inToolBar = false;
    // The sub-menu reopens only when something actually overflowed.
    if (reopen && overflowItem->visible)
        overflowItem->OpenSubMenu(0);
}

void TPDAUIEngineElementToolBar::Paint(IDC* dc, int x, int y)
{
    if (!RightPacked()) {
        TPDAUIEngineElementBox::Paint(dc, x, y);
        return;
    }
    // For a right-packed row the normal background is shifted to start at the first visible item,
    // then restored, so the stored style is unchanged.
    const int saved = backgrounds[StateNormal].offsetX;
    backgrounds.Edit(StateNormal).offsetX = LeftmostVisibleChild() - padding.left;
    TPDAUIEngineElementBox::Paint(dc, x, y);
    backgrounds.Edit(StateNormal).offsetX = saved;
}

bool TPDAUIEngineElementToolBar::PaintsOpaque(IDC* dc) { return BoxPaintsOpaque(dc); }

TPDAUIEngineElement* TPDAUIEngineElementToolBar::HitTest(int x, int y)
{
    // x is made relative to the bar before it is compared with the children's left edges.
    if (RightPacked() && x - left < LeftmostVisibleChild())
        return nullptr;
    return TPDAUIEngineElementBox::HitTest(x, y);
}
