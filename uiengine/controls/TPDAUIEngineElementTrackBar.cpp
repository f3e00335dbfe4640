/*
 * Implements a slider whose value lies between minimumValue and maximumValue. The thumb image is
 * drawn at a proportional offset along the inner area, optionally under a percentage text, and the
 * pressed background can be drawn clipped as a progress fill. OnLoad and Save move seven fields in
 * one order; SetAttribute and GetAttribute expose them by name. A mouse press records its origin,
 * and a move becomes a drag only after more than 30 scaled pixels of sideways travel. Left and
 * right keys step by smallStep. Each change raises onCommand and repaints.
 */
#include "uiengine/controls/TPDAUIEngineElementTrackBar.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "enginelib/base/TFicheroITV.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineValueTypes.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {
const int kKeyLeft = 37, kKeyRight = 39;

// Saturates a 64-bit value to the int range instead of wrapping.
int Clamp(long long v) { return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : (int)v); }
// A null value reads as empty and gives 0; values outside the int range saturate.
int ParseInt(const char* value) { return Clamp(std::strtoll(value ? value : "", nullptr, 10)); }
// Only the exact text "true" counts as true.
bool IsTrue(const char* value) { return CDString(value) == "true"; }
} // namespace

TPDAUIEngineElementTrackBar::TPDAUIEngineElementTrackBar()
{
    tag = "trackbar";
    borders.Edit(StateNormal).width = 0;
    borders.Edit(StateNormal).style = TPDAUIEngineStyleBorder::StyleNone;
    // The bar has no border or background of its own by default; the thumb image and the styles
    // carry its look.
    backgrounds.Edit(StateNormal).kind = TPDAUIEngineStyleBackground::KindNone;
    foregrounds[StateNormal] = TColorIG(TColoresIG::F_LtBlue).color;
    minimumHeight = minimumWidth = Scale(16);
    padding.left = padding.top = padding.right = padding.bottom = 0;
}

void TPDAUIEngineElementTrackBar::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                         TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    // Only the element's base data is loaded here.
    TPDAUIEngineElement::OnLoad(e, p, par, xmlNode, stream);
    if (stream) {
        // These locals are read targets only; the fields change just when the whole record was
        // read without error.
        int v = 0, lo = 0, hi = 100, step = 10;
        bool text = false, progress = false;
        DString pressedName;
        *stream >> v >> lo >> hi >> step >> text >> progress >> pressedName;
        if (!stream->Error()) {
            value = v, minimumValue = lo, maximumValue = hi, smallStep = step;
            showValueAsText = text, showBackgroundPressedAsProgress = progress;
            imagePressedName = pressedName;
        }
    }
    // imagePressed is resolved again on every load and is null without a page or a name.
    imagePressed = p && !imagePressedName.IsEmpty() ? p->resources.GetImage(imagePressedName.c_str(), false, false)
                                                    : nullptr;
}

void TPDAUIEngineElementTrackBar::SetAttribute(const char* name, const char* v)
{
    CDString n(name);
    if (n == "value")
        value = ParseInt(v);
    else if (n == "minimumValue")
        minimumValue = ParseInt(v);
    else if (n == "maximumValue")
        maximumValue = ParseInt(v);
    else if (n == "smallStep")
        smallStep = ParseInt(v);
    else if (n == "showValueAsText")
        showValueAsText = IsTrue(v);
    else if (n == "showBackgroundPressedAsProgress")
        showBackgroundPressedAsProgress = IsTrue(v);
    else if (n == "imagePressedName") {
        // A null value stores an empty name, and an empty name leaves imagePressed as it was.
        imagePressedName = v ? v : "";
        if (!imagePressedName.IsEmpty())
            imagePressed = page ? page->resources.GetImage(imagePressedName.c_str(), false, false) : nullptr;
    } else
        TPDAUIEngineElement::SetAttribute(name, v);
}

DString TPDAUIEngineElementTrackBar::GetAttribute(const char* name)
{
    CDString n(name);
    DString out;
    // Numbers are written in decimal and flags as "true" or "false", the forms SetAttribute
    // accepts, so values survive a round trip.
    if (n == "value")
        out << value;
    else if (n == "minimumValue")
        out << minimumValue;
    else if (n == "maximumValue")
        out << maximumValue;
    else if (n == "smallStep")
        out << smallStep;
    else if (n == "showValueAsText")
        out = showValueAsText ? "true" : "false";
    else if (n == "showBackgroundPressedAsProgress")
        out = showBackgroundPressedAsProgress ? "true" : "false";
    else if (n == "imagePressedName")
        out = imagePressedName;
    else
        return TPDAUIEngineElement::GetAttribute(name);
    return out;
}

void TPDAUIEngineElementTrackBar::CopyFrom(TPDAUIEngineElement* other)
{
    TPDAUIEngineElement::CopyFrom(other);
    if (auto* o = dynamic_cast<TPDAUIEngineElementTrackBar*>(other)) {
        value = o->value, minimumValue = o->minimumValue, maximumValue = o->maximumValue, smallStep = o->smallStep;
        showValueAsText = o->showValueAsText, showBackgroundPressedAsProgress = o->showBackgroundPressedAsProgress;
        // The pressed image pointer is shared with the other element, not reloaded.
        imagePressedName = o->imagePressedName, imagePressed = o->imagePressed;
    }
}

void TPDAUIEngineElementTrackBar::Save(TFicheroITV& stream)
{
    TPDAUIEngineElement::Save(stream);
    // Must stay in the order OnLoad reads, or every later field is misread.
    stream << value << minimumValue << maximumValue << smallStep << showValueAsText << showBackgroundPressedAsProgress
           << imagePressedName;
}

// ---- geometry ----

void TPDAUIEngineElementTrackBar::ClampValue()
{
    // If minimumValue exceeds maximumValue, the second test wins and value ends at minimumValue.
    if (value > maximumValue)
        value = maximumValue;
    if (value < minimumValue)
        value = minimumValue;
}

// Returns the inner extent along the bar, less the scaled thumb size; for example width 200,
// border 1, no padding and a 20-pixel thumb at scale 1 give 200-2-20 = 178.
long long TPDAUIEngineElementTrackBar::TrackLength() const
{
    const long long b = borders[StateNormal].width;
    const double s = GetUIScale();
    if (IsHorizontal()) {
        const double q = (double)width - 2 * b - padding.left - padding.right;
        return (long long)(q - (image ? image->Width() * s : 0));
    }
    const double q = (double)height - 2 * b - padding.top - padding.bottom;
    // The height is taken as an absolute value because DIB heights may be negative.
    return (long long)(q - (image ? std::abs(image->Height()) * s : 0));
}

long long TPDAUIEngineElementTrackBar::ThumbOffset(long long length) const
{
    // For example length 178, value 50 and span 100 give an offset of 89.
    const long long span = (long long)maximumValue - minimumValue;
    // An empty range puts the thumb at the start instead of dividing by zero.
    return span > 0 ? length * value / span : 0;
}

int TPDAUIEngineElementTrackBar::GetMinimumHeight(int w)
{
    const long long b = borders[StateNormal].width;
    const TPDAUIEngineStyleBackground& back = backgrounds[StateNormal];
    long long h;
    // With an image background the scaled image height plus both borders sets the size; otherwise
    // the label's text height plus padding and borders does. Either way the result is at least
    // minimumHeight.
    if (back.kind == TPDAUIEngineStyleBackground::KindImage && back.image)
        h = std::max<long long>((long long)(std::abs(back.image->Height()) * GetUIScale() + 2.0 * b), minimumHeight);
    else
        h = std::max<long long>((engine ? engine->GetTextExtent(font, label, w, 0).cy : 0) + padding.top +
                                    padding.bottom + 2 * b,
                                minimumHeight);
    // Room for the percentage text line drawn above the track.
    if (showValueAsText)
        h += (long long)font.size + padding.inner;
    // The thumb image is compared at its unscaled height.
    if (image)
        h = std::max<long long>(h, std::abs(image->Height()));
    // A negative maximumHeight means no cap.
    if (maximumHeight >= 0)
        h = std::min<long long>(h, maximumHeight);
    return Clamp(h);
}

int TPDAUIEngineElementTrackBar::GetMinimumWidth(int)
{
    const long long b = borders[StateNormal].width;
    const TPDAUIEngineStyleBackground& back = backgrounds[StateNormal];
    long long w;
    // The same rule as the height, using the widths; the thumb does not count here.
    if (back.kind == TPDAUIEngineStyleBackground::KindImage && back.image)
        w = std::max<long long>((long long)(back.image->Width() * GetUIScale() + 2.0 * b), minimumWidth);
    else
        w = std::max<long long>((engine ? engine->GetTextExtent(font, label, 0, 0).cx : 0) + padding.left +
                                    padding.right + 2 * b,
                                minimumWidth);
    if (maximumWidth >= 0)
        w = std::min<long long>(w, maximumWidth);
    return Clamp(w);
}

void TPDAUIEngineElementTrackBar::Paint(IDC* dc, int x, int y)
{
    if (!dc)
        return;
    // Paint pulls value back into range, so the stored value changes here.
    ClampValue();
    // Positions are summed in 64 bits and clamped, so large offsets saturate rather than wrap.
    const int ox = Clamp((long long)x + left), oy = Clamp((long long)y + top);
    TRectIG r(ox, oy, Clamp((long long)ox + width), Clamp((long long)oy + height));
    const long long b = borders[StateNormal].width;
    // q is the inner area inside the border and padding; the thumb and the progress fill are
    // placed in it.
    TRectIG q(Clamp(r.left + b + padding.left), Clamp(r.top + b + padding.top), Clamp(r.right - b - padding.right),
              Clamp(r.bottom - b - padding.bottom));
    const double s = GetUIScale();
    const bool horizontal = IsHorizontal();
    const long long offset = ThumbOffset(TrackLength());
    const double iw = image ? image->Width() * s : 0, ih = image ? std::abs(image->Height()) * s : 0;
    // The percentage is drawn only on a horizontal bar that has a thumb image and an engine to
    // measure text.
    if (showValueAsText && image && horizontal && engine) {
        const long long span = (long long)maximumValue - minimumValue;
        DString text;
        // For example value 25 with span 50 shows "50 %"; an empty span shows 0.
        text << (span > 0 ? Clamp((long long)value * 100 / span) : 0) << " %";
        const int textWidth = engine->GetTextExtent(font, text, 100, 0).cx;
        TRectIG t = q;
        t.right = Clamp((long long)q.left + textWidth);
        // The shift centres the text on the thumb's middle: offset 89, text width 40 and a
        // 20-pixel thumb give 89-20+10 = 79.
        const int shift = (int)(offset - textWidth / 2.0 + iw * 0.5);
        t.left = Clamp((long long)t.left + shift), t.right = Clamp((long long)t.right + shift);
        // The text is slid back inside q, first at the right edge and then at the left.
        if (t.right > q.right)
            t.left -= t.right - q.right, t.right = q.right;
        if (t.left < q.left)
            t.right += q.left - t.left, t.left = q.left;
        const int state = IsFocused() && enabled ? StateFocus : StateNormal;
        engine->DrawText(dc, font, TColorIG(foregrounds[state]), nullptr, text, t, 0, -1);
        // Both rects move down one text line plus inner padding, so the style and the thumb sit
        // below the text.
        q.top = Clamp((long long)q.top + font.size + padding.inner);
        r.top = Clamp((long long)r.top + font.size + padding.inner);
    }
    // Disabled wins over pressed, which wins over focus, which wins over hover. When pressed is
    // shown as progress, the pressed state is not used for the style.
    int state = StateNormal;
    if (!enabled)
        state = StateDisabled;
    else if (pressed && !showBackgroundPressedAsProgress)
        state = StatePressed;
    else if (IsFocused())
        state = StateFocus;
    else if (hover)
        state = StateHover;
    PaintStyle(dc, r, state);
    const TPDAUIEngineStyleBackground& progress = backgrounds[StatePressed];
    // The pressed background is drawn across q, clipped to end at the thumb's centre.
    if (showBackgroundPressedAsProgress && horizontal && progress.kind == TPDAUIEngineStyleBackground::KindImage) {
        const TRectIG previous = dc->GetClipRect();
        TRectIG clip(q.left, q.top, Clamp((long long)(q.left + offset + iw * 0.5)), q.bottom);
        // When a clip is already set, the progress clip is cut down to lie within it.
        if (previous.Width() > 0 || previous.Height() > 0)
            clip = TRectIG(std::max(clip.left, previous.left), std::max(clip.top, previous.top),
                           std::min(clip.right, previous.right), std::min(clip.bottom, previous.bottom));
        dc->SelectClipRect(clip);
        progress.Draw(dc, q);
        // After the progress is drawn, the clip region is cleared and the earlier clip is put back
        // when it had width.
        dc->Fin_SelectClipRgn();
        if (previous.Width() != 0)
            dc->SelectClipRect(previous);
    }
    if (!image)
        return;
    TRectIG thumb;
    const TDibIG* picture = image;
    if (horizontal) {
        thumb = TRectIG(Clamp(q.left + offset), q.top, Clamp((long long)(q.left + offset + iw)),
                        Clamp((long long)(q.top + ih)));
        // A bar less tall than its thumb has the thumb centred on it.
        if (r.Height() < thumb.Height()) {
            const int dy = (r.Height() - thumb.Height()) / 2;
            thumb.top += dy, thumb.bottom += dy;
        }
        // The pressed thumb image is used only on a horizontal bar.
        if (pressed && imagePressed)
            picture = imagePressed;
    } else {
        thumb = TRectIG(q.left, Clamp(q.top + offset), Clamp((long long)(q.left + iw)),
                        Clamp((long long)(q.top + offset + ih)));
    }
    // Without an engine, magenta is the transparent key.
    const TColorIG key = engine ? engine->skinSettings.transparentColor : TColorIG(TColoresIG::F_Magenta);
    // The source rect comes from image even when imagePressed is drawn, so both images are
    // expected to be the same size.
    dc->StretchDIBits_Transparent(thumb, TRectIG(0, 0, image->Width(), std::abs(image->Height())), picture, key);
}

// ---- input ----

void TPDAUIEngineElementTrackBar::OnMouseDown(int x, int y, int kind, int a, int b)
{
    // Only presses of kind 0 on an enabled bar start tracking; others go to the base element.
    if (!enabled || kind != 0) {
        TPDAUIEngineElement::OnMouseDown(x, y, kind, a, b);
        return;
    }
    pressed = 1;
    // dragState 0 means the press has not yet become a drag; -1 means it was cancelled and -2
    // means it is dragging.
    dragState = 0;
    pressX = x, pressY = y;
    Invalidate();
}

void TPDAUIEngineElementTrackBar::OnMouseMove(int x, int y, int flags, unsigned char* handled, int a, int b)
{
    if (!enabled || !pressed)
        return;
    const int threshold = TPDAUIEngineUIScale::Truncate(30 * GetUIScale());
    if (dragState == -1)
        return;
    if (dragState == 0) {
        // Leaving the bar vertically by more than 5 pixels before a drag starts cancels dragging
        // for the rest of the press.
        if (y < -5 || y > height + 5) {
            dragState = -1;
            return;
        }
        // Small sideways moves only repaint until the 30-pixel threshold is passed.
        if (std::abs((long long)x - pressX) <= threshold) {
            Invalidate();
            return;
        }
    }
    dragState = -2;
    const long long length = TrackLength();
    const long long span = (long long)maximumValue - minimumValue;
    const long long b0 = borders[StateNormal].width;
    const long long along = IsHorizontal() ? (long long)x - b0 - padding.left : (long long)y - b0 - padding.top;
    // For example along 89, span 100 and length 178 give value 50. A non-positive length gives
    // minimumValue.
    long long v = length > 0 ? along * span / length : minimumValue;
    v = std::max<long long>(minimumValue, std::min<long long>(maximumValue, v));
    value = (int)v;
    if (handled)
        *handled = 1;
    RaiseCommand(onCommand.c_str(), 0, 0, true);
    Invalidate();
}

void TPDAUIEngineElementTrackBar::OnMouseUp(int x, int y, int kind, unsigned char* handled)
{
    // The command is raised even when no press was being tracked.
    if (!enabled || !pressed || kind != 0) {
        RaiseCommand(onCommand.c_str(), 0, 0, true);
        return;
    }
    if (handled)
        *handled = 1;
    pressed = 0;
    // The command on release is raised only if the pointer ended within the threshold, vertically,
    // of where it was pressed.
    if (std::abs((long long)pressY - y) < TPDAUIEngineUIScale::Truncate(30 * GetUIScale()))
        RaiseCommand(onCommand.c_str(), 0, 0, true);
    Invalidate();
}

void TPDAUIEngineElementTrackBar::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    if (!enabled || (key != kKeyLeft && key != kKeyRight))
        return;
    // The step is taken in 64 bits and stopped at the bounds, so stepping at the ends cannot wrap.
    if (key == kKeyLeft)
        value = (int)std::max<long long>(minimumValue, (long long)value - smallStep);
    else
        value = (int)std::min<long long>(maximumValue, (long long)value + smallStep);
    if (handled)
        *handled = 1;
    if (consumed)
        *consumed = 1;
    RaiseCommand(onCommand.c_str(), 0, 0, true);
    Invalidate();
}
