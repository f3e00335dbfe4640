/*
 * Implements the container element of the UI engine: a box owns an ordered vector of child
 * elements, builds them from XML or a compiled stream, and passes painting, hit testing, search,
 * keys, fonts and labels down to them. A box with a nonzero boxScale swaps that scale into the
 * current skin settings through TBoxScaleScope while its children load and while it paints,
 * restoring the previous value when the scope ends. The VerticalScroll layout also owns a scroll
 * bar whose position shifts the children up in painting, hit testing and screen rectangles.
 * Painting skips the parts of a background that opaque children cover, using TPDAUIEngineUncovered
 * to track what is left. Any change to the children or to an attribute first calls
 * ForgetMinimumSizes, so cached sizes are worked out again.
 */
#include "uiengine/elements/TPDAUIEngineElementBox.h"

#include <climits>
#include <cstdlib>
#include <typeinfo>

#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineSaturate.h"
#include "uiengine/core/TPDAUIEngineSkinSettings.h"
#include "uiengine/core/TPDAUIEngineXml.h"
#include "uiengine/elements/TPDAUIEngineElementCover.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"
#include "uiengine/elements/TPDAUIEngineElementLabel.h"
#include "uiengine/elements/TPDAUIEngineElementLoadFinish.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

// The position of each word is the value stored in layout, so the order must follow the layout
// constants: "Stack" is at index 7 and sets layout to 7. GetAttribute reads the same table back.
const char* const kLayoutWords[TPDAUIEngineElementBox::LayoutCount] = {
    "Vertical",   "VerticalInverted", "Horizontal",       "HorizontalInverted",
    "HorizontalAutoLeftToRight",      "Flow",             "Absolute",
    "Stack",      "StackInverted",    "VerticalScroll",   "Table",
    "CardVertical", "CardHorizontal", "Auto",             "HorizontalSpaced",
    "VerticalSpaced", "HorizontalInvertedSpaced",
};

// SetAttribute stores the index of one of these three words in overflowY or underflowY.
const char* const kFlexChildWords[] = {"None", "FlexLastChild", "FlexFirstChild"};

const int kKeyEnter = 13;
const int kKeySpace = 32;

// Linear search over the words. It returns the index of the first match, or -1, in which case
// callers leave the current value unchanged.
int WordIndex(const char* value, const char* const* words, int count)
{
    for (int i = 0; i < count; ++i)
        if (CDString(value) == words[i])
            return i;
    return -1;
}

// Only the word "true" counts. Any other text, including an empty one, gives false.
bool IsTrue(const char* value) { return CDString(value) == "true"; }

// CollectDescendants uses this test when it is asked for active elements only. A hidden or
// disabled child is skipped together with its whole subtree.
bool IsActive(const TPDAUIEngineElement* e) { return e->visible && e->enabled; }

// A plain box (no subclass) without children: collecting below it adds
// nothing, so the call is left out (most boxes of a page are such leaves).
inline bool IsLeafBox(TPDAUIEngineElement* e)
{
    // typeid matches the exact class only, so a subclass of the box is never taken for a leaf. Its
    // own CollectDescendants may add more than its children.
    return typeid(*e) == typeid(TPDAUIEngineElementBox) &&
           static_cast<TPDAUIEngineElementBox*>(e)->children.Count() == 0;
}

} // namespace

// ---- boxScale ----

TPDAUIEngineElementBox::TBoxScaleScope::TBoxScaleScope(const TPDAUIEngineElementBox* box)
{
    // The scope does nothing without a box scale, while the engine compiles a skin, or when there
    // are no current settings. In each of these cases settings_ stays null and the destructor
    // restores nothing.
    if (!box || box->boxScale == 0.0f)
        return;
    if (box->engine && box->engine->skinCompiling)
        return;
    settings_ = TPDAUIEngineSkinSettings::Current();
    if (!settings_)
        return;
    // The destructor writes this value back. Nested scopes therefore unwind in reverse order, and
    // each one restores the scale that was in force when it opened.
    saved_ = settings_->uiScale;
    settings_->uiScale = box->boxScale;
}

TPDAUIEngineElementBox::TBoxScaleScope::~TBoxScaleScope()
{
    if (settings_)
        settings_->uiScale = saved_;
}

// ---- construction ----

TPDAUIEngineElementBox::TPDAUIEngineElementBox()
{
    // Both constructors set the same defaults; keep them in step.
    isBox = 1;
    tag = "box";
    pack = AlignStretch;
    align = AlignStretch;
}

TPDAUIEngineElementBox::TPDAUIEngineElementBox(TForRecord) : TPDAUIEngineElement(ForRecord)
{
    isBox = 1;
    tag = "box";
    pack = AlignStretch;
    align = AlignStretch;
}

TPDAUIEngineElementBox::~TPDAUIEngineElementBox() { DeleteTree(); }

void TPDAUIEngineElementBox::DeleteTree()
{
    // Last first: freed element memory is handed out again newest first, so the
    // next page built in order lands where this one lay, in the same order.
    while (children.Count() > 0)
        children.RemoveLast();
    // Cleared after the delete, so running DeleteTree again, or the destructor after an earlier
    // call, finds no bar to free.
    delete scrollBar;
    scrollBar = nullptr;
}

TPDAUIEngineScrollBarBase* TPDAUIEngineElementBox::GetScrollBar()
{
    // A bar is only reported in the VerticalScroll layout. A bar left behind after the layout
    // changes is ignored by search, geometry and the mouse wheel.
    return layout == LayoutVerticalScroll ? scrollBar : nullptr;
}

// ---- loading ----

void TPDAUIEngineElementBox::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p,
                                    TPDAUIEngineElement* par, TPDAUIEngineXml* xmlNode,
                                    TFicheroITV* stream)
{
    // LoadNotCompiled reads layout and boxScale, so they must already hold their loaded values
    // when the base load returns.
    TPDAUIEngineElement::OnLoad(e, p, par, xmlNode, stream);
    if (stream)
        LoadCompiledContainer(*stream);
    else
        LoadNotCompiled(xmlNode);
}

// Kept apart from OnLoad, whose compiled path (every child of a compiled page)
// then needs no room for the XML one.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
void TPDAUIEngineElementBox::LoadNotCompiled(TPDAUIEngineXml* xmlNode)
{
    // With no node, the only work left is to give a VerticalScroll box its code-made bar, and only
    // if it has none yet.
    if (xmlNode) {
        // Large screens draw at their own scale; a box scale would shrink them.
        if (GetUIScale() > 1.5f)
            boxScale = 0.0f;
        {
            // One scope covers every child's load. When boxScale is set, AddChild takes its
            // general path, which opens a nested scope with the same value.
            TBoxScaleScope scope(this);
            for (int i = 0; i < xmlNode->children.Count(); ++i) {
                TPDAUIEngineXml* node = xmlNode->children[i];
                DString childTag = node->name;
                // A user control is made by its type: type="list" asks the factory for the tag
                // "usercontrol/list". An absent type gives "usercontrol/".
                if (childTag == "usercontrol") {
                    childTag = "usercontrol/";
                    childTag << node->GetAttribute("type", "");
                }
                TPDAUIEngineElement* child =
                    TPDAUIEngineElementFactory::CreateElementByTag(engine, childTag.c_str());
                // The factory knows no element for this tag, so the node is skipped without a
                // message.
                if (!child)
                    continue;
                TPDAUIEngineElementLoadFinish::TChild finish(child);
                // The count taken before the call lets the check below tell a kept child from one
                // that AddChild deleted for want of room.
                const int before = children.Count();
                AddChild(child, node, nullptr);
                // Taken (appended, or in front for VerticalInverted), not deleted for want of room.
                if (children.Count() > before && (children.Last() == child || children[0] == child))
                    finish.Loaded(child);
            }
        }
        // The bar is configured from attributes on the box's own node, after the children are in
        // place.
        if (layout == LayoutVerticalScroll)
            CreateScrollBar(xmlNode);
    } else if (layout == LayoutVerticalScroll && !scrollBar) {
        CreateScrollBar(nullptr);
    }
}

void TPDAUIEngineElementBox::CreateScrollBar(TPDAUIEngineXml* xmlNode)
{
    // If the factory makes no bar, any existing bar is left as it is.
    TPDAUIEngineScrollBarBase* bar = TPDAUIEngineElementFactory::CreateScrollBar();
    if (!bar)
        return;
    // A reload builds a new bar; the old one goes.
    if (scrollBar) {
        scrollBar->Detach();
        delete scrollBar;
    }
    scrollBar = bar;
    if (xmlNode) {
        // Set before the node's attributes are copied, so a node that writes autoScroll itself
        // overrides this value.
        bar->SetAttribute("autoScroll", "true");
        // Scroll settings written on the box configure its bar.
        xmlNode->ForEachAttribute([bar](const TPDAUIEngineXml::TAttribute& attribute) {
            DString lower = attribute.name;
            lower.A_Minusculas();
            // The match ignores case: "verticalScrollMode" becomes "verticalscrollmode" and is
            // copied under its original name. A name such as "layout" is not copied.
            if (lower.Contains("scroll"))
                bar->SetAttribute(attribute.name.c_str(), attribute.value.c_str());
        });
    } else {
        // A box made by code scrolls kinetically.
        bar->SetAttribute("scrollTrackVisible", "false");
        bar->timerInterval = 25;
        bar->SetAttribute("autoScroll", "true");
        bar->SetAttribute("smothScroll", "true");
        bar->SetAttribute("scrollmode", "iscroll");
    }
    // The bar loads as a child of this box, with no node or stream, after all its attributes have
    // been set.
    bar->OnLoad(engine, page, this, nullptr, nullptr);
}

// ---- children ----

// A child in the vector names this box as its parent (set as it enters, or by
// its load), so a new child (no parent yet, or another box's) is told apart
// without a search; only children inserted unloaded need one. Inline: every
// child added asks.
inline bool TPDAUIEngineElementBox::IsOwnChild(TPDAUIEngineElement* child)
{
    // When unlinkedChildren_ is set, a child may sit in the vector without its parent link, so
    // every add has to search.
    return (child->parent == this || unlinkedChildren_) && IndexOfChild(child) >= 0;
}

// Every condition of the fast path is needed. A child already linked may be a duplicate. Unlinked
// children need a search. VerticalInverted inserts at the front. A box scale needs a scope. A full
// vector may fail to take the child.
void TPDAUIEngineElementBox::AddChild(TPDAUIEngineElement* child, TPDAUIEngineXml* xmlNode,
                                      TFicheroITV* stream)
{
    // Nearly every child is new to the box, appended where there is room, and
    // loads under the scale in force: that needs nothing kept across a call.
    if (child && child->parent != this && !unlinkedChildren_ && layout != LayoutVerticalInverted &&
        boxScale == 0.0f && children.Count() < children.Capacity()) {
        ForgetMinimumSizes();
        children.Add(child);
        // The link is set before OnLoad, so the child's load already sees this box as its parent,
        // and IsOwnChild can recognise the child afterwards.
        child->parent = this;
        child->OnLoad(engine, page, this, xmlNode, stream);
        return;
    }
    AddChildGeneral(child, xmlNode, stream);
}

#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
void TPDAUIEngineElementBox::AddChildGeneral(TPDAUIEngineElement* child, TPDAUIEngineXml* xmlNode,
                                             TFicheroITV* stream)
{
    // A null child is reported through the vector error and nothing else changes.
    if (!child) {
        Error_Vectores_DG_x(ErrVectorNullArgument);
        return;
    }
    // A child the box already holds is left where it is and is not loaded again.
    if (IsOwnChild(child))
        return;
    ForgetMinimumSizes();
    // In VerticalInverted each new child goes to index 0, so the last child added comes first in
    // the vector.
    int at = layout == LayoutVerticalInverted ? children.Insert(child, 0) : children.Add(child);
    if (at < 0) {
        // The box took the child over; without room for it, it goes.
        delete child;
        return;
    }
    child->parent = this;
    if (boxScale == 0.0f) {
        // No scale of its own to set: the child loads under the one in force.
        child->OnLoad(engine, page, this, xmlNode, stream);
        return;
    }
    TBoxScaleScope scope(this);
    child->OnLoad(engine, page, this, xmlNode, stream);
}

// Unlike AddChild, this always searches, because children inserted unloaded have no parent link to
// check.
void TPDAUIEngineElementBox::InsertChild(TPDAUIEngineElement* child, int index,
                                         TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    if (!child) {
        Error_Vectores_DG_x(ErrVectorNullArgument);
        return;
    }
    if (IndexOfChild(child) >= 0)
        return;
    ForgetMinimumSizes();
    int at = children.Insert(child, index);
    // With 3 children and index 7, Insert fails and reports the error, and Add appends the child
    // at index 3. Any other failed insert, such as one at a negative index, deletes the child
    // below.
    if (at < 0 && index > children.Count())
        at = children.Add(child);  // an index past the end (reported) appends
    if (at < 0) {
        delete child;
        return;
    }
    // Without an engine the child is neither loaded nor linked. The flag makes every later add
    // fall back to the searching path.
    if (engine)
        child->OnLoad(engine, page, this, xmlNode, stream);
    else
        unlinkedChildren_ = 1;  // in the vector without its parent link
}

// A child this box does not hold, or a null one, is ignored.
void TPDAUIEngineElementBox::RemoveChild(TPDAUIEngineElement* child)
{
    if (IndexOfChild(child) < 0)
        return;
    ForgetMinimumSizes();
    child->Detach();
    child->parent = nullptr;
    child->page = nullptr;
    child->engine = nullptr;
    // The index is looked up again after Detach rather than reused, and the child is removed only
    // if it is still in the vector.
    int index = IndexOfChild(child);
    if (index >= 0)
        children.Remove(index);
}

// Unlike RemoveChild, this leaves each child's parent, page and engine fields as they were.
void TPDAUIEngineElementBox::RemoveAllChildren()
{
    ForgetMinimumSizes();
    for (int i = 0; i < children.Count(); ++i)
        children[i]->Detach();
    children.RemoveAll();
}

int TPDAUIEngineElementBox::CountVisibleChildren()
{
    int n = 0;
    for (int i = 0; i < children.Count(); ++i)
        if (children[i]->visible)
            ++n;
    return n;
}

int TPDAUIEngineElementBox::IndexOfChild(TPDAUIEngineElement* child)
{
    return child ? children.IndexOf(child) : -1;
}

// Gives the position among the visible children only. For children A (visible), B (hidden) and C
// (visible), C gives 1, while B and any child not held give -1.
int TPDAUIEngineElementBox::VisibleIndexOfChild(TPDAUIEngineElement* child)
{
    int n = 0;
    for (int i = 0; i < children.Count(); ++i) {
        TPDAUIEngineElement* c = children[i];
        if (c == child)
            return c->visible ? n : -1;
        if (c->visible)
            ++n;
    }
    return -1;
}

// ---- search ----

TPDAUIEngineElement* TPDAUIEngineElementBox::FindElement(const char* wanted, bool reportMissing)
{
    // The search is depth first and the box itself is checked first. Nested boxes are searched
    // with reporting off, so only the outermost call can report a missing element.
    CDString name(wanted);
    if (id == name)
        return this;
    for (int i = 0; i < children.Count(); ++i) {
        TPDAUIEngineElement* c = children[i];
        // For a child that is a box, the recursive call also tests its id, so the id test below
        // covers the other children only.
        if (TPDAUIEngineElementBox* box = AsBox(c)) {
            if (TPDAUIEngineElement* found = box->FindElement(wanted, false))
                return found;
        } else if (c->id == name) {
            return c;
        }
    }
    // A missing element with reporting on shows a message box and terminates the engine, and the
    // call still returns null.
    if (reportMissing && engine) {
        DString text("Element '");
        text << name << "' not found in xml.";
        engine->MessageBox(text.c_str(), engine->skinSettings.applicationName.c_str());
        engine->Terminate();
    }
    return nullptr;
}

// The order is the box itself, then its scroll bar (VerticalScroll only), then the children in
// vector order. The first match wins.
TPDAUIEngineElement* TPDAUIEngineElementBox::FindByNumericId(int n)
{
    if (numericId == n)
        return this;
    if (TPDAUIEngineScrollBarBase* bar = GetScrollBar())
        if (TPDAUIEngineElement* found = bar->FindByNumericId(n))
            return found;
    for (int i = 0; i < children.Count(); ++i)
        if (TPDAUIEngineElement* found = children[i]->FindByNumericId(n))
            return found;
    return nullptr;
}

TPDAUIEngineElement* TPDAUIEngineElementBox::FindByClassName(const char* name)
{
    if (className == CDString(name))
        return this;
    if (TPDAUIEngineScrollBarBase* bar = GetScrollBar())
        if (TPDAUIEngineElement* found = bar->FindByClassName(name))
            return found;
    for (int i = 0; i < children.Count(); ++i)
        if (TPDAUIEngineElement* found = children[i]->FindByClassName(name))
            return found;
    return nullptr;
}

// Elements are added in pre-order: each child comes before its own descendants.
void TPDAUIEngineElementBox::CollectDescendants(VectorP<TPDAUIEngineElement>& list, bool onlyActive)
{
    for (int i = 0; i < children.Count(); ++i) {
        TPDAUIEngineElement* c = children[i];
        if (onlyActive && !IsActive(c))
            continue;
        list.Add(c);
        if (!IsLeafBox(c))  // a leaf box adds nothing
            c->CollectDescendants(list, onlyActive);
    }
}

// ---- attributes ----

void TPDAUIEngineElementBox::SetAttribute(const char* name, const char* value)
{
    CDString n(name);
    // A null value is treated as an empty string. Minimum sizes are forgotten for every attribute,
    // including those passed on to the base.
    if (!value)
        value = "";
    ForgetMinimumSizes();
    if (n == "layout") {
        int word = WordIndex(value, kLayoutWords, LayoutCount);
        // An unknown layout word keeps the current layout.
        if (word >= 0)
            layout = word;
    } else if (n == "layoutRows") {
        layoutRows = CDString(value).atoi();
    } else if (n == "layoutColumns") {
        layoutColumns = CDString(value).atoi();
    } else if (n == "layoutCardIndex") {
        layoutCardIndex = CDString(value).atoi();
    } else if (n == "layoutTableSkipCells") {
        layoutTableSkipCells = CDString(value).atoi();
    } else if (n == "layoutTableOnCellOverflowYResizeCell") {
        layoutTableOnCellOverflowYResizeCell = IsTrue(value);
    } else if (n == "drawInInvertOrder") {
        drawInInvertOrder = IsTrue(value);
    } else if (n == "overflowY" || n == "underflowY") {
        int word = WordIndex(value, kFlexChildWords, 3);
        if (word >= 0)
            (n == "overflowY" ? overflowY : underflowY) = word;
    } else if (n == "boxScale") {
        // A decimal UI scale for the subtree; no number (or 0) means none.
        float scale = std::strtof(value, nullptr);
        // "1.25" gives 1.25. "0", "-1", "250" and text with no leading number (strtof returns 0)
        // all give 0, which means the box has no scale.
        boxScale = scale > 0.0f && scale < 100.0f ? scale : 0.0f;
    } else {
        TPDAUIEngineElement::SetAttribute(name, value);
    }
}

DString TPDAUIEngineElementBox::GetAttribute(const char* name)
{
    CDString n(name);
    DString out;
    if (n == "layout") {
        // A layout value outside the table gives an empty string.
        if (layout >= 0 && layout < LayoutCount)
            out = kLayoutWords[layout];
    } else if (n == "layoutRows") {
        out << layoutRows;
    } else if (n == "layoutColumns") {
        out << layoutColumns;
    } else if (n == "layoutCardIndex") {
        out << layoutCardIndex;
    } else if (n == "layoutTableSkipCells") {
        out << layoutTableSkipCells;
    } else if (n == "layoutTableOnCellOverflowYResizeCell") {
        out = layoutTableOnCellOverflowYResizeCell ? "true" : "false";
    } else if (n == "drawInInvertOrder") {
        out = drawInInvertOrder ? "true" : "false";
    } else if (n == "boxScale") {
        out << boxScale;
    } else {
        out = TPDAUIEngineElement::GetAttribute(name);
    }
    return out;
}

// ---- geometry ----

TRectIG TPDAUIEngineElementBox::GetScreenRect()
{
    // In a scrolled box the rectangle moves up by the bar position: with position 40, a top of 100
    // becomes 60.
    TRectIG r = TPDAUIEngineElement::GetScreenRect();
    if (TPDAUIEngineScrollBarBase* bar = GetScrollBar())
        r.Offset(0, -bar->position);
    return r;
}

TRectIG TPDAUIEngineElementBox::GetVisibleRect()
{
    TRectIG r = TPDAUIEngineElement::GetVisibleRect();
    if (TPDAUIEngineScrollBarBase* bar = GetScrollBar())
        r.Offset(0, -bar->position);
    return r;
}

// ---- painting ----

bool TPDAUIEngineElementBox::paintCoveredBackgrounds = false;

// The checks run in priority order: a disabled box shows as disabled even while pressed, and
// pressed outranks focus and hover.
int TPDAUIEngineElementBox::PaintState()
{
    if (!enabled)
        return StateDisabled;
    if (pressed)
        return StatePressed;
    if (IsFocused() || selected)
        return StateFocus;
    if (hover)
        return StateHover;
    return StateNormal;
}

// Subtracts from rest the rectangle of each visible child that paints opaquely, offset by ox and
// oy. It returns false when rest cannot be relied on, and callers then paint the whole background.
bool TPDAUIEngineElementBox::SubtractChildCover(IDC* dc, int ox, int oy, const TRectIG& content,
                                                TPDAUIEngineUncovered& rest)
{
    const bool scroll = layout == LayoutVerticalScroll;
    // A shown bar moves its children before they paint.
    if (scroll && scrollBar && scrollBar->visible)
        return false;
    // Offsets that Sane rejects could overflow when child positions are added to them, so the
    // cover is not worked out.
    if (!TPDAUIEngineUncovered::Sane(ox) || !TPDAUIEngineUncovered::Sane(oy))
        return false;
    for (int i = 0; i < children.Count() && !rest.IsCovered() && !rest.Lost(); ++i) {
        TPDAUIEngineElement* c = children[i];
        if (!c || !c->visible || !TPDAUIEngineUncovered::Sane(c->left) || !TPDAUIEngineUncovered::Sane(c->top) ||
            !TPDAUIEngineUncovered::Sane(c->width) || !TPDAUIEngineUncovered::Sane(c->height))
            continue;
        TRectIG cover(ox + c->left, oy + c->top, ox + c->left + c->width, oy + c->top + c->height);
        // Scrolled children are clipped to the content.
        if ((scroll && !cover.IntersectWith(content)) || cover.IsEmpty())
            continue;
        if (c->PaintsOpaque(dc))
            rest.Subtract(cover);
    }
    return !rest.Lost();
}

void TPDAUIEngineElementBox::PaintBackground(IDC* dc, const TPDAUIEngineStyleBackground& back, const TRectIG& rect,
                                             int ox, int oy, const TRectIG& content)
{
    if (!dc || back.kind == TPDAUIEngineStyleBackground::KindNone || rect.IsEmpty())
        return;
    TPDAUIEngineUncovered rest(rect);
    // The whole background is painted when the static flag asks for it, when the cover is
    // unreliable, or when no child covers any of it.
    if (paintCoveredBackgrounds || !SubtractChildCover(dc, ox, oy, content, rest) || rest.IsWhole()) {
        back.Draw(dc, rect);
        return;
    }
    // Children cover the whole background, so none of it is painted.
    if (rest.IsCovered())
        return;
    // A fill gives each pixel the same value wherever it starts.
    if (back.kind == TPDAUIEngineStyleBackground::KindColor) {
        for (int i = 0; i < rest.Count(); ++i)
            back.Draw(dc, rest[i]);
        return;
    }
    // An image copied at its own size gives each pixel from its own place, so
    // what is left is copied from the same places; a stretched one samples by
    // steps counted from where it starts, and is painted whole.
    if (back.kind != TPDAUIEngineStyleBackground::KindImage || !back.image ||
        back.image->Width() != rect.Width() || back.image->AbsHeight() != rect.Height()) {
        back.Draw(dc, rect);
        return;
    }
    // Each piece left uncovered is copied from the matching place in the image. With rect at
    // (100,50), the piece (120,60,200,90) is copied from (20,10,100,40). The key marks pixels that
    // are not copied.
    const TColorIG key = TPDAUIEngineTransparentKey();
    for (int i = 0; i < rest.Count(); ++i) {
        TRectIG source = rest[i];
        source.Offset(-rect.left, -rect.top);
        dc->StretchDIBits_Transparent(rest[i], source, back.image, key);
    }
}

// True when the child, grown by the margin on every side, misses part entirely. The sums are taken
// in 64 bits so large offsets cannot overflow. With ox 0 and a child from x 0 to 100, r is 116, so
// a part starting at x 116 is apart.
bool TPDAUIEngineElementBox::Apart(const TPDAUIEngineElement* child, int ox, int oy, const TRectIG& part)
{
    // Room for what an element draws just outside its rectangle (a frame, a
    // shadow, a scroll arrow).
    const long long margin = 16;
    const long long l = (long long)ox + child->left - margin, t = (long long)oy + child->top - margin;
    const long long r = (long long)ox + child->left + child->width + margin;
    const long long b = (long long)oy + child->top + child->height + margin;
    return r <= part.left || l >= part.right || b <= part.top || t >= part.bottom;
}

bool TPDAUIEngineElementBox::BoxPaintsOpaque(IDC* dc)
{
    // Works in the parent's coordinates from left and top, whereas Paint uses the screen offsets
    // it is given.
    typedef TPDAUIEngineUncovered U;
    // Every box asks its children again when it paints itself: looking only a
    // few levels down keeps the paint of a deep tree linear.
    static thread_local int depth = 0;
    // Past kCoverDepth the box answers "not opaque", which is always a valid answer: its
    // background is then just painted.
    if (depth >= kCoverDepth)
        return false;
    // The destructor lowers the depth again on every return path below.
    struct Deeper {
        Deeper() { ++depth; }
        ~Deeper() { --depth; }
    } deeper;
    if (!visible || !U::Sane(left) || !U::Sane(top) || !U::Sane(width) || !U::Sane(height))
        return false;
    const TRectIG r(left, top, left + width, top + height);
    if (r.IsEmpty())
        return false;
    const int state = PaintState();
    TRectIG back = r;
    // In the normal state the background lies inside the border. The border ring is not counted as
    // covering, so it is covered only if children cover it.
    if (state == StateNormal)
        borders[StateNormal].DeflateRect(back);
    U rest(r);
    if (TPDAUIEngineBackgroundIsOpaque(backgrounds[state]))
        rest.Subtract(back);
    if (rest.IsCovered())
        return true;
    const long long b = borders[StateNormal].width;
    const TRectIG content(TPDAUIEngineSaturate::Clamp(r.left + b + padding.left),
                          TPDAUIEngineSaturate::Clamp(r.top + b + padding.top),
                          TPDAUIEngineSaturate::Clamp(r.right - b - padding.right),
                          TPDAUIEngineSaturate::Clamp(r.bottom - b - padding.bottom));
    // True only when the child cover is reliable and, together with the background, covers the
    // whole box.
    return SubtractChildCover(dc, left, top, content, rest) && rest.IsCovered();
}

bool TPDAUIEngineElementBox::PaintsOpaque(IDC* dc)
{
    // Only where the paint is the box's own: a kind that paints otherwise says
    // for itself.
    const std::type_info& kind = typeid(*this);
    // A subclass's own painting cannot be judged here, so the answer is false and its background
    // is painted.
    if (kind != typeid(TPDAUIEngineElementBox) && kind != typeid(TPDAUIEngineElementAutoHideBox))
        return false;
    return BoxPaintsOpaque(dc);
}

void TPDAUIEngineElementBox::Paint(IDC* dc, int x, int y)
{
    // Positions are summed in 64 bits and clamped, so extreme coordinates saturate instead of
    // wrapping.
    const int ox = TPDAUIEngineSaturate::Clamp((long long)x + left);
    const int oy = TPDAUIEngineSaturate::Clamp((long long)y + top);
    const TRectIG r(ox, oy, TPDAUIEngineSaturate::Clamp((long long)ox + width), TPDAUIEngineSaturate::Clamp((long long)oy + height));
    const long long b = borders[StateNormal].width;
    const TRectIG content(TPDAUIEngineSaturate::Clamp(r.left + b + padding.left), TPDAUIEngineSaturate::Clamp(r.top + b + padding.top),
                          TPDAUIEngineSaturate::Clamp(r.right - b - padding.right),
                          TPDAUIEngineSaturate::Clamp(r.bottom - b - padding.bottom));
    TBoxScaleScope scope(this);

    // The background only where no child paints over it opaquely; none where
    // what is painted lies under a kept picture.
    TPDAUIEngineKeptUnder* kept = TPDAUIEngineKeptUnder::For(dc);
    const int state = PaintState();
    // A box under a kept picture paints neither its background nor its border, but its children
    // are still visited.
    if (kept && kept->Under()) {
        // Kept already.
    } else if (state == StateNormal) {
        TRectIG inner = r;
        borders[StateNormal].DeflateRect(inner);
        PaintBackground(dc, backgrounds[StateNormal], inner, ox, oy, content);
        borders[StateNormal].Draw(dc, r);
    } else {
        PaintBackground(dc, backgrounds[state], r, ox, oy, content);
        borders[state].Draw(dc, r);
    }

    // In the scroll layout every visible child is visited in vector order. Partial painting is not
    // used, but a kept picture can still refuse a child.
    if (layout == LayoutVerticalScroll) {
        // Clip to the content, within any clip an outer box has set.
        TRectIG outer = dc ? dc->GetClipRect() : TRectIG();
        const bool hadClip = !outer.IsEmpty();
        if (dc) {
            TRectIG clip = content;
            if (hadClip)
                clip.IntersectWith(outer);
            dc->SelectClipRect(clip);
        }
        TPDAUIEngineScrollBarBase* bar = scrollBar;
        if (bar) {
            if (bar->visible)
                bar->UpdateKineticScroll();
            else
                bar->position = 0;
        }
        for (int i = 0; i < children.Count(); ++i) {
            TPDAUIEngineElement* c = children[i];
            if (!c->visible || (kept && !kept->Enter(c)))
                continue;
            if (!bar) {
                c->Paint(dc, ox, oy);
            } else {
                const int pos = bar->position;
                const int shownY = TPDAUIEngineSaturate::Clamp((long long)oy - pos);
                if (!bar->visible)
                    c->Paint(dc, ox, shownY);
                else if ((long long)c->top <= (long long)pos + bar->viewHeight &&
                         (long long)c->top + c->height >= pos)
                    c->Paint(dc, ox, shownY);
            }
            if (kept)
                kept->Leave(c);
        }
        if (dc) {
            if (hadClip)
                dc->SelectClipRect(outer);
            else
                dc->Fin_SelectClipRgn();
        }
        // The bar is painted after the clip is restored, so the content clip does not cut it.
        if (bar && bar->visible)
            bar->Paint(dc, ox, oy);
        return;
    }

    // Painting only part of the screen, a child far from it is left out.
    TRectIG part = kept ? kept->Part() : TRectIG();
    const bool partial = kept || (dc && dc->GetBaseClip(part));
    const bool reverse = layout == LayoutStackInverted || drawInInvertOrder;
    const int n = children.Count();
    // Both the starting and the current count bound the loop, and each index is taken from the
    // current count. If a child's Paint shrinks the vector, no stale index is read.
    for (int k = 0; k < n && k < children.Count(); ++k) {
        TPDAUIEngineElement* c = children[reverse ? children.Count() - 1 - k : k];
        if (c && c->visible && !(partial && Apart(c, ox, oy, part)) && (!kept || kept->Enter(c))) {
            c->Paint(dc, ox, oy);
            if (kept)
                kept->Leave(c);
        }
    }
}

// ---- hit testing ----

TPDAUIEngineElement* TPDAUIEngineElementBox::HitTest(int x, int y)
{
    // x and y are in the parent's coordinates. Children receive the local point, clamped to int.
    const long long lx = (long long)x - left;
    const long long ly = (long long)y - top;
    const bool inside = lx >= 0 && lx < width && ly >= 0 && ly < height;
    const int cx = TPDAUIEngineSaturate::Clamp(lx);
    const int cy = TPDAUIEngineSaturate::Clamp(ly);
    const int n = children.Count();

    if (inside) {
        switch (layout) {
        case LayoutVerticalScroll: {
            TPDAUIEngineScrollBarBase* bar = scrollBar;
            if (bar && bar->visible &&
                bar->ContainsPoint(TPDAUIEngineSaturate::Clamp(lx - bar->left), TPDAUIEngineSaturate::Clamp(ly - bar->top)))
                return bar;
            // Children are tested at the scrolled position: with position 120, a click at local y
            // 30 tests y 150. A point inside that hits no child returns the box itself.
            const int sy = TPDAUIEngineSaturate::Clamp(ly + (bar ? bar->position : 0));
            for (int i = 0; i < n; ++i) {
                TPDAUIEngineElement* c = children[i];
                if (c->visible)
                    if (TPDAUIEngineElement* hit = c->HitTest(cx, sy))
                        return hit;
            }
            return this;
        }
        case LayoutVerticalInverted:
        case LayoutAbsolute:
        case LayoutStack:
        case LayoutStackInverted: {
            // The child drawn on top answers first: the last one, except in
            // StackInverted, which draws the first child last.
            const bool firstOnTop = layout == LayoutStackInverted;
            for (int k = 0; k < n; ++k) {
                TPDAUIEngineElement* c = children[firstOnTop ? k : n - 1 - k];
                if (!c->visible)
                    continue;
                TPDAUIEngineElement* hit = c->HitTest(cx, cy);
                if (hit && hit->visible)
                    return hit;
            }
            // In these layouts a point inside the box that hits no child finds nothing. The box
            // itself never answers.
            return nullptr;
        }
        default:
            for (int i = 0; i < n; ++i) {
                TPDAUIEngineElement* c = children[i];
                if (c->visible)
                    if (TPDAUIEngineElement* hit = c->HitTest(cx, cy))
                        return hit;
            }
            // The box answers for itself only if it shows a background or catches mouse events
            // always.
            if (backgrounds[StateNormal].kind != TPDAUIEngineStyleBackground::KindNone ||
                catchMouseEventsAlways)
                return this;
            return nullptr;
        }
    }
    // Outside its own rectangle, a box in one of these layouts never answers, not even through a
    // child.
    if (layout == LayoutVerticalScroll || layout == LayoutAbsolute ||
        layout == LayoutVerticalInverted)
        return nullptr;
    // Children may lie outside their box; only one that shows something answers.
    for (int i = 0; i < n; ++i) {
        TPDAUIEngineElement* c = children[i];
        if (!c->visible)
            continue;
        TPDAUIEngineElement* hit = c->HitTest(cx, cy);
        if (hit && (hit->backgrounds[StateNormal].kind != TPDAUIEngineStyleBackground::KindNone ||
                    hit->catchMouseEventsAlways))
            return hit;
    }
    return nullptr;
}

// ---- input ----

void TPDAUIEngineElementBox::OnMouseWheel(int x, int y, int delta)
{
    // In the scroll layout the wheel moves the bar, and the base handler is not called.
    if (TPDAUIEngineScrollBarBase* bar = GetScrollBar()) {
        bar->OnMouseWheel(x, y, delta);
        return;
    }
    TPDAUIEngineElement::OnMouseWheel(x, y, delta);
}

void TPDAUIEngineElementBox::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    // Enter and Space act as a press only on a box with a command. Any other key, or a box without
    // a command, goes to the base handler. The consumed flag is not touched here.
    if ((key == kKeyEnter || key == kKeySpace) && !onCommand.IsEmpty()) {
        pressed = 1;
        if (handled)
            *handled = 1;
        Invalidate();
        return;
    }
    TPDAUIEngineElement::OnKeyDown(key, handled, consumed);
}

void TPDAUIEngineElementBox::OnKeyUp(int key, unsigned char* handled, int heldTime)
{
    if ((key == kKeyEnter || key == kKeySpace) && !onCommand.IsEmpty()) {
        pressed = 0;
        if (handled)
            *handled = 1;
        Invalidate();
        // A disabled box takes the key but raises nothing, as with the pointer.
        if (enabled)
            RaiseCommand(onCommand.c_str(), 0, 0, true);
        return;
    }
    TPDAUIEngineElement::OnKeyUp(key, handled, heldTime);
}

// ---- life cycle ----

void TPDAUIEngineElementBox::Detach()
{
    // The children are detached and removed first, then the bar, then the box itself.
    RemoveAllChildren();
    if (scrollBar)
        scrollBar->Detach();
    TPDAUIEngineElement::Detach();
}

void TPDAUIEngineElementBox::CopyFrom(TPDAUIEngineElement* other)
{
    // The base part is always copied. A source that is not a box, or the box itself, copies
    // nothing more. Children already held stay, and the copies are added after them.
    TPDAUIEngineElement::CopyFrom(other);
    TPDAUIEngineElementBox* o = dynamic_cast<TPDAUIEngineElementBox*>(other);
    if (!o || o == this)
        return;
    layout = o->layout;
    layoutColumns = o->layoutColumns;
    layoutRows = o->layoutRows;
    layoutCardIndex = o->layoutCardIndex;
    layoutTableSkipCells = o->layoutTableSkipCells;
    layoutTableOnCellOverflowYResizeCell = o->layoutTableOnCellOverflowYResizeCell;
    boxScale = o->boxScale;
    // VerticalInverted adds at the front: clone from the back so that the copy
    // keeps the original's order.
    const int n = o->children.Count();
    // For source children [A, B, C], the clones are added as C, B, A, and each goes to the front,
    // which gives [A', B', C'].
    const bool fromBack = layout == LayoutVerticalInverted;
    for (int k = 0; k < n && k < o->children.Count(); ++k) {
        TPDAUIEngineElement* source = o->children[fromBack ? n - 1 - k : k];
        if (TPDAUIEngineElement* copy = source ? source->Clone() : nullptr)
            AddChild(copy, nullptr, nullptr);
    }
}

void TPDAUIEngineElementBox::AdjustFont()
{
    // TPDAUIEngineElement::AdjustFont, without a call for each box.
    if (TPDAUIEngine* e = engine)
        e->AdjustFont(font);
    for (int i = 0; i < children.Count(); ++i)
        children[i]->AdjustFont();
}

void TPDAUIEngineElementBox::TranslateLabel()
{
    // The box's own label is translated before its children's labels.
    TranslateOwnLabel(*this);
    for (int i = 0; i < children.Count(); ++i)
        children[i]->TranslateLabel();
}

int TPDAUIEngineElementBox::GetMemorySize()
{
    // The total is summed in 64 bits and clamped to int, so a very large tree saturates instead of
    // wrapping.
    long long size = sizeof(TPDAUIEngineElementBox);
    for (int i = 0; i < children.Count(); ++i)
        size += children[i]->GetMemorySize();
    if (scrollBar)
        size += scrollBar->GetMemorySize();
    return TPDAUIEngineSaturate::Clamp(size);
}

// ---- auto-hide box ----

TPDAUIEngineElementAutoHideBox::TPDAUIEngineElementAutoHideBox()
{
    // The box starts hidden, with a timer interval of 1000.
    tag = "autohidebox";
    visible = 0;
    timerInterval = 1000;
}

void TPDAUIEngineElementAutoHideBox::OnTimer(int interval, int now)
{
    // One tick hides the box and stops the timer, so it shows again only once something makes it
    // visible and starts the timer again.
    StopTimer();
    // Marked while it still shows: where it was is painted again without it.
    Invalidate();
    visible = 0;
}
