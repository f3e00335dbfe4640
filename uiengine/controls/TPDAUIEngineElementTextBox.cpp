/*
 * Implements the "textbox" element, a single-line editor over a byte string that may be UTF-8.
 * caretPosition, selectionAnchor (-1 for no selection) and firstVisible are byte offsets, which
 * Normalize keeps on character starts. UpdateScroll moves firstVisible so the caret fits in the
 * text area, and Paint calls it before drawing. The pointer, key, key-press, drop and insert
 * handlers edit value and the caret, then raise onCommandValueChanged and onCommandCursorChanged.
 * onCommand fires on Enter or when focus leaves with edits pending. A timer blinks the caret and
 * ends the brief display of the last typed password character.
 */
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "enginelib/base/TFicheroITV.h"
#include "enginelib/draw/IDC.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

// Virtual key codes for OnKeyDown; KeyEnter and KeyEscape also serve as character codes in
// OnKeyPress.
enum {
    KeyBack = 8, KeyEnter = 13, KeyEscape = 27, KeyEnd = 0x23, KeyHome = 0x24, KeyLeft = 0x25,
    KeyUp = 0x26, KeyRight = 0x27, KeyDown = 0x28, KeyDelete = 0x2E, KeyC = 'C', KeyV = 'V', KeyX = 'X'
};
const int kVCenter = 0x4;
// The Windows code page number for UTF-8; any other code page is handled as one byte per
// character.
const int kUtf8 = 65001;

bool IsTrue(const char* value) { return CDString(value) == "true"; }

int ClampInt(long long v) { return (int)std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)); }

// UTF-8 continuation bytes have the form 10xxxxxx.
bool IsContinuation(char c) { return ((unsigned char)c & 0xC0) == 0x80; }

// The smallest i in [lo, hi] that passes a test false below some point and
// true from it on; hi + 1 when none passes.
template <class Test>
int FirstPassing(int lo, int hi, Test test)
{
    // Example: over [3, 10] with a test true from 6 on, mid 7 passes, 5 fails and 6 passes, giving
    // 6; if no value passes, 11 comes back.
    int a = lo, b = hi + 1;
    while (a < b) {
        const int mid = a + (b - a) / 2;
        if (test(mid))
            b = mid;
        else
            a = mid + 1;
    }
    return a;
}

} // namespace

TPDAUIEngineElementTextBox::TPDAUIEngineElementTextBox()
{
    tag = "textbox";
    isTextBox = 1;
    pack = AlignCenter;
    align = AlignStart;
    isFocusable = 1;
    backgrounds.Edit(StateNormal).Parse("#FFFFFF", nullptr);
    const int scale = (int)GetUIScale();
    // Focus and hover get a border as wide as the UI scale truncated to int, in grey 0x646464; the
    // normal state keeps the base border.
    for (int state : {(int)StateFocus, (int)StateHover}) {
        borders.Edit(state).width = scale;
        borders.Edit(state).style = 2;
        borders.Edit(state).colour = TColorIG(0x646464u);
    }
    padding.left = padding.top = padding.right = padding.bottom = scale;
    // OnLoad replaces this with 750.
    timerInterval = 500;
}

TPDAUIEngineElementTextBox::~TPDAUIEngineElementTextBox()
{
    // OnKillFocus leaves the page pointing at the last box to lose focus; clearing it here keeps
    // the page from holding a destroyed box.
    if (page && page->lastTextBox == this)
        page->lastTextBox = nullptr;
}

// ---- loading, attributes, records ----

void TPDAUIEngineElementTextBox::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                        TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    // Calls the base element's loader, not a box's; the record's fields follow in the order Save
    // writes them.
    TPDAUIEngineElement::OnLoad(e, p, par, xmlNode, stream);
    if (stream) {
        DString v, changed, cursor;
        bool svk = true, svkClick = true, append = false, numbers = false, ow = false, owSimple = false;
        bool always = false, upDown = false, asterisks = false;
        int maxLen = 0;
        *stream >> v >> changed >> svk >> svkClick >> append >> numbers >> maxLen >> ow >> owSimple >> cursor >>
            always >> upDown >> asterisks;
        if (!stream->Error()) {
            value = v;
            onCommandValueChanged = changed;
            showVirtualKeyboard = svk;
            showVirtualKeyboardOnlyOnClick = svkClick;
            onlyAllowAppend = append;
            onlyAcceptKeyCharNumbers = numbers;
            maxLength = maxLen;
            overwrite = ow;
            overwriteSimple = owSimple;
            onCommandCursorChanged = cursor;
            alwaysShowCursor = always;
            useUpDownKeysToUpdateNumericValue = upDown;
            showAsteriscs = asterisks;
        }
    }
    // An overwrite box starts at its first cell.
    if (overwrite)
        caretPosition = 0;
    // This value replaces the constructor's 500 for every loaded box, whether or not it has a
    // record.
    timerInterval = 750;
    // An append-only insert-mode box starts with no selection; in overwrite mode UpdateScroll
    // clears the anchor.
    if (onlyAllowAppend && !overwrite)
        selectionAnchor = -1;
    // A box that always shows its caret blinks even without focus, so its timer starts at load
    // instead of at focus.
    if (alwaysShowCursor)
        StartTimer();
    if (page)
        page->lastTextBox = nullptr;
    // Puts the caret, anchor and scroll start on character starts within the loaded value.
    Normalize();
}

void TPDAUIEngineElementTextBox::Save(TFicheroITV& s)
{
    TPDAUIEngineElement::Save(s);
    s << value << onCommandValueChanged << showVirtualKeyboard << showVirtualKeyboardOnlyOnClick << onlyAllowAppend
      << onlyAcceptKeyCharNumbers << maxLength << overwrite << overwriteSimple << onCommandCursorChanged
      << alwaysShowCursor << useUpDownKeysToUpdateNumericValue << showAsteriscs;
}

void TPDAUIEngineElementTextBox::CopyFrom(TPDAUIEngineElement* other)
{
    TPDAUIEngineElement::CopyFrom(other);
    auto* o = dynamic_cast<TPDAUIEngineElementTextBox*>(other);
    // Copying from itself does nothing; value and the caret state stay this box's own.
    if (!o || o == this)
        return;
    onCommandValueChanged = o->onCommandValueChanged;
    showVirtualKeyboard = o->showVirtualKeyboard;
    showVirtualKeyboardOnlyOnClick = o->showVirtualKeyboardOnlyOnClick;
    onlyAllowAppend = o->onlyAllowAppend;
    onlyAcceptKeyCharNumbers = o->onlyAcceptKeyCharNumbers;
    maxLength = o->maxLength;
    overwrite = o->overwrite;
    overwriteSimple = o->overwriteSimple;
    showAsteriscs = o->showAsteriscs;
}

void TPDAUIEngineElementTextBox::SetAttribute(const char* name, const char* v)
{
    CDString n(name);
    if (!v)
        v = "";
    // A new value keeps the old offsets; Normalize clamps them and moves them onto character
    // starts.
    if (n == "value") {
        value = v;
        Normalize();
    } else if (n == "showVirtualKeyboard")
        showVirtualKeyboard = IsTrue(v);
    else if (n == "showVirtualKeyboardOnlyOnClick")
        showVirtualKeyboardOnlyOnClick = IsTrue(v);
    else if (n == "onlyAllowAppend")
        onlyAllowAppend = IsTrue(v);
    else if (n == "onlyAcceptKeyCharNumbers")
        onlyAcceptKeyCharNumbers = IsTrue(v);
    else if (n == "overwrite")
        overwrite = IsTrue(v);
    else if (n == "overwriteSimple")
        overwriteSimple = IsTrue(v);
    else if (n == "onCommandValueChanged")
        onCommandValueChanged = v;
    else if (n == "maxLength")
        maxLength = atoi(v);
    else if (n == "onCommandCursorChanged")
        onCommandCursorChanged = v;
    else if (n == "alwaysShowCursor")
        alwaysShowCursor = IsTrue(v);
    else if (n == "useUpDownKeysToUpdateNumericValue")
        useUpDownKeysToUpdateNumericValue = IsTrue(v);
    else if (n == "showAsteriscs")
        showAsteriscs = IsTrue(v);
    else
        TPDAUIEngineElement::SetAttribute(name, v);
}

DString TPDAUIEngineElementTextBox::GetAttribute(const char* name)
{
    CDString n(name);
    DString out;
    // value is returned as it is; the flags below are formatted by DString's << operator.
    if (n == "value")
        return value;
    if (n == "showVirtualKeyboard")
        out << showVirtualKeyboard;
    else if (n == "showVirtualKeyboardOnlyOnClick")
        out << showVirtualKeyboardOnlyOnClick;
    else if (n == "onlyAllowAppend")
        out << onlyAllowAppend;
    else if (n == "onlyAcceptKeyCharNumbers")
        out << onlyAcceptKeyCharNumbers;
    else if (n == "overwrite")
        out << overwrite;
    else if (n == "overwriteSimple")
        out << overwriteSimple;
    else if (n == "onCommandValueChanged")
        out = onCommandValueChanged;
    else if (n == "maxLength")
        out << maxLength;
    else if (n == "onCommandCursorChanged")
        out = onCommandCursorChanged;
    else if (n == "alwaysShowCursor")
        out << alwaysShowCursor;
    else if (n == "useUpDownKeysToUpdateNumericValue")
        out << useUpDownKeysToUpdateNumericValue;
    else if (n == "showAsteriscs")
        out << showAsteriscs;
    else
        return TPDAUIEngineElement::GetAttribute(name);
    return out;
}

// ---- byte positions ----

bool TPDAUIEngineElementTextBox::Utf8() const { return value.GetCodepage() == kUtf8; }

int TPDAUIEngineElementTextBox::CharStart(int i) const
{
    // Clamps into [0, Length] and, in UTF-8, steps back over continuation bytes to the lead byte;
    // Length itself is a valid position. Example: for a two-byte character at 4 and 5,
    // CharStart(5) is 4.
    i = std::max(0, std::min(i, value.Length()));
    if (Utf8())
        while (i > 0 && i < value.Length() && IsContinuation(value[i]))
            --i;
    return i;
}

int TPDAUIEngineElementTextBox::NextChar(int i) const
{
    // At or past the end this returns the end; otherwise the offset after the character starting
    // at i, so i should already be a character start.
    if (i >= value.Length())
        return value.Length();
    ++i;
    if (Utf8())
        while (i < value.Length() && IsContinuation(value[i]))
            ++i;
    return i;
}

int TPDAUIEngineElementTextBox::PreviousChar(int i) const
{
    if (i <= 0)
        return 0;
    // Steps back one byte, then to the start of the character holding it.
    return CharStart(i - 1);
}

void TPDAUIEngineElementTextBox::Normalize()
{
    // Keeps the offsets valid after any change to value; an anchor of -1 means no selection and is
    // left alone.
    caretPosition = CharStart(caretPosition);
    if (selectionAnchor >= 0)
        selectionAnchor = CharStart(selectionAnchor);
    firstVisible = CharStart(firstVisible);
    // lastTypedIndex names one byte; once that byte is gone it is dropped.
    if (lastTypedIndex >= value.Length())
        lastTypedIndex = -1;
}

void TPDAUIEngineElementTextBox::DeleteSelection()
{
    if (selectionAnchor < 0)
        return;
    // Normalized first so the deleted range never splits a character.
    Normalize();
    const int from = std::min(selectionAnchor, caretPosition);
    const int to = std::max(selectionAnchor, caretPosition);
    value.Delete(from, to - from);
    caretPosition = from;
    selectionAnchor = -1;
    Normalize();
}

// ---- geometry ----

TRectIG TPDAUIEngineElementTextBox::TextArea(int x, int y) const
{
    // The text rectangle at origin (x, y) lies inside the normal-state border and the padding,
    // whatever state is painted.
    const long long b = borders[StateNormal].width;
    const long long l = (long long)x + left, t = (long long)y + top;
    return TRectIG(ClampInt(l + b + padding.left), ClampInt(t + b + padding.top),
                   ClampInt(l + width - b - padding.right), ClampInt(t + height - b - padding.bottom));
}

int TPDAUIEngineElementTextBox::Width(const char* bytes, int length)
{
    // Width of length bytes starting at bytes, in the value's code page; 0 without an engine or
    // for an empty slice.
    if (!engine || length <= 0)
        return 0;
    // An owned copy: a renderer may read the text up to its NUL.
    return engine->GetTextExtent(font, DString(bytes, length, value.GetCodepage()), 10000, 0).cx;
}

void TPDAUIEngineElementTextBox::UpdateScroll()
{
    const int oldCaret = caretPosition, oldAnchor = selectionAnchor, oldFirst = firstVisible;
    // Usable width is the text area less 2 pixels, never below 0.
    const int inner = std::max(0, TextArea(0, 0).Width() - 2);
    // Without a maximum length there is no last cell to hold the caret in.
    if (overwrite) {
        selectionAnchor = -1;
        // Example: maxLength 5 holds the caret in [0, 4].
        if (maxLength > 0)
            caretPosition = std::max(0, std::min(caretPosition, maxLength - 1));
    }
    Normalize();
    const char* v = value.c_str();
    // When the caret is left of the visible start, the view jumps to start at the caret.
    if (caretPosition < firstVisible) {
        firstVisible = caretPosition;
    } else {
        // Widths of value[i, caret) shrink as i grows: binary searches keep
        // long values from costing a measure per byte.
        auto from = [&](int i) { return Width(v + CharStart(i), caretPosition - CharStart(i)); };
        // Moves the start forward just far enough that value[start, caret) fits; this step never
        // moves it back. Example at 10 pixels per byte, inner 100, start 0, caret 15: the first
        // start that fits is 5.
        firstVisible = CharStart(FirstPassing(firstVisible, caretPosition, [&](int i) { return from(i) <= inner; }));
        if (firstVisible > 0 && caretPosition == value.Length()) {
            // Back while the piece stays narrower than the box, ending one
            // character after the last start tried.
            const int p = FirstPassing(0, firstVisible, [&](int i) { return from(i) < inner; });
            // Example: 20 bytes at 10 pixels each, inner 100, start 15, caret at the end. The
            // first p whose piece is under 100 is 11, so the start drops to 11 and 9 characters
            // show.
            firstVisible = p == 0 ? 0 : NextChar(CharStart(p - 1));
        }
    }
    // The cursor-change command, with sound, fires only when one of the three offsets actually
    // moved.
    if (oldCaret != caretPosition || oldAnchor != selectionAnchor || oldFirst != firstVisible)
        RaiseIfSet(onCommandCursorChanged, true);
}

int TPDAUIEngineElementTextBox::GetCaretIndexAt(int x)
{
    const char* v = value.c_str();
    // x is relative to the text area; adding the scrolled-off width turns it into an offset from
    // the start of value.
    const long long shifted = (long long)x + Width(v, firstVisible);
    if (shifted < 0)
        return 0;
    const int n = value.Length();
    // Finds the shortest prefix at least as wide as the point and puts the caret one character
    // before it. Example at 10 pixels per byte: shifted 25 finds prefix 3 (30 wide) and returns 2.
    const int i = FirstPassing(0, n, [&](int j) { return Width(v, CharStart(j)) >= shifted; });
    // A point past every prefix puts the caret at the end.
    if (i > n)
        return n;
    return CharStart(std::max(0, PreviousChar(CharStart(i))));
}

void TPDAUIEngineElementTextBox::SelectAll()
{
    // An empty value leaves the anchor and caret as they were.
    if (value.IsEmpty())
        return;
    selectionAnchor = 0;
    caretPosition = value.Length();
}

DString TPDAUIEngineElementTextBox::GetSelectedText() const
{
    if (selectionAnchor < 0)
        return DString();
    const int n = value.Length();
    // Offsets are clamped here without Normalize, as this method is const.
    const int a = std::max(0, std::min(selectionAnchor, n)), c = std::max(0, std::min(caretPosition, n));
    const int from = std::min(a, c), to = std::max(a, c);
    return DString(value.c_str() + from, to - from, value.GetCodepage());
}

void TPDAUIEngineElementTextBox::RaiseIfSet(const DString& name, bool sound)
{
    if (!name.IsEmpty())
        RaiseCommand(name.c_str(), 0, 0, sound);
}

void TPDAUIEngineElementTextBox::FireCursorChanged() { RaiseIfSet(onCommandCursorChanged, true); }

// ---- size and painting ----

int TPDAUIEngineElementTextBox::GetMinimumHeight(int)
{
    // Without an engine the size is unknown and -1 is returned.
    if (!engine)
        return -1;
    // Height of one "A" line plus padding and both normal borders, raised to minimumHeight and
    // then capped by maximumHeight.
    long long h = (long long)engine->GetTextExtent(font, CDString("A"), 1024, 0).cy + padding.top +
                  padding.bottom + 2LL * borders[StateNormal].width;
    h = std::max<long long>(h, minimumHeight);
    return ClampInt(std::min<long long>(h, maximumHeight));
}

int TPDAUIEngineElementTextBox::GetMinimumWidth(int)
{
    if (!engine)
        return -1;
    // Width follows the whole current value, so the minimum grows as text is typed.
    long long w = (long long)engine->GetTextExtent(font, value, 0, 0).cx + padding.left + padding.right +
                  2LL * borders[StateNormal].width;
    w = std::max<long long>(w, minimumWidth);
    return ClampInt(std::min<long long>(w, maximumWidth));
}

void TPDAUIEngineElementTextBox::Paint(IDC* dc, int x, int y)
{
    if (!engine || !dc)
        return;
    int state = StateNormal;
    if (!enabled)
        state = StateDisabled;
    else if (IsFocused())
        state = StateFocus;
    else if (hover)
        state = StateHover;
    const long long l = (long long)x + left, t = (long long)y + top;
    const TRectIG r(ClampInt(l), ClampInt(t), ClampInt(l + width), ClampInt(t + height));
    TRectIG inner = r;
    // The background fills inside the state's border, which is then drawn over the full rectangle.
    borders[state].DeflateRect(inner);
    backgrounds[state].Draw(dc, inner);
    borders[state].Draw(dc, r);
    // Scrolling is brought up to date for the current size before anything is measured.
    UpdateScroll();

    // The password form is what gets measured and drawn.
    const DString real = value;
    // Each byte except lastTypedIndex becomes '*', so the last typed byte stays readable until the
    // blink clears the index. value is put back at the end of Paint.
    if (showAsteriscs) {
        for (int i = 0; i < value.Length(); ++i)
            if (i != lastTypedIndex)
                value[i] = '*';
    }
    // Append-only puts the caret at the end, and this outlasts the restore, since only value is
    // put back.
    if (onlyAllowAppend)
        caretPosition = value.Length();

    const TRectIG area = TextArea(x, y);
    const TColorIG colour(foregrounds[state]);
    TColorIG fill, background;
    SelectionColours(colour, fill, background);
    // An existing clip is intersected with the text area and restored afterwards; with none, the
    // area clip is released through Fin_SelectClipRgn.
    const bool hadClip = !dc->GetClipRect().IsEmpty();
    const TRectIG oldClip = dc->GetClipRect();
    TRectIG clip = area;
    if (hadClip)
        clip.IntersectWith(oldClip);
    dc->SelectClipRect(clip);
    const char* v = value.c_str();
    TRectIG textRect = area;
    // Text is drawn from firstVisible on; the clip hides what runs past the right edge.
    engine->DrawText(dc, font, colour, nullptr, DString(v + firstVisible, value.Length() - firstVisible, value.GetCodepage()), textRect,
                     kVCenter, 0);

    if (enabled && HasSelection()) {
        // Selection ends are measured from firstVisible and floored at 0, so a selection starting
        // left of the view is highlighted from the edge.
        const int from = std::max(std::min(selectionAnchor, caretPosition) - firstVisible, 0);
        const int to = std::max(std::max(selectionAnchor, caretPosition) - firstVisible, 0);
        if (to > from) {
            const char* shown = v + firstVisible;
            TRectIG sel(ClampInt((long long)area.left + Width(shown, from)), area.top,
                        std::min(area.right, ClampInt((long long)area.left + Width(shown, to))), area.bottom);
            dc->SetBrush(fill);
            dc->SetPen(fill);
            dc->Rectangle(sel);
            engine->DrawText(dc, font, background, nullptr, DString(shown + from, to - from, value.GetCodepage()), sel, kVCenter, 0);
        }
    }

    if (enabled && (IsFocused() || alwaysShowCursor) && engine->IsAppVisible()) {
        // Caret x is the width up to the caret less the scrolled-off width, measured on the masked
        // text in password mode.
        const int caretX = ClampInt((long long)area.left + Width(v, caretPosition) - Width(v, firstVisible));
        if (overwrite) {
            const int next = NextChar(caretPosition);
            // The overwrite caret covers the character under it, or the width of a space at the
            // end.
            const DString cell = caretPosition < value.Length() ? DString(v + caretPosition, next - caretPosition, value.GetCodepage())
                                                                : DString(" ");
            TRectIG box(caretX, area.top - 1, ClampInt((long long)caretX + engine->GetTextExtent(font, cell, 10000, 0).cx),
                        area.bottom);
            if (overwriteSimple) {
                // overwriteSimple draws only a 2-pixel bar near the bottom of the cell.
                dc->Rectangle(box.left + 1, box.bottom - 5, box.right, box.bottom - 3);
            } else {
                dc->SetBrush(fill);
                dc->SetPen(fill);
                dc->Rectangle(box);
                engine->DrawText(dc, font, background, nullptr, cell, box, kVCenter, 0);
            }
        } else if (caretVisible) {
            dc->SetBrush(colour);
            dc->SetPen(colour);
            dc->Rectangle(caretX + 1, area.top, caretX + 3, area.bottom - 1);
        }
    }
    if (hadClip)
        dc->SelectClipRect(oldClip);
    else
        dc->Fin_SelectClipRgn();
    // The restore must stay last; a return above this point would leave the masked text in value.
    value = real;
}

void TPDAUIEngineElementTextBox::SelectionColours(TColorIG textColour, TColorIG& fill, TColorIG& ink) const
{
    // The skin's theme may name them; otherwise the text colour is the fill and
    // the normal background colour the text.
    const TPDAUIEngineSkinSettings* s = engine ? &engine->skinSettings : nullptr;
    auto stock = [s](const char* name, TColorIG& colour) {
        return s && (s->theme1.GetStockColor(name, colour) || s->theme2.GetStockColor(name, colour));
    };
    // Fill starts as the text colour and is replaced when a theme names textbox.selection; theme1
    // is asked before theme2.
    fill = textColour;
    stock("textbox.selection", fill);
    if (stock("textbox.selectionText", ink))
        return;
    ink = backgrounds[StateNormal].colour;
    // An image background's colour is never shown, and the text would vanish
    // into the fill (white on white): black or white, whichever stands out.
    if (backgrounds[StateNormal].kind != TPDAUIEngineStyleBackground::KindColor) {
        // The weights add to 1000, so 128000 is a middle grey. Example: a white fill gives 255000
        // and black text, while a fill of 100 in each channel gives 100000 and white text.
        const int luma = 299 * fill.R() + 587 * fill.G() + 114 * fill.B();
        ink = luma >= 128000 ? TColoresIG::F_Black : TColoresIG::F_White;
    }
}

// ---- pointer ----

void TPDAUIEngineElementTextBox::OnMouseDown(int x, int, int kind, int, int)
{
    // Only presses of kind 0 are handled.
    if (!enabled || kind != 0)
        return;
    // x becomes relative to the text area's left edge.
    const int ax = x - (borders[StateNormal].width + padding.left);
    if (onlyAllowAppend)
        caretPosition = value.Length();
    else if (overwrite && maxLength > 0)
        caretPosition = std::max(0, std::min(GetCaretIndexAt(ax), maxLength - 1));
    else
        caretPosition = GetCaretIndexAt(ax);
    Normalize();
    // modified is set by OnMouseUp and cleared when focus leaves. The caret always moves, but only
    // presses after a release in this focus also drop the selection, rescroll and raise the cursor
    // change.
    if (modified) {
        selectionAnchor = -1;
        UpdateScroll();
        FireCursorChanged();
        Invalidate();
        caretVisible = true;
    }
    // pressed lets OnMouseMove drag a selection and keeps the caret visible in OnTimer.
    pressed = 1;
}

void TPDAUIEngineElementTextBox::OnMouseMove(int x, int y, int flags, unsigned char* handled, int a, int b)
{
    // Drags are ignored until the box has had a release since it gained focus.
    if (!enabled || !pressed || !modified)
        return;
    // With flags 0 the drag extends a selection: the anchor stays where the caret was at the first
    // move and the caret follows the pointer. Overwrite boxes keep their caret, and append-only
    // ones stay at the end.
    if (flags == 0) {
        if (onlyAllowAppend) {
            selectionAnchor = -1;
            caretPosition = value.Length();
        } else if (!overwrite) {
            if (selectionAnchor < 0)
                selectionAnchor = caretPosition;
            caretPosition = GetCaretIndexAt(x - (borders[StateNormal].width + padding.left));
        }
        if (handled)
            *handled = 1;
        UpdateScroll();
        FireCursorChanged();
        Invalidate();
    }
    // The drag also scrolls the page, as a drag anywhere else on it does; the
    // bar took the press in the page's coordinates, its top then at the
    // engine's scroll origin.
    TPDAUIEngineElementPage* p = parent ? parent->GetPage() : nullptr;
    TPDAUIEngineScrollBarBase* bar = p ? p->GetScrollBar() : nullptr;
    if (bar && engine) {
        const TRectIG self = GetScreenRect(), frame = p->GetScreenRect();
        // The box's screen position plus x, less the page's left; for y, less the engine's scroll
        // origin.
        bar->OnMouseMove(ClampInt((long long)self.left + x - frame.left),
                         ClampInt((long long)self.top + y - engine->scrollOriginY), flags, handled, a, b);
    }
}

void TPDAUIEngineElementTextBox::OnMouseUp(int x, int y, int kind, unsigned char*)
{
    if (!enabled || kind != 0)
        return;
    pressed = 0;
    caretVisible = true;
    // Marks the box and its page modified, so later presses also reset the selection.
    modified = 1;
    if (page)
        page->modified = 1;
    // A release outside still marks modified but skips the repaint and the input panel.
    if (x < 0 || y < 0 || x > width || y > height)
        return;
    Invalidate();
    // The on-screen keyboard comes up only when no hardware keyboard is reported.
    if (engine && showVirtualKeyboard && !engine->HasHardwareKeyboard())
        engine->ShowInputPanel(this);
}

// ---- keys ----

void TPDAUIEngineElementTextBox::Refresh(unsigned char* handled)
{
    UpdateScroll();
    FireCursorChanged();
    Invalidate();
    if (handled)
        *handled = 1;
}

void TPDAUIEngineElementTextBox::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    if (!enabled) {
        TPDAUIEngineElement::OnKeyDown(key, handled, consumed);
        return;
    }
    // An append-only box never keeps a selection into a key.
    if (onlyAllowAppend)
        selectionAnchor = -1;
    Normalize();
    // Modifier state comes from the engine's key manager, not from the key itself.
    const bool ctrl = engine && engine->keysManager.ctrl;
    const bool shift = engine && engine->keysManager.shift;
    const int n = value.Length();
    // Shift keeps (or starts) the selection, anything else drops it.
    auto Extend = [&](bool extend) {
        if (!extend)
            selectionAnchor = -1;
        else if (selectionAnchor < 0)
            selectionAnchor = caretPosition;
    };
    auto valueChanged = [&]() {
        caretVisible = true;
        changePending = true;
        RaiseIfSet(onCommandValueChanged, false);
        FireCursorChanged();
        Invalidate();
        if (handled)
            *handled = 1;
    };
    switch (key) {
    case KeyBack:
        // Append-only boxes delete from the end, wherever the caret was.
        if (onlyAllowAppend)
            caretPosition = n;
        if (HasSelection()) {
            DeleteSelection();
        } else if (caretPosition > 0) {
            // Removes the whole character before the caret, all of its bytes in UTF-8.
            const int from = PreviousChar(caretPosition);
            value.Delete(from, caretPosition - from);
            caretPosition = from;
            selectionAnchor = -1;
            UpdateScroll();
        }
        // This runs even when nothing was removed, so Backspace at position 0 still raises the
        // value-changed command.
        valueChanged();
        return;
    case KeyDelete:
        if (HasSelection()) {
            DeleteSelection();
        } else if (caretPosition < n) {
            value.Delete(caretPosition, NextChar(caretPosition) - caretPosition);
            selectionAnchor = -1;
            UpdateScroll();
        }
        valueChanged();
        return;
    case KeyEnd:
    case KeyHome:
        Extend(shift);
        // In an append-only box Home also goes to the end.
        caretPosition = key == KeyEnd || onlyAllowAppend ? n : 0;
        caretVisible = true;
        Refresh(handled);
        return;
    case KeyLeft:
        if (ctrl) {
            Extend(shift);
            // Ctrl+Left skips one space, then moves back to the start of the word. Example: "ab
            // cd" with the caret at 5 goes to 3, then to 0.
            int i = caretPosition;
            if (i > 0 && value[i - 1] == ' ')
                --i;
            while (i > 0 && value[i - 1] != ' ')
                --i;
            caretPosition = CharStart(i);
        } else if (shift) {
            Extend(true);
            caretPosition = PreviousChar(caretPosition);
        } else if (overwrite && selectionAnchor < 0 && caretPosition == 0) {
            FireCursorChanged();
            TPDAUIEngineElement::OnKeyDown(key, handled, consumed);
            return;
        } else {
            selectionAnchor = -1;
            caretPosition = PreviousChar(caretPosition);
        }
        caretVisible = true;
        Refresh(handled);
        return;
    case KeyRight:
        if (ctrl) {
            Extend(shift);
            // Ctrl+Right skips one space, then the word, then the space after it. Example: "ab cd"
            // from 0 goes to 3, then to 5.
            int i = caretPosition;
            if (i < n && value[i] == ' ')
                ++i;
            while (i < n && value[i] != ' ')
                ++i;
            if (i < n)
                ++i;
            caretPosition = CharStart(i);
        } else if (shift) {
            Extend(true);
            caretPosition = NextChar(caretPosition);
        } else if (overwrite && n == caretPosition + 1 && maxLength == caretPosition + 1) {
            FireCursorChanged();
            TPDAUIEngineElement::OnKeyDown(key, handled, consumed);
            return;
        } else {
            selectionAnchor = -1;
            caretPosition = NextChar(caretPosition);
        }
        caretVisible = true;
        Refresh(handled);
        return;
    case KeyUp:
    case KeyDown:
        // Without numeric stepping the arrows fall through to the base element.
        if (!useUpDownKeysToUpdateNumericValue)
            break;
        StepNumber(key == KeyUp ? 1 : -1);
        RaiseIfSet(onCommandValueChanged, false);
        FireCursorChanged();
        Invalidate();
        if (handled)
            *handled = 1;
        return;
    case KeyEnter:
        // Enter is only marked here; the command comes from OnKeyPress.
        if (handled)
            *handled = 1;
        return;
    default:
        break;
    }
    if (ctrl && key == KeyX) {
        // Cut keeps what it takes on the clipboard.
        if (HasSelection()) {
            // The text is copied out before DeleteSelection removes it.
            if (engine)
                engine->SetClipboardText(GetSelectedText().c_str());
            DeleteSelection();
            changePending = true;
            caretVisible = true;
        }
        // The command and the cursor change are raised even when nothing was selected.
        RaiseIfSet(onCommandValueChanged, false);
        FireCursorChanged();
        Invalidate();
        if (handled)
            *handled = 1;
        return;
    }
    if (ctrl && key == KeyC) {
        // Copies the selection, or empty text when there is none.
        if (engine)
            engine->SetClipboardText(GetSelectedText().c_str());
        if (handled)
            *handled = 1;
        if (consumed)
            *consumed = 1;
        return;
    }
    if (ctrl && key == KeyV) {
        const DString clip = engine ? engine->GetClipboardText() : DString();
        if (HasSelection())
            DeleteSelection();
        selectionAnchor = -1;
        // Pasted bytes go in as they are, with no maxLength, Accepts or code-page check.
        value.Insert(caretPosition, clip.c_str(), clip.Length());
        caretPosition += clip.Length();
        UpdateScroll();
        RaiseIfSet(onCommandValueChanged, false);
        FireCursorChanged();
        changePending = true;
        if (handled)
            *handled = 1;
        if (consumed)
            *consumed = 1;
        Invalidate();
        return;
    }
    TPDAUIEngineElement::OnKeyDown(key, handled, consumed);
}

void TPDAUIEngineElementTextBox::StepNumber(int delta)
{
    // atoi gives 0 for a non-number, and the sum is saturated. Example: "007" with delta 1 and
    // maxLength 3 in overwrite becomes "8", then is padded to "008".
    const long long next = (long long)atoi(value.c_str()) + delta;
    DString text;
    text << ClampInt(next);
    if (overwrite)
        while (text.Length() < maxLength)
            text.Insert(0, "0");
    text.SetCodepage(value.GetCodepage());
    value = text;
    Normalize();
}

bool TPDAUIEngineElementTextBox::Accepts(int c) const
{
    if (onlyAcceptKeyCharNumbers) {
        // Numeric mode accepts digits, one ',' or '.' only while value holds neither, and '-' only
        // at position 0.
        const bool separator = c == ',' || c == '.';
        const bool ok = (c >= '0' && c <= '9') ||
                        (separator && !value.Contains(",") && !value.Contains(".")) ||
                        (c == '-' && caretPosition == 0);
        if (!ok)
            return false;
    } else if (c <= 29) {
        return false;
    }
    // Overwrite replaces instead of growing, so only insert mode checks maxLength; 0 means no
    // limit.
    return overwrite || maxLength == 0 || value.Length() < maxLength;
}

void TPDAUIEngineElementTextBox::TypeCharacter(int c)
{
    changePending = true;
    DString typed;
    typed.SetCodepage(value.GetCodepage());
    // Encodes c into typed in the value's code page, which may take several bytes.
    typed.Lee_Unicode((unsigned int)c);
    Normalize();
    const bool selected = HasSelection();
    if (selected)
        DeleteSelection();
    // An anchor on the caret (an empty selection) goes too, or the typed
    // character would end up selected.
    selectionAnchor = -1;
    if (selected) {
        value.Insert(caretPosition, typed.c_str(), typed.Length());
    } else if (caretPosition >= value.Length()) {
        value.Append(typed.c_str(), typed.Length());
        caretPosition = value.Length() - typed.Length();
    } else if (overwrite) {
        // Overwrite pads with spaces to maxLength, then replaces the character at the caret.
        while (value.Length() < maxLength)
            value << ' ';
        value.Delete(caretPosition, NextChar(caretPosition) - caretPosition);
        value.Insert(caretPosition, typed.c_str(), typed.Length());
    } else {
        value.Insert(caretPosition, typed.c_str(), typed.Length());
    }
    caretPosition += typed.Length();
    // After typing, an overwrite value shorter than maxLength is padded again.
    if (overwrite && caretPosition < maxLength)
        while (value.Length() < maxLength)
            value << ' ';
    // Remembers the last byte typed, which Paint leaves unmasked in password mode.
    lastTypedIndex = caretPosition - 1;
    RaiseIfSet(onCommandValueChanged, false);
    UpdateScroll();
}

void TPDAUIEngineElementTextBox::OnKeyPress(int c, unsigned char* handled, unsigned char* consumed, int extra)
{
    if (!enabled) {
        TPDAUIEngineElement::OnKeyPress(c, handled, consumed, extra);
        return;
    }
    if (c == KeyEnter) {
        changePending = false;
        // Enter raises onCommand when typing comes from a hardware keyboard or the virtual one is
        // off; otherwise, with showVirtualKeyboardOnlyOnClick, it brings up the input panel.
        // Pending edits are cleared either way, so losing focus afterwards raises nothing.
        if (!engine || engine->HasHardwareKeyboard() || !showVirtualKeyboard)
            RaiseIfSet(onCommand, false);
        else if (showVirtualKeyboardOnlyOnClick)
            engine->ShowInputPanel(this);
        if (handled)
            *handled = 1;
        return;
    }
    if (c == KeyEscape) {
        if (handled)
            *handled = 1;
        return;
    }
    // Stopping and restarting the timer around the edit restarts the blink, so the caret shows
    // right after each character.
    StopTimer();
    // A refused character is still marked handled.
    if (Accepts(c))
        TypeCharacter(c);
    if (handled)
        *handled = 1;
    if (onlyAllowAppend) {
        selectionAnchor = -1;
        caretPosition = value.Length();
    }
    FireCursorChanged();
    StartTimer();
    caretVisible = true;
    Invalidate();
}

void TPDAUIEngineElementTextBox::OnKeyUp(int key, unsigned char* handled, int heldTime)
{
    // While a virtual keyboard is in use, Enter's release is swallowed and may bring the panel up
    // again.
    if (key == KeyEnter && enabled && engine && !engine->HasHardwareKeyboard() && showVirtualKeyboard) {
        changePending = false;
        if (showVirtualKeyboardOnlyOnClick)
            engine->ShowInputPanel(this);
        if (handled)
            *handled = 1;
        return;
    }
    TPDAUIEngineElement::OnKeyUp(key, handled, heldTime);
}

// ---- focus, timer, drops ----

void TPDAUIEngineElementTextBox::OnSetFocus(TPDAUIEngineElement* other)
{
    TPDAUIEngineElement::OnSetFocus(other);
    if (enabled) {
        // Append-only boxes go to the end and report the move; insert-mode boxes go to the end
        // without reporting; overwrite boxes keep their position.
        if (onlyAllowAppend) {
            selectionAnchor = -1;
            caretPosition = value.Length();
            FireCursorChanged();
        } else if (!overwrite) {
            caretPosition = value.Length();
        }
        caretVisible = true;
        // A box with alwaysShowCursor already runs its timer from OnLoad.
        if (!alwaysShowCursor)
            StartTimer();
    }
    Invalidate();
}

void TPDAUIEngineElementTextBox::OnKillFocus(TPDAUIEngineElement* other)
{
    TPDAUIEngineElement::OnKillFocus(other);
    bool raise = false;
    if (enabled) {
        if (!alwaysShowCursor)
            StopTimer();
        // The input panel stays when focus moves to another enabled text box or button.
        const bool keeps = other && other->enabled &&
                           (dynamic_cast<TPDAUIEngineElementTextBox*>(other) ||
                            dynamic_cast<TPDAUIEngineElementButton*>(other));
        if (!keeps && engine)
            engine->HideInputPanel();
        // Password boxes mask their last typed character once focus leaves.
        if (showAsteriscs)
            lastTypedIndex = -1;
        Invalidate();
        if (changePending) {
            changePending = false;
            raise = true;
        }
    }
    // modified resets, so the first press after the next focus only places the caret.
    modified = 0;
    if (page) {
        page->modified = 0;
        page->lastTextBox = this;
    }
    caretVisible = false;
    // Last: the command may close the page and this box with it.
    if (raise)
        RaiseIfSet(onCommand, false);
}

void TPDAUIEngineElementTextBox::OnTimer(int, int)
{
    if (!enabled) {
        StopTimer();
        return;
    }
    // While pressed the caret stays visible; otherwise each tick flips it. Each hide clears
    // lastTypedIndex, so a password character shows for at most one blink.
    caretVisible = pressed || !caretVisible;
    if (!caretVisible)
        lastTypedIndex = -1;
    Invalidate();
}

bool TPDAUIEngineElementTextBox::OnDrop(int, int, const char*, const char* text, unsigned char* handled)
{
    // A drop already handled elsewhere changes nothing but is still reported as taken.
    if (handled && *handled)
        return true;
    // The drop replaces the whole value; a null text empties it.
    value = text ? text : "";
    Normalize();
    FireCursorChanged();
    changePending = true;
    Invalidate();
    return true;
}

void TPDAUIEngineElementTextBox::InsertText(const char* text)
{
    // Append-only inserts at the end; otherwise a selection is replaced.
    if (onlyAllowAppend) {
        selectionAnchor = -1;
        caretPosition = value.Length();
    } else if (HasSelection()) {
        DeleteSelection();
    }
    selectionAnchor = -1;
    Normalize();
    const CDString t(text ? text : "");
    // Inserted bytes are not checked against maxLength or Accepts.
    value.Insert(caretPosition, t.c_str(), t.Length());
    caretPosition += t.Length();
    UpdateScroll();
    RaiseIfSet(onCommandValueChanged, false);
    FireCursorChanged();
    changePending = true;
    Invalidate();
}
