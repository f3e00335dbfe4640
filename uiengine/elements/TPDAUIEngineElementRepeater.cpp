/*
 * Implements the repeater and its entries. An entry hands its measuring and drawing to application
 * callbacks when they are set, and otherwise behaves as a plain box. The repeater keeps a selected
 * index that follows the focused entry on each paint and mouse press. It stores that index after
 * the box record in compiled pages. It reports a press to a user-control parent, with positions
 * based on the y origin of the last paint.
 */
#include "uiengine/elements/TPDAUIEngineElementRepeater.h"

#include <climits>

#include "enginelib/base/TFicheroITV.h"
#include "uiengine/elements/TPDAUIEngineElementUserControl.h"

namespace {
// Saturates a 64-bit sum to the int range, so that adding large coordinates and offsets cannot
// overflow an int.
int Clamp(long long v) { return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : (int)v); }
} // namespace

// ---- item ----

TPDAUIEngineElementRepeaterItem::TPDAUIEngineElementRepeaterItem()
{
    tag = "repeateritem";
    borders.Edit(StateNormal).style = TPDAUIEngineStyleBorder::StyleNone;
    borders.Edit(StateFocus).style = TPDAUIEngineStyleBorder::StyleNone;
    backgrounds.Edit(StateNormal).kind = TPDAUIEngineStyleBackground::KindColor;
    backgrounds.Edit(StateNormal).colour = TColoresIG::F_White;
    isFocusable = 1;
}

int TPDAUIEngineElementRepeaterItem::GetMinimumHeight(int w)
{
    int h = 0;
    // The callback's height is used only when it returns true; otherwise h is ignored and the box
    // measures the entry.
    if (measureCallback && measureCallback(measureContext, this, w, &h))
        return h;
    return TPDAUIEngineElementBox::GetMinimumHeight(w);
}

void TPDAUIEngineElementRepeaterItem::Paint(IDC* dc, int x, int y)
{
    if (!drawCallback) {
        TPDAUIEngineElementBox::Paint(dc, x, y);
        return;
    }
    // The callback receives an absolute rectangle: for example, x=10, left=5 and width=100 give a
    // left of 15 and a right of 115.
    const int l = Clamp((long long)x + left), t = Clamp((long long)y + top);
    drawCallback(drawContext, this, dc, l, t, Clamp((long long)l + width), Clamp((long long)t + height), 0);
}

void TPDAUIEngineElementRepeaterItem::OnMouseUp(int x, int y, int kind, unsigned char* handled)
{
    pressed = 0;
    // Clears the pressed state first, then hands the event to the element's handler, not the
    // box's.
    TPDAUIEngineElement::OnMouseUp(x, y, kind, handled);
}

// ---- repeater ----

TPDAUIEngineElementRepeater::TPDAUIEngineElementRepeater()
{
    tag = "repeater";
    layout = LayoutVerticalScroll;
    borders.Edit(StateNormal).style = TPDAUIEngineStyleBorder::StyleNone;
    borders.Edit(StateFocus).style = TPDAUIEngineStyleBorder::StyleNone;
    backgrounds.Edit(StateNormal).kind = TPDAUIEngineStyleBackground::KindColor;
    backgrounds.Edit(StateNormal).colour = TColoresIG::F_White;
    flex = 1;
}

void TPDAUIEngineElementRepeater::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                         TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementBox::OnLoad(e, p, par, xmlNode, stream);
    // In a compiled page the index follows the box record, in the order Save writes it; on a read
    // error the previous index stays.
    if (stream && !stream->Error()) {
        int index = -1;
        *stream >> index;
        if (!stream->Error())
            selectedIndex = index;
    }
}

void TPDAUIEngineElementRepeater::CopyFrom(TPDAUIEngineElement* other)
{
    TPDAUIEngineElementBox::CopyFrom(other);
    if (auto* o = dynamic_cast<TPDAUIEngineElementRepeater*>(other))
        selectedIndex = o->selectedIndex;
}

void TPDAUIEngineElementRepeater::Save(TFicheroITV& stream)
{
    TPDAUIEngineElementBox::Save(stream);
    stream << selectedIndex;
}

int TPDAUIEngineElementRepeater::GetSelectedIndex() const
{
    return selectedIndex >= 0 && selectedIndex < children.Count() ? selectedIndex : -1;
}

void TPDAUIEngineElementRepeater::SetSelectedIndex(int index)
{
    // With 5 entries, 9 becomes 4 and -3 becomes -1; with no entries, every index becomes -1.
    if (index < 0 || index >= children.Count())
        index = index <= 0 ? -1 : children.Count() - 1;
    selectedIndex = index;
}

int TPDAUIEngineElementRepeater::FocusedChild()
{
    // When several children report focus, the last one wins.
    int found = -1;
    for (int i = 0; i < children.Count(); ++i)
        if (children[i]->IsFocused())
            found = i;
    return found;
}

void TPDAUIEngineElementRepeater::Paint(IDC* dc, int x, int y)
{
    // OnMouseDown uses this origin to turn a press's y into positions for the user control.
    paintOriginY = y;
    int d = selectedIndex;
    const int focused = FocusedChild();
    // Without a focused entry the stored index is kept even when it names no entry, and then no
    // child is marked selected.
    if (focused >= 0)
        d = focused;
    for (int i = 0; i < children.Count(); ++i)
        if (auto* box = dynamic_cast<TPDAUIEngineElementBox*>(children[i]))
            box->selected = i == d ? 1 : 0;
    selectedIndex = d;
    TPDAUIEngineElementBox::Paint(dc, x, y);
}

void TPDAUIEngineElementRepeater::OnMouseDown(int x, int y, int kind, int a, int b)
{
    const int focused = FocusedChild();
    if (focused >= 0)
        selectedIndex = focused;
    // The box's handler is never called, so the press stops here.
    auto* owner = dynamic_cast<TPDAUIEngineElementUserControl*>(parent);
    if (owner && GetSelectedIndex() >= 0) {
        // With y=40, paintOriginY=100 and a scroll position of 30, ItemPressed gets 110 and 140;
        // only the first position has the scroll subtracted.
        const int scroll = scrollBar ? scrollBar->position : 0;
        owner->ItemPressed(selectedIndex, Clamp((long long)y + paintOriginY - scroll),
                           Clamp((long long)y + paintOriginY));
    }
}
