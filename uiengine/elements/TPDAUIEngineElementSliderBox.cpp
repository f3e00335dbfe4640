/*
 * A box that shows one child card at a time and, when the card changes, slides the old card out
 * while the new one slides in. SetCurrentIndex, ShowNext and ShowPrevious pick the new card and
 * record the old one in previousIndex. Begin then starts the element timer. Each OnTimer tick
 * invalidates the box, and Paint works out both cards' offsets from the time since the timer
 * started. Once the new card has arrived, Paint calls EndTransition, which stops the timer and
 * sets previousIndex back to -1. The kind and velocity come from a stream record or from
 * attributes, and the kind also chooses the horizontal or vertical card layout.
 */
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "enginelib/base/TFicheroITV.h"
#include "enginelib/draw/IDC.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
// Indexed by SliderKind value, so SetAttribute can map a name to its kind by position.
const char* const kKinds[] = {"None", "Horizontal", "HorizontalInverted", "Vertical", "VerticalInverted", "Fade"};
// Saturates a 64-bit sum to int, so an origin near INT_MAX plus an offset stays at INT_MAX rather
// than wrapping.
int Clamp(long long v) { return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : (int)v); }
} // namespace

TPDAUIEngineElementSliderBox::TPDAUIEngineElementSliderBox()
{
    tag = "sliderbox";
    // Milliseconds between ticks; each tick repaints, and the repaint moves the slide along.
    timerInterval = 50;
    ApplyKindLayout();
}

void TPDAUIEngineElementSliderBox::ApplyKindLayout()
{
    // Only Horizontal and HorizontalInverted lay the cards out horizontally; None, Vertical,
    // VerticalInverted and Fade use the vertical card layout.
    layout = sliderKind == Horizontal || sliderKind == HorizontalInverted ? LayoutCardHorizontal : LayoutCardVertical;
}

void TPDAUIEngineElementSliderBox::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                          TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementBox::OnLoad(e, p, par, xmlNode, stream);
    if (stream && !stream->Error()) {
        int kind = Horizontal, velocity = 500;
        *stream >> kind >> velocity;
        if (!stream->Error()) {
            // A stored kind outside None..Fade falls back to Horizontal; if the read fails, both
            // fields keep their earlier values.
            sliderKind = kind >= None && kind <= Fade ? kind : Horizontal;
            sliderVelocity = velocity;
        }
    }
    // Runs even when no record was read, so the layout always matches whatever kind the box ends
    // up with.
    ApplyKindLayout();
}

void TPDAUIEngineElementSliderBox::Save(TFicheroITV& stream)
{
    TPDAUIEngineElementBox::Save(stream);
    // Written in the order OnLoad reads them: kind first, then velocity.
    stream << sliderKind << sliderVelocity;
}

void TPDAUIEngineElementSliderBox::SetAttribute(const char* name, const char* value)
{
    CDString n(name);
    if (n == "sliderKind") {
        // A value that matches no name leaves the kind unchanged; the layout is reapplied either
        // way.
        for (int i = None; i <= Fade; ++i)
            if (CDString(value) == kKinds[i])
                sliderKind = i;
        ApplyKindLayout();
    } else if (n == "sliderVelocity") {
        // A null value parses as an empty string and gives 0, which Begin treats as no animation;
        // values beyond int saturate.
        sliderVelocity = Clamp(std::strtoll(value ? value : "", nullptr, 10));
    } else {
        TPDAUIEngineElementBox::SetAttribute(name, value);
    }
}

DString TPDAUIEngineElementSliderBox::GetAttribute(const char* name)
{
    CDString n(name);
    if (n == "sliderKind")
        return DString();
    if (n == "sliderVelocity") {
        DString out;
        out << sliderVelocity;
        return out;
    }
    return TPDAUIEngineElementBox::GetAttribute(name);
}

void TPDAUIEngineElementSliderBox::StartTransition() { StartTimer(); }

void TPDAUIEngineElementSliderBox::EndTransition()
{
    StopTimer();
    // With previousIndex at -1, Paint draws only the current card and InTransition reports false.
    previousIndex = -1;
}

bool TPDAUIEngineElementSliderBox::Usable(int index)
{
    TPDAUIEngineElement* c = children[index];
    // A slot holding null, a hidden child, or one that says it is not available is skipped by the
    // card search.
    return c && c->visible && c->IsAvailable();
}

void TPDAUIEngineElementSliderBox::Begin()
{
    ReapplyBounds();
    Invalidate();
    // The timer starts only if it would animate something: a kind other than None, a positive
    // velocity, and no timer already running.
    if (sliderKind != None && !timerRunning && sliderVelocity > 0)
        StartTransition();
}

void TPDAUIEngineElementSliderBox::SetCurrentIndex(int index)
{
    const int old = layoutCardIndex;
    // An index that names no child shows none rather than reading past the list.
    if (index < -1 || index >= children.Count())
        index = -1;
    // The card shown already: a slide under way goes on to its end.
    if (index == old)
        return;
    layoutCardIndex = index;
    previousIndex = old;
    // A direct choice always slides forwards.
    reverse = 0;
    Begin();
}

void TPDAUIEngineElementSliderBox::ShowNext()
{
    const int n = children.Count();
    if (n == 0)
        return;
    const int visibleCount = CountVisibleChildren();
    // With no card shown the search begins at the first child.
    const int start = layoutCardIndex < 0 ? n - 1 : std::min(layoutCardIndex, n - 1);
    previousIndex = layoutCardIndex;
    int i = start;
    for (int step = 0; step < n; ++step) {
        i = (i + 1) % n;
        // The second test stops the loop at the last candidate before it would come back to start,
        // even if that child is unusable. For example, with three children and card 0 shown, it
        // tries 1, then 2, and stops at 2.
        if (Usable(i) || i == (start + n - 1) % n)
            break;
    }
    // The search can only land back on start when there is a single child; with a card already
    // shown, nothing changes.
    if (i == start && layoutCardIndex >= 0) {
        previousIndex = -1;
        return;
    }
    layoutCardIndex = i;
    // With exactly two visible cards, wrapping from the last back to the first slides backwards,
    // so the pair looks like one strip going to and fro.
    reverse = visibleCount == 2 && i == 0 ? 1 : 0;
    Begin();
}

void TPDAUIEngineElementSliderBox::ShowPrevious()
{
    const int n = children.Count();
    if (n == 0)
        return;
    // With no card shown (-1), the backward search starts from child 0, so the last child is tried
    // first.
    const int start = std::max(0, std::min(layoutCardIndex, n - 1));
    previousIndex = layoutCardIndex;
    int i = start;
    for (int step = 0; step < n; ++step) {
        i = (i + n - 1) % n;
        // Stops at a usable child or, after trying all the others, at the one just after start.
        if (Usable(i) || i == (start + 1) % n)
            break;
    }
    layoutCardIndex = i;
    reverse = 1;
    Begin();
}

void TPDAUIEngineElementSliderBox::OnTimer(int interval, int now)
{
    // While hidden, the slide is dropped so the timer stops ticking; the invalidate still marks
    // the box for its next paint.
    if (!visible)
        EndTransition();
    Invalidate();
}

TPDAUIEngineElement* TPDAUIEngineElementSliderBox::HitTest(int x, int y)
{
    // Bounds are compared in 64 bits so that left + width cannot overflow near INT_MAX.
    if (x < left || x >= (long long)left + width || y < top || y >= (long long)top + height)
        return nullptr;
    TPDAUIEngineElement* current = layoutCardIndex >= 0 ? children[layoutCardIndex] : nullptr;
    if (!current || !current->visible)
        return nullptr;
    // The child gets coordinates relative to this box.
    return current->HitTest(x - left, y - top);
}

void TPDAUIEngineElementSliderBox::Paint(IDC* dc, int x, int y)
{
    // The paint origin is the parent's origin plus this box's own position, saturated.
    const int ox = Clamp((long long)x + left), oy = Clamp((long long)y + top);
    const TRectIG r(ox, oy, Clamp((long long)ox + width), Clamp((long long)oy + height));
    PaintStyle(dc, r, GetState());
    const int n = children.Count();
    if (n == 0)
        return;
    // If children were removed, a stale index is pulled back to the last child.
    if (layoutCardIndex >= n)
        layoutCardIndex = n - 1;
    TPDAUIEngineKeptUnder* kept = TPDAUIEngineKeptUnder::For(dc);
    // Paints one child at an offset from the box origin. When the DC has a kept-under tracker, a
    // child is painted only if Enter accepts it, and each accepted Enter is matched by a Leave.
    auto paintChild = [&](int index, int dx, int dy) {
        TPDAUIEngineElement* c = index >= 0 && index < n ? children[index] : nullptr;
        if (c && c->visible && (!kept || kept->Enter(c))) {
            c->Paint(dc, Clamp((long long)ox + dx), Clamp((long long)oy + dy));
            if (kept)
                kept->Leave(c);
        }
    };
    // No slide is under way, or the old index is stale: only the current card is drawn.
    if (previousIndex < 0 || previousIndex >= n) {
        previousIndex = -1;
        paintChild(layoutCardIndex, 0, 0);
        return;
    }
    // A velocity of 0 or less switches at once: the new card is drawn alone and the slide is
    // ended.
    if (sliderVelocity <= 0) {
        if (layoutCardIndex == -1)
            layoutCardIndex = n - 1;
        paintChild(layoutCardIndex, 0, 0);
        previousIndex = layoutCardIndex;
        EndTransition();
        return;
    }
    // Slides for kind None or with no card chosen are ended and only the current card (if any) is
    // drawn.
    if (sliderKind == None || layoutCardIndex < 0) {
        EndTransition();
        Invalidate();
        paintChild(layoutCardIndex, 0, 0);
        return;
    }
    const long long t = engine && timerStart ? (long long)engine->lastPaintTime - timerStart : 0;
    const long long b = borders[StateNormal].width;
    const long long W = std::max<long long>(0, width - 2 * b - padding.left - padding.right);
    const long long H = std::max<long long>(0, height - 2 * b - padding.top - padding.bottom);
    const bool horizontal = sliderKind == Horizontal || sliderKind == HorizontalInverted;
    const long long span = horizontal ? W : H;
    // D is the new card's remaining distance. For example, with span 200, velocity 500 and t = 100
    // ms, D = 200 − 500·100/1000 = 150. Going forwards, the old card is then at −50 and the new
    // one at 150; at t = 400 ms, D reaches 0.
    const long long D = std::max<long long>(0, span - (long long)sliderVelocity * std::max<long long>(0, t) / 1000);
    // Forwards: the old child leaves towards the start, the new one comes from the end.
    bool forwards = !reverse;
    // The inverted kinds and Fade run the same motion in the opposite direction.
    if (sliderKind == HorizontalInverted || sliderKind == VerticalInverted || sliderKind == Fade)
        forwards = !forwards;
    const long long oldOffset = forwards ? D - span : span - D;
    const long long newOffset = forwards ? D : -D;
    // Clipping is narrowed to the box (intersected with any clip already set) so that cards
    // part-way out are cut at the edges; the outer clip is put back afterwards.
    const TRectIG outer = dc ? dc->GetClipRect() : TRectIG();
    if (dc) {
        TRectIG clip = r;
        if (!outer.IsEmpty())
            clip.IntersectWith(outer);
        dc->SelectClipRect(clip);
    }
    if (horizontal) {
        paintChild(previousIndex, Clamp(oldOffset), 0);
        paintChild(layoutCardIndex, Clamp(newOffset), 0);
    } else {
        paintChild(previousIndex, 0, Clamp(oldOffset));
        paintChild(layoutCardIndex, 0, Clamp(newOffset));
    }
    if (dc) {
        dc->Fin_SelectClipRgn();
        if (!outer.IsEmpty())
            dc->SelectClipRect(outer);
    }
    // The new card has arrived, so the slide ends and one more repaint draws it alone.
    if (D < 1) {
        EndTransition();
        Invalidate();
    }
}
