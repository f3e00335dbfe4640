// Painting of the page stack, page transitions and screenshots.
#include <algorithm>

#include "enginelib/draw/TDibIGformat.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"

namespace {

// The dimming layer laid over the pages below the top one, and over the background of a fading
// page's snapshot: a dark colour at about half opacity.
const TColorIG kDimColour(10, 10, 10);
const int kDimAlpha = 127;
// Length of a page transition, and the step added so the first frame moves.
const int kTransitionMs = 175;
// With the lead, a frame taken at the very start already has elapsed 16, so the slide has moved
// and the alpha has risen.
const int kTransitionLead = 16;

// Colours of the pointer trail's crosses: every point but the last, then the last one.
const TColorIG kTrailColour(8290047u);
const TColorIG kTrailLastColour(255u);

// Elapsed animation time, wide: a frame however late lands where its time puts
// it (each position is clamped to its own range) and nothing can overflow.
long long TransitionElapsed(int now, int t0)
{
    // The difference is taken as uint32_t, so it stays right when the tick count wraps between t0
    // and now. For example, t0 = 4294967290 and now = 10 give 16, plus the lead gives 32.
    return (long long)(int)((uint32_t)now - (uint32_t)t0) + kTransitionLead;
}

// value clamped to lo..hi, as an int.
int Clamp(long long value, int lo, int hi)
{
    // The comparison is done in long long, before narrowing, so a product such as e * 255 from a
    // very late frame is clamped instead of truncated.
    return (int)(value < lo ? lo : value > hi ? hi : value);
}

// Draws a plus sign centred on (x, y), with arms of about half pixels, using a one-pixel pen.
void Cross(IDC& dc, int x, int y, int half, TColorIG colour)
{
    dc.SetPen(colour, 1);
    dc.Line(x - half, y, x + half + 1, y);
    dc.Line(x, y - half, x, y + half + 1);
}

} // namespace

// Declared ahead because PaintPages, StackChanged and PaintStack all call it. All three use the
// same range, so the live damage, the stack key and the painting cover the same pages.
static void PaintRange(const VectorP<TPDAUIEngineElementPage>& pages, bool transitions, int& first, int& highest);

// Called before each paint and each transition snapshot, so a change of the skin's screen size
// reaches the back buffer before anything is drawn or copied.
void TPDAUIEngine::EnsureBackBuffer()
{
    dc.SetSize(skinSettings.screenWidth, skinSettings.screenHeight);
}

void TPDAUIEngine::Paint()
{
    // Reset before the suppression check, so a suppressed paint reports no area painted.
    painted.Clear();
    paintedPixels = 0;
    if (paintSuppressed)
        return;
    painting = 1;
    // The drawing context never runs in stereo mode here: one pass.
    PaintPages();
    // A held pointer floods the loop with paints; keep the timers going.
    if (pointerDown && TickDiff(lastPaintTime, lastTimerPass) > 400)
        ProcessTimers();
    painting = 0;
}

void TPDAUIEngine::DrawDim()
{
    dc.SetBrush(kDimColour);
    dc.RectangleA(TRectIG(0, 0, skinSettings.screenWidth, skinSettings.screenHeight), kDimAlpha);
}

void TPDAUIEngine::DrawTransitionImage(TPDAUIEngineElementPage* page)
{
    TAdvStetchDIBitsData data;
    data.alpha = page->transitionAlpha;
    dc.StretchDIBits_Adv(page->transitionDestination, page->transitionSource,
                         page->transitionImage, data);
}

// The order of steps is: lay out new pages, build the stack key, add live damage, paint either the
// damaged rectangles or the whole screen, then draw the overlays. The overlays come only after a
// full paint.
void TPDAUIEngine::PaintPages()
{
    const int now = GetTickCount();
    lastPaintTime = now;
    EnsureBackBuffer();

    const TRectIG screen(0, 0, skinSettings.screenWidth, skinSettings.screenHeight);
    // A page opened since the last paint is laid out before the pages to paint
    // are chosen: its layout says whether it covers the screen, and a box
    // painted as if it did leaves the page below it undimmed.
    for (int j = pages.Count() - 1; j >= 0; --j) {
        TPDAUIEngineElementPage* page = pages[j];
        // Only the pages a paint can show are laid out: the walk runs from the top down and stops
        // at the first full-screen page. Page 0 is laid out even before it has loaded, and closing
        // pages are left as they are.
        if (page->needsLayout && (page->loaded || j == 0) && !page->closing)
            page->Layout();
        if (page->fullScreen)
            break;
    }
    // StackChanged first: it also notes the stack this paint shows.
    const bool changed = StackChanged();
    // Elements showing live data are damaged only when the live stamp moved and the paint would
    // otherwise be partial. A full paint, or a stack change, repaints them anyway.
    const uint64_t liveStamp = LiveDataStamp();
    if (liveStamp != paintedLiveStamp_ && damageTracking && !changed && !damage.IsEmpty() && !damage.all &&
        pages.Count() > 0) {
        int first, highest;
        PaintRange(pages, skinSettings.screenPageTransitionsEnabled != 0, first, highest);
        for (int j = first; j <= highest && j < pages.Count(); ++j) {
            DamageLive(pages[j]);
            for (int p = 0; p < pages[j]->popups.Count(); ++p)
                DamageLive(pages[j]->popups[p]);
        }
    }
    paintedLiveStamp_ = liveStamp;
    // The moved-from damage is cleared so it starts from a known empty state. Damage reported
    // while this paint runs then counts toward the next paint.
    painted = std::move(damage);
    damage.Clear();
    if (!damageTracking || changed)
        painted.AddAll();
    painted.rects.ClipTo(screen);
    // The layout counter is read before the partial paint. A layout that happens during it turns
    // the paint into a full one.
    const unsigned layouts = TPDAUIEngineElement::LayoutChanges();
    if (!painted.all) {
        for (int i = 0; i < painted.rects.Count(); ++i)
            keptUnder.PaintPart(dc, painted.rects[i], painted, [&] { PaintStack(now); });
        // Something laid itself out as it painted: what moved may lie outside
        // the rectangles painted.
        if (TPDAUIEngineElement::LayoutChanges() != layouts)
            painted.AddAll();
    }
    // A full paint first clears keptUnder, then draws the whole stack once.
    if (painted.all) {
        keptUnder.Clear();
        PaintStack(now);
    }
    // Recorded after painting, so StackChanged's next call sees only the layouts that happened
    // since this paint.
    paintedLayouts_ = TPDAUIEngineElement::LayoutChanges();
    // For a full paint the area is the screen, computed in long long; for example, 480 x 800 gives
    // 384000.
    paintedPixels = painted.all ? (long long)screen.Width() * screen.Height() : painted.rects.Area();

    ++paintCounter;
    // The long-press indicator and the pointer trail are drawn only on full paints. Toggling
    // either one changes StackChanged's key, which forces a full paint.
    if (!painted.all)
        return;
    if (longPressIndicator) {
        const DString& name =
            skinSettings.commonImages[TPDAUIEngineSkinSettings::ImgContextMenuAnimation];
        if (TDibIG* strip = resources.GetImage(name.c_str())) {
            int since = TickDiff(now, indicatorTime);
            // Frames are 33 ms apart and capped at 9, and a negative time counts as 0. For
            // example, since = 100 gives frame 3, and since = 500 gives 15, which is held at 9.
            int frame = since > 1000 ? 9 : ((since < 0 ? 0 : since) % 1000) / 33;
            if (frame > 9)
                frame = 9;
            // Each cell of the strip is 64 pixels square. It is drawn scaled by uiScale and
            // centred on the last pointer position; for example, uiScale 1.5 gives side 96,
            // starting 48 pixels left of the pointer.
            int side = (int)(64 * skinSettings.uiScale);
            TRectIG src(frame * 64, 0, frame * 64 + 64, 64);
            TRectIG dst(lastPointerX - side / 2, lastPointerY - side / 2, 0, 0);
            dst.right = dst.left + side;
            dst.bottom = dst.top + side;
            dc.StretchDIBits_Transparent(dst, src, strip, skinSettings.transparentColor);
        }
    }
    if (trailDrawing) {
        const int count = pointerTrail.Count();
        for (int k = 0; k < count; ++k) {
            const TPointIG& p = pointerTrail[k];
            if (k == count - 1)
                Cross(dc, p.x, p.y, 20, kTrailLastColour);
            else
                Cross(dc, p.x, p.y, 10, kTrailColour);
        }
    }
}

// The first page painted and the highest one, as PaintStack takes them.
static void PaintRange(const VectorP<TPDAUIEngineElementPage>& pages, bool transitions, int& first, int& highest)
{
    // When no page is full-screen, lowest stays 0 and painting starts at the bottom. Example: 4
    // pages, page 1 full-screen, page 3 closing: lowest 1, highest 2, first 1. With transitions
    // on, highest becomes 3, so the closing page is painted too.
    const int n = pages.Count();
    int lowest = 0;   // topmost full-screen page
    highest = 0;      // topmost page that is visible and not closing
    for (int j = n - 1; j >= 0; --j)
        if (pages[j]->fullScreen) {
            lowest = j;
            break;
        }
    for (int j = n - 1; j >= 0; --j)
        if (!pages[j]->closing && pages[j]->visible) {
            highest = j;
            break;
        }
    first = lowest < highest ? lowest : highest;
    if (transitions) {
        // When the top page shows a snapshot, only the page below it is painted under it. For
        // example, highest 3 gives first 2, even when lowest is 0.
        if (pages[highest]->transitionImage)
            first = highest > 0 ? highest - 1 : 0;
        // A closing page still animating above it is painted too.
        if (highest != n - 1)
            ++highest;
    }
}

// Builds a key of the screen size, flags, pages and popups that a paint would show, and compares
// it with the key of the last paint. A difference, a layout since the last paint, or any page in
// the range still moving means a full repaint.
bool TPDAUIEngine::StackChanged()
{
    stack_.clear();
    stack_.push_back((uintptr_t)skinSettings.screenWidth);
    stack_.push_back((uintptr_t)skinSettings.screenHeight);
    // Bit 0 is the long-press indicator, bit 1 the trail and bit 2 page transitions.
    stack_.push_back((uintptr_t)(longPressIndicator | trailDrawing << 1 | skinSettings.screenPageTransitionsEnabled << 2));
    bool unsettled = TPDAUIEngineElement::LayoutChanges() != paintedLayouts_;
    if (pages.Count() > 0) {
        int first, highest;
        PaintRange(pages, skinSettings.screenPageTransitionsEnabled != 0, first, highest);
        for (int j = first; j <= highest && j < pages.Count(); ++j) {
            TPDAUIEngineElementPage* page = pages[j];
            stack_.push_back((uintptr_t)page);
            // j == highest is part of the key because the top page is painted differently: it may
            // be reloaded, its popups are drawn and it gets no dimming.
            stack_.push_back((uintptr_t)(page->loaded | page->visible << 1 | page->closing << 2 | page->fullScreen << 3 |
                                         page->avoidPreviousPageBackgroundEffect << 4 |
                                         (page->transitionImage != nullptr) << 5 | (j == highest) << 6));
            for (int p = 0; p < page->popups.Count(); ++p)
                stack_.push_back((uintptr_t)page->popups[p]);
            // Laid out, stepped or rebuilt as it paints: anything may move.
            unsigned char moving = page->needsLayout || page->animating || page->animations.Animations().Count() > 0;
            // A pending reload of the top page counts as movement, because PaintStack reloads it
            // in the middle of the paint.
            if (j == highest)
                moving = moving || ((page->NeedsReload() || page->reloadRequested) && !page->closing);
            unsettled = unsettled || moving;
        }
    }
    const bool changed = unsettled || stack_ != paintedStack_;
    // Swapping reuses both buffers: paintedStack_ now holds this key, and stack_ holds the old one
    // until the next call clears it.
    stack_.swap(paintedStack_);
    return changed;
}

// Paints from the bottom of the range up. Pages below the top are painted and then dimmed once, or
// replaced by their snapshot. The top page is reloaded if needed, then painted with its popups or
// drawn as its snapshot.
void TPDAUIEngine::PaintStack(int now)
{
    if (pages.Count() == 0)
        return;
    int first, highest;
    PaintRange(pages, skinSettings.screenPageTransitionsEnabled != 0, first, highest);
    bool dimmed = false;
    for (int j = first; j <= highest && j < pages.Count(); ++j) {
        TPDAUIEngineElementPage* page = pages[j];
        if (j == highest) {
            if ((page->NeedsReload() || page->reloadRequested) && !page->closing)
                page->Reload();
            // Page 0 is painted even before it has loaded, matching the layout condition in
            // PaintPages.
            if (page->loaded || j == 0) {
                if (page->transitionImage) {
                    DrawTransitionImage(page);
                } else {
                    page->Paint(&dc, 0, 0);
                    page->paintReference = nullptr;
                    for (int p = 0; p < page->popups.Count(); ++p)
                        page->popups[p]->Paint(&dc, 0, 0);
                }
                page->lastPaintTime = now;
            }
        } else {
            if (page->loaded && page->visible)
                page->Paint(&dc, 0, 0);
            // The page above (j + 1 exists because j < highest) can opt out of the dimming. A page
            // showing a snapshot is not dimmed at all.
            if (page->transitionImage) {
                DrawTransitionImage(page);
            } else if (!dimmed && !pages[j + 1]->avoidPreviousPageBackgroundEffect) {
                // One dimming layer at most, however many pages lie below.
                DrawDim();
                dimmed = true;
            }
        }
    }
}

// Puts the damaged screen rectangle in rect and returns true. It returns false for a null or
// hidden element, or one lying wholly off screen. A page damages the whole screen.
bool TPDAUIEngine::DamageElement(TPDAUIEngineElement* element, TRectIG& rect, bool live)
{
    if (!element || !element->IsShown())
        return false;
    // A page, of the stack or in a frame: all of it, laid out or not yet.
    if (dynamic_cast<TPDAUIEngineElementPage*>(element)) {
        DamageAll();
        rect = TRectIG(0, 0, skinSettings.screenWidth, skinSettings.screenHeight);
        return true;
    }
    // Where it paints: a box that scrolls moves its children (its own screen
    // rectangle is given moved by the scroll too), a slider box moves its cards
    // while it slides.
    rect = TRectIG::Joined(element->GetScreenRect(), element->TPDAUIEngineElement::GetScreenRect());
    // Walks every ancestor. Boxes whose layout is not a card layout are skipped. Any other
    // ancestor that is a slider box in transition widens the rectangle to its whole area.
    for (TPDAUIEngineElement* a = element->parent; a; a = a->parent) {
        // Slider boxes lay out their children as cards.
        const TPDAUIEngineElementBox* box = AsBox(a);
        if (box && box->layout != TPDAUIEngineElementBox::LayoutCardVertical &&
            box->layout != TPDAUIEngineElementBox::LayoutCardHorizontal)
            continue;
        if (auto* slider = dynamic_cast<TPDAUIEngineElementSliderBox*>(a))
            if (slider->InTransition())
                rect = TRectIG::Joined(rect, slider->TPDAUIEngineElement::GetScreenRect());
    }
    if (!rect.IntersectWith(TRectIG(0, 0, skinSettings.screenWidth, skinSettings.screenHeight)))
        return false;
    damage.Add(rect, element, live);
    return true;
}

// The whole subtree of an invisible element is skipped. An element showing live data is damaged as
// a whole and its children are not visited. If it is hidden or off screen, the walk goes on into
// its children instead.
void TPDAUIEngine::DamageLive(TPDAUIEngineElement* element)
{
    if (!element->visible)
        return;
    TRectIG r;
    if (element->showsLiveData && DamageElement(element, r, true))
        return;
    if (auto* box = AsBox(element))
        for (int i = 0; i < box->children.Count(); ++i)
            if (TPDAUIEngineElement* c = box->children[i])
                DamageLive(c);
}

// Invalidate(1) comes first, so the back buffer holds a fresh frame. The result is false when the
// captured image is empty or cannot be written.
bool TPDAUIEngine::SaveScreenshot(const char* fileName)
{
    Invalidate(1);
    TDibIGformat shot(dc.GetBackBuffer(), !UseOpenGL());
    return !shot.IsEmpty() && shot.Guarda(fileName);
}

// ---- Transitions ----------------------------------------------------------------------

bool TPDAUIEngine::PaintPageInto(TPDAUIEngineElementPage* page, TDibIG& image,
                                 const TDibIG* background)
{
    // Renders page into a screen-sized 32-bit image, laying it over a dimmed copy of background
    // when one is given, then converts it to 24 bits. Returns false if any step fails.
    const int w = skinSettings.screenWidth, h = skinSettings.screenHeight;
    if (!image.Crea(w, h, 32))
        return false;
    const TRectIG full(0, 0, w, h);
    IDC temp;
    if (!temp.BeginPaintDib(&image))
        return false;
    if (background) {
        temp.StretchDIBits(full, full, background);
        temp.SetBrush(kDimColour);
        temp.RectangleA(full, kDimAlpha);
    }
    page->Paint(&temp, 0, 0);
    temp.EndPaintDib();
    return image.ConvertDIB_24();
}

// Expects the new page on top with at least one page below it. The current back buffer becomes the
// old screen. The loop runs until the animation ends or quit is set, each pass placing one frame
// from the clock. Example: width 480, quarter 120, e = 100 gives left 52 and alpha 145. The slide
// ends once e reaches 175.
void TPDAUIEngine::RunOpenTransition(TPDAUIEngineElementPage* page)
{
    const int w = skinSettings.screenWidth, h = skinSettings.screenHeight;
    const int quarter = w / 4;
    const TRectIG full(0, 0, w, h);
    TPDAUIEngineElementPage* below = pages[pages.Count() - 2];

    EnsureBackBuffer();
    TDibIG oldScreen, newImage;
    if (!oldScreen.Asigna(dc.GetBackBuffer()) || !oldScreen.ConvertDIB_24())
        return;
    const bool fade = page->transition == TPDAUIEngineElementPage::TransitionFade;
    if (!PaintPageInto(page, newImage, fade ? &oldScreen : nullptr))
        return;

    // Nothing may leave the stack while the pages point at these images.
    transitionRunning_ = 1;
    const int t0 = GetTickCount();
    page->transitionImage = &newImage;
    page->transitionSource = full;
    page->transitionAlpha = 0;
    if (!fade) {
        below->transitionImage = &oldScreen;
        below->transitionAlpha = 255;
        below->transitionSource = full;
        below->transitionDestination = full;
        page->transitionDestination = TRectIG(quarter, 0, quarter + w, h);
        while (page->transitionDestination.left > 0 && !quit) {
            const long long e = TransitionElapsed(GetTickCount(), t0);
            const int left = Clamp(quarter - e * quarter / kTransitionMs, 0, quarter);
            const int alpha = Clamp(e * 255 / kTransitionMs, 0, 255);
            page->transitionDestination = TRectIG(left, 0, left + w, h);
            page->transitionAlpha = alpha;
            below->transitionDestination = TRectIG(left - quarter, 0, left + w - quarter, h);
            below->transitionAlpha = 255 - alpha;
            Invalidate(1);
        }
    } else {
        page->transitionDestination = full;
        // The fade raises the new image's alpha over the dimmed old screen it was painted on; the
        // page below keeps no snapshot.
        while (page->transitionAlpha < 255 && !quit) {
            page->transitionAlpha =
                Clamp(TransitionElapsed(GetTickCount(), t0) * 255 / kTransitionMs, 0, 255);
            Invalidate(1);
        }
    }
    // Both snapshots are local, so the pages' pointers to them are cleared before the function
    // returns, including when quit cut the loop short.
    below->transitionImage = nullptr;
    page->transitionImage = nullptr;
    transitionRunning_ = 0;
}

// The screen as it stands (the closing page) becomes the page's snapshot, and the page below is
// painted on its own. closing is cleared during the animation, so PaintRange keeps the page as the
// highest one and draws its snapshot.
void TPDAUIEngine::RunCloseTransition(TPDAUIEngineElementPage* page)
{
    const int w = skinSettings.screenWidth, h = skinSettings.screenHeight;
    const int quarter = w / 4;
    const TRectIG full(0, 0, w, h);
    TPDAUIEngineElementPage* below = pages[pages.Count() - 2];

    EnsureBackBuffer();
    TDibIG pageImage, belowImage;
    if (!pageImage.Asigna(dc.GetBackBuffer()) || !pageImage.ConvertDIB_24())
        return;
    if (!PaintPageInto(below, belowImage, nullptr))
        return;

    transitionRunning_ = 1;
    page->closing = 0;
    const int t0 = GetTickCount();
    page->transitionImage = &pageImage;
    page->transitionAlpha = 255;
    page->transitionSource = full;
    page->transitionDestination = full;
    if (page->transition == TPDAUIEngineElementPage::TransitionSlide) {
        below->transitionImage = &belowImage;
        below->transitionAlpha = 255;
        below->transitionSource = full;
        below->transitionDestination = TRectIG(-w, 0, 0, h);
        while (page->transitionDestination.left < quarter && !quit) {
            const long long e = TransitionElapsed(GetTickCount(), t0);
            // The page slides right by a quarter of the width while fading out. Example: e = 88
            // with quarter 120 gives left 60 and alpha 127.
            const int left = Clamp(e * quarter / kTransitionMs, 0, w);
            page->transitionDestination = TRectIG(left, 0, left + w, h);
            page->transitionAlpha = Clamp(255 - e * 255 / kTransitionMs, 0, 255);
            below->transitionDestination = TRectIG(left - quarter, 0, left + w - quarter, h);
            Invalidate(1);
        }
    } else {
        const uint8_t avoided = page->avoidPreviousPageBackgroundEffect;
        // This flag stops the page below from being dimmed under the fading snapshot. Its own
        // value is restored afterwards.
        page->avoidPreviousPageBackgroundEffect = 1;
        while (page->transitionAlpha > 0 && !quit) {
            page->transitionAlpha =
                Clamp(255 - TransitionElapsed(GetTickCount(), t0) * 255 / kTransitionMs, 0, 255);
            Invalidate(1);
        }
        page->avoidPreviousPageBackgroundEffect = avoided;
    }
    below->transitionImage = nullptr;
    // closing is set again after the loop, so the next paint drops the page from the range.
    page->closing = 1;
    page->transitionImage = nullptr;
    transitionRunning_ = 0;
}
