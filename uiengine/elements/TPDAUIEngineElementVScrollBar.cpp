/*
 * A vertical scroll bar. It keeps position within 0 to contentHeight − viewHeight, and it paints
 * and handles input in one of several modes; "auto" is resolved at load time to simple or
 * simpleupdown depending on whether a hardware mouse is present. When forId names a scroll list,
 * the bar copies that list's bar state at each paint and writes its own state back after each
 * change. The classic modes handle arrow presses and thumb drags. The iscroll mode tracks a press,
 * drags the content, and on release starts a snap, page or long flick. Timer-driven
 * UpdateKineticScroll then moves the flick step by step while the page's animating flag is set.
 */
#include "uiengine/elements/TPDAUIEngineElementVScrollBar.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "enginelib/base/TFicheroITV.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineSkinSettings.h"
#include "uiengine/core/TPDAUIEngineStyleBackground.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

using Settings = TPDAUIEngineSkinSettings;

const int kKeyUp = 38;
const int kKeyDown = 40;
// Measured from the press y; a smaller movement is still a tap, not a drag.
const int kDragThreshold = 15;   // pixels, not scaled
const int kFlickWindowMs = 500;  // a release later than this after the press never flicks
const int kStalledMs = 250;      // a drag that rested this long before the release only snaps
const int kSnapSpeed = 500;
// Flick velocities are px/ms × 10000; StepFlick multiplies by 0.0001 and the UI scale.
const int kPageSpeed = 4000;     // velocity units: x 0.0001 x UI scale = px/ms
const int kLongSpeed = 10000;
const int kLongFlickPx = 140;    // times the UI scale
const int kPageOverlap = 60;
// The smallest step a flick takes, so that tiny velocities still reach their target.
const int kMinFlickStep = 5;
const int kThumbMinPx = 20;      // times the UI scale
const int kSliceRows = 6;        // rows at each end of the iscroll thumb

const char* const kModeNames[] = {"auto", "default", "simple", "simpleupdown",
                                  "iscroll", "images", "defaultSimpleTrackBar"};

bool IsTrue(const char* value) { return CDString(value) == "true"; }
const char* TrueFalse(bool on) { return on ? "true" : "false"; }

// Saturates 64-bit values to int; used wherever a coordinate plus an offset could leave int.
int Sat(long long v)
{
    if (v < INT_MIN)
        return INT_MIN;
    if (v > INT_MAX)
        return INT_MAX;
    return (int)v;
}

// Toward zero, saturated to int.
int Tr(double v)
{
    // A NaN fails v == v and gives 0.
    if (v != v)
        return 0;
    if (v <= (double)INT_MIN)
        return INT_MIN;
    if (v >= (double)INT_MAX)
        return INT_MAX;
    return (int)v;
}

// a x b / c toward zero (0 for c = 0); products beyond 64 bits, which only
// hostile sizes give, go through double.
long long MulDiv(long long a, long long b, long long c)
{
    // Returns 0 when c is 0. When both factors are below 2^31 the exact product fits in 64 bits;
    // for example, MulDiv(150, 40, 200) = 30.
    if (c == 0)
        return 0;
    const long long limit = 1LL << 31;
    if (a > -limit && a < limit && b > -limit && b < limit)
        return a * b / c;
    // The fallback goes through double and is clamped at ±9e18, so the cast back to 64 bits stays
    // in range.
    const double v = (double)a * (double)b / (double)c;
    if (v >= 9.0e18)
        return (long long)9.0e18;
    if (v <= -9.0e18)
        return (long long)-9.0e18;
    return (long long)v;
}

// Milliseconds from then to now, right across the wrap of the tick count.
int Since(int now, int then) { return (int)((uint32_t)now - (uint32_t)then); }

// Each edge is computed in 64 bits and saturated separately.
TRectIG R64(long long l, long long t, long long r, long long b)
{
    return TRectIG(Sat(l), Sat(t), Sat(r), Sat(b));
}

TColorIG TransparentColour()
{
    Settings* s = Settings::Current();
    // If no skin settings are current, magenta is the colour drawn as transparent.
    return s ? s->transparentColor : TColoresIG::F_Magenta;
}

} // namespace

TPDAUIEngineElementVScrollBar::TPDAUIEngineElementVScrollBar()
{
    tag = "vscrollbar";
    // 40 ms ticks drive continuous and kinetic scrolling.
    timerInterval = 40;
    backgrounds.Edit(StateNormal).kind = TPDAUIEngineStyleBackground::KindNone;
    isFocusable = 0;
    // The focus state gets a solid border one pixel wide, which PaintSimple draws around the inner
    // area.
    borders.Edit(StateFocus).width = 1;
    borders.Edit(StateFocus).style = TPDAUIEngineStyleBorder::StyleSolid;
    if (Settings* s = Settings::Current())
        onCommandSound = s->soundClick;
    minimumWidth = 16;
}

// ---- helpers ----

int TPDAUIEngineElementVScrollBar::Now() { return engine ? engine->GetTickCount() : 0; }

long long TPDAUIEngineElementVScrollBar::MaxPosition() const
{
    // Negative when the content is shorter than the view.
    return (long long)contentHeight - viewHeight;
}

int TPDAUIEngineElementVScrollBar::Clamped(long long v) const
{
    // The upper bound is applied first and zero second, so a negative maximum (content shorter
    // than the view) gives 0, not a negative position.
    const long long most = MaxPosition();
    if (v > most)
        v = most;
    if (v < 0)
        v = 0;
    return Sat(v);
}

void TPDAUIEngineElementVScrollBar::InvalidateOwner()
{
    // The bar's position moves the parent's content, so the parent is redrawn, not only the bar.
    if (parent)
        parent->Invalidate();
    else
        Invalidate();
}

TPDAUIEngineScrollList* TPDAUIEngineElementVScrollBar::OwnerList()
{
    return dynamic_cast<TPDAUIEngineScrollList*>(parent);
}

TPDAUIEngineElementVScrollBar* TPDAUIEngineElementVScrollBar::BoundListBar()
{
    // The bar bound by forId is that list's own bar, found through the page; if it is this bar,
    // nothing is returned, so nothing is copied onto itself.
    if (forId.IsEmpty() || !page)
        return nullptr;
    TPDAUIEngineScrollList* list =
        dynamic_cast<TPDAUIEngineScrollList*>(page->FindElement(forId.c_str(), false));
    TPDAUIEngineElementVScrollBar* bar = list ? list->GetListScrollBar() : nullptr;
    return bar == this ? nullptr : bar;
}

void TPDAUIEngineElementVScrollBar::PullFromListBox()
{
    if (TPDAUIEngineElementVScrollBar* bar = BoundListBar()) {
        // Paint calls this before drawing, so the bar always shows the bound list's current range
        // and position.
        viewHeight = bar->viewHeight;
        contentHeight = bar->contentHeight;
        position = bar->position;
    }
}

void TPDAUIEngineElementVScrollBar::PushToListBox()
{
    // Called after every change this bar makes, so the list scrolls along with it.
    if (TPDAUIEngineElementVScrollBar* bar = BoundListBar()) {
        bar->viewHeight = viewHeight;
        bar->contentHeight = contentHeight;
        bar->position = position;
    }
}

TDibIG* TPDAUIEngineElementVScrollBar::StockImage(int which)
{
    Settings* settings = engine ? &engine->skinSettings : Settings::Current();
    // An image name that is empty in the skin settings gives no image, and the part that uses it
    // is not drawn.
    if (!settings || settings->commonImages[which].IsEmpty())
        return nullptr;
    TPDAUIEngineResources* store =
        page ? &page->resources : (engine ? &engine->resources : nullptr);
    return store ? store->GetImage(settings->commonImages[which].c_str()) : nullptr;
}

// ---- loading ----

void TPDAUIEngineElementVScrollBar::LoadModeImages(int m)
{
    // All the listed pointers are cleared first, so images chosen for an earlier mode do not carry
    // over.
    TDibIG** all[] = {&upImage,          &upPressedImage,      &upLargeImage,
                      &upLargePressedImage, &downImage,        &downPressedImage,
                      &downLargeImage,   &downLargePressedImage, &innerImage,
                      &trackHeaderImage, &trackImage,          &trackFooterImage,
                      &trackBackImage,   &trackSimpleImage,    &borderImage};
    for (TDibIG** image : all)
        *image = nullptr;

    // The classic group is the default mode and the default-simple-track-bar mode.
    const bool classic = m == ModeDefault || m == ModeDefaultSimpleTrackBar;
    const bool upDown = m == ModeSimpleUpDown;
    const bool large = upDown || m == ModeIScroll || m == ModeImages;
    const bool thumbParts = classic || m == ModeSimple || upDown;

    TPDAUIEngineStyleBackground& back = backgrounds.Edit(StateNormal);
    back = TPDAUIEngineStyleBackground();
    // iscroll has no bar background; images uses a nine-slice background and the other modes tile
    // the scroll background image.
    if (m != ModeIScroll) {
        back.kind = m == ModeImages ? TPDAUIEngineStyleBackground::KindNineSlice
                                    : TPDAUIEngineStyleBackground::KindTiles;
        Settings* settings = engine ? &engine->skinSettings : Settings::Current();
        if (settings)
            back.imageName = settings->commonImages[Settings::ImgScrollBackground];
        back.image = StockImage(Settings::ImgScrollBackground);
    }
    if (classic)
        innerImage = StockImage(Settings::ImgScrollInner);
    if (classic || upDown) {
        upImage = StockImage(Settings::ImgScrollUp);
        upPressedImage = StockImage(Settings::ImgScrollUpPressed);
        downImage = StockImage(Settings::ImgScrollDown);
        downPressedImage = StockImage(Settings::ImgScrollDownPressed);
    }
    if (large) {
        upLargeImage = StockImage(Settings::ImgScrollUpLarge);
        upLargePressedImage = StockImage(Settings::ImgScrollUpLargePressed);
        downLargeImage = StockImage(Settings::ImgScrollDownLarge);
        downLargePressedImage = StockImage(Settings::ImgScrollDownLargePressed);
    }
    if (thumbParts) {
        trackHeaderImage = StockImage(Settings::ImgScrollTrackHeader);
        trackFooterImage = StockImage(Settings::ImgScrollTrackFooter);
    }
    if (thumbParts || m == ModeIScroll) {
        trackImage = StockImage(Settings::ImgScrollTrack);
        trackBackImage = StockImage(Settings::ImgScrollTrackBack);
    }
    if (upDown)
        trackSimpleImage = StockImage(Settings::ImgScrollTrackSimple);
    if (m == ModeIScroll)
        borderImage = StockImage(Settings::ImgScrollTransparentVerticalBorder);
}

void TPDAUIEngineElementVScrollBar::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p,
                                           TPDAUIEngineElement* par, TPDAUIEngineXml* xmlNode,
                                           TFicheroITV* stream)
{
    TPDAUIEngineElement::OnLoad(e, p, par, xmlNode, stream);
    if (stream) {
        bool b = false;
        unsigned int interval = 0;
        char c = 0;
        int i = 0;
        *stream >> b;
        trackVisible = b;
        *stream >> interval;
        // The record fields are read in exactly the order Save writes them: track flag, interval,
        // smooth, auto, mode, forId, speed, margin flag, shadow mode, floating flag.
        timerInterval = (int)interval;
        *stream >> b;
        smooth = b;
        *stream >> b;
        autoScroll = b;
        *stream >> c;
        configuredMode = c;
        *stream >> forId;
        *stream >> i;
        autoScrollPixelsPerSecond = i;
        *stream >> b;
        avoidMarginRescale = b;
        *stream >> i;
        iscrollShadowMode = i;
        *stream >> b;
        scrollShowFloating = b;
    }

    mode = configuredMode;
    // The auto mode becomes simpleupdown when the engine reports a hardware mouse, and simple
    // otherwise.
    if (mode == ModeAuto)
        mode = engine && (engine->HasHardwareMouse() || engine->HasHardwareMouseTouchScreen())
                   ? ModeSimpleUpDown
                   : ModeSimple;
    // A mode outside the known range loads no images, and Paint draws only the background and
    // border.
    if (mode < ModeDefault || mode > ModeDefaultSimpleTrackBar)
        return;

    LoadModeImages(mode);
    const float s = GetUIScale();
    switch (mode) {
    case ModeDefault:
    case ModeDefaultSimpleTrackBar:
        if (upImage)
            minimumWidth = Tr(upImage->Width() * s);
        // When both arrow images exist, the down arrow's width wins.
        if (downImage)
            minimumWidth = Tr(downImage->Width() * s);
        isFocusable = 0;
        break;
    case ModeSimple:
        isFocusable = 1;
        break;
    case ModeSimpleUpDown:
        if (upLargeImage)
            minimumWidth = Tr(upLargeImage->Width() * s);
        if (downLargeImage)
            minimumWidth = Tr(downLargeImage->Width() * s);
        // The simpleupdown thumb column sits beside the arrows, so its unscaled width is added.
        if (trackSimpleImage)
            minimumWidth += trackSimpleImage->Width();
        isFocusable = 1;
        break;
    case ModeIScroll:
        timerInterval = 50;
        if (trackImage)
            minimumWidth = trackImage->Width() == 1 ? 0 : trackImage->Width();
        isFocusable = 1;
        break;
    case ModeImages:
        isFocusable = 0;
        break;
    }
}

// ---- attributes ----

void TPDAUIEngineElementVScrollBar::SetAttribute(const char* name, const char* value)
{
    // A null name or value is passed straight to the base element.
    if (!name || !value) {
        TPDAUIEngineElement::SetAttribute(name, value);
        return;
    }
    CDString n(name);
    CDString v(value);
    if (n == "showTrackBar" || n == "scrollTrackVisible") {
        trackVisible = IsTrue(value);
    } else if (n == "autoScroll") {
        autoScroll = IsTrue(value);
    } else if (n == "scrollmode") {
        // A name that matches no mode leaves the configured mode unchanged; the change takes
        // effect at the next OnLoad.
        for (int m = ModeAuto; m <= ModeDefaultSimpleTrackBar; ++m)
            if (v == kModeNames[m])
                configuredMode = m;
    } else if (n == "forId") {
        forId = value;
    } else if (n == "autoScrollPixelsPerSecond") {
        autoScrollPixelsPerSecond = v.atoi();
    } else if (n == "iscrollShadowMode") {
        if (v == "none")
            iscrollShadowMode = ShadowNone;
        else if (v == "black")
            iscrollShadowMode = ShadowBlack;
        else if (v == "white")
            iscrollShadowMode = ShadowWhite;
    } else if (n == "scrollShowFloating") {
        scrollShowFloating = IsTrue(value);
    } else if (n == "scrollTimeout") {
        // Sets the timer interval in milliseconds.
        timerInterval = v.atoi();
    } else if (n == "smothScroll") {
        smooth = IsTrue(value);
    } else if (n == "scrollMargin") {
        // Margin values are scaled through Scale before use.
        const int m = Scale(v.atoi());
        margins.left = margins.top = margins.right = margins.bottom = m;
    } else if (n == "scrollMarginTop") {
        margins.top = Scale(v.atoi());
    } else if (n == "scrollMarginLeft") {
        margins.left = Scale(v.atoi());
    } else if (n == "scrollMarginRight") {
        margins.right = Scale(v.atoi());
    } else if (n == "scrollMarginBottom") {
        margins.bottom = Scale(v.atoi());
    } else if (n == "scrollAvoidMarginRescale") {
        avoidMarginRescale = IsTrue(value);
    } else {
        TPDAUIEngineElement::SetAttribute(name, value);
    }
}

DString TPDAUIEngineElementVScrollBar::GetAttribute(const char* name)
{
    CDString n(name);
    if (n == "showTrackBar")
        return TrueFalse(trackVisible);
    if (n == "autoScroll")
        return TrueFalse(autoScroll);
    if (n == "scrollmode") {
        // Reports the mode in effect, so a bar configured as auto reads back as simple or
        // simpleupdown.
        if (mode == ModeImages)
            return "image";
        if (mode >= ModeAuto && mode <= ModeDefaultSimpleTrackBar)
            return kModeNames[mode];
        return DString();
    }
    if (n == "forId")
        return forId;
    if (n == "autoScrollPixelsPerSecond") {
        DString text;
        text << autoScrollPixelsPerSecond;
        return text;
    }
    if (n == "iscrollShadowMode") {
        if (iscrollShadowMode == ShadowBlack)
            return "black";
        if (iscrollShadowMode == ShadowWhite)
            return "white";
        return "none";
    }
    if (n == "showFloating")
        return TrueFalse(scrollShowFloating);
    if (n == "scrollAvoidMarginRescale")
        return TrueFalse(avoidMarginRescale);
    return TPDAUIEngineElement::GetAttribute(name);
}

// ---- geometry ----

TRectIG TPDAUIEngineElementVScrollBar::GetScreenRect()
{
    TRectIG r = TPDAUIEngineElement::GetScreenRect();
    // The rectangle is shifted down by the scroll position.
    r.top = Sat((long long)r.top + position);
    r.bottom = Sat((long long)r.bottom + position);
    return r;
}

bool TPDAUIEngineElementVScrollBar::ContainsPoint(int x, int y)
{
    // Hit testing uses the bar's own coordinates; a hidden bar never contains the point.
    if (!visible)
        return false;
    switch (mode) {
    case ModeDefault:
    case ModeSimple:
    case ModeSimpleUpDown:
    case ModeImages:
    case ModeDefaultSimpleTrackBar:
        return x >= 0 && x < width && y >= 0 && y < height;
    case ModeIScroll: {
        if (!upLargeImage)
            return false;
        const float s = GetUIScale();
        // The large arrows reach left of the thin bar.
        if (!((double)width - upLargeImage->Width() * s < x && x <= width))
            return false;
        if (x >= 0)
            return true;
        if (y >= 0 && y < upLargeImage->AbsHeight() * s)
            return true;
        return downLargeImage && y > height - downLargeImage->AbsHeight() * s;
    }
    default:
        return false;
    }
}

// ---- scrolling ----

void TPDAUIEngineElementVScrollBar::ContinuousScroll()
{
    if (!upHeld && !downHeld)
        return;
    const float s = GetUIScale();
    const long long elapsed = Since(Now(), scrollTick);
    // Distance is measured from the start position, not added per tick. For example, after 500 ms
    // at 200 px/s and scale 1, the bar is 100 px from where the press began.
    const double amount = (double)((float)(elapsed * autoScrollPixelsPerSecond) * s) * 0.001;
    if (upHeld)
        position = Clamped(Tr(startPosition - amount));
    if (downHeld)
        position = Clamped(Tr(startPosition + amount));
    InvalidateOwner();
    PushToListBox();
}

void TPDAUIEngineElementVScrollBar::UpdateKineticScroll()
{
    // The range may have shrunk since the last tick.
    position = Clamped(position);
    if (autoScroll && (mode == ModeDefault || mode == ModeSimpleUpDown || mode == ModeImages))
        ContinuousScroll();
    if (mode != ModeIScroll)
        return;
    TPDAUIEngineElementPage* p = GetPage();
    // Kinetic motion runs only while the page is animating; EndFlick and StepFlick clear that
    // flag.
    if (!p || !p->animating)
        return;
    const int now = Now();
    const float s = GetUIScale();
    if (upHeld || downHeld) {
        // Held arrows speed up the longer they are held.
        const int held = Since(now, pressTime);
        // Each tick moves by step × scale × 1, 2 or 3: three times as far once the arrow has been
        // held for 5 s.
        const float f = held < 2000 ? 1.0f : (held < 5000 ? 2.0f : 3.0f);
        const float amount = (float)step * s * f;
        if (upHeld)
            position = Tr((double)position - amount);
        if (downHeld)
            position = Tr((double)position + amount);
    } else if (flickKind != FlickNone) {
        StepFlick(now);
    }
    // Overshooting either end stops at the end, and any flick velocity is dropped.
    if (position > MaxPosition()) {
        position = Sat(MaxPosition());
        velocity = 0.0f;
        Invalidate();
    }
    if (position < 0) {
        position = 0;
        velocity = 0.0f;
        Invalidate();
    }
}

void TPDAUIEngineElementVScrollBar::StepFlick(int now)
{
    // Distance by the time since the last step, so the speed does not depend on
    // the frame rate; at least 5 px so that a slow flick arrives.
    const float s = GetUIScale();
    float travel = (float)Since(now, scrollTick) * velocity;
    travel = travel * s;
    // For example, 40 ms at velocity 4000 and scale 1 moves 160000 × 0.0001 = 16 px.
    long long e = (long long)Tr(travel * 0.0001);
    if (e == 0)
        e = velocity < 0.0f ? -kMinFlickStep : kMinFlickStep;
    const long long next = (long long)position + e;
    // If the step would pass the target, the flick lands exactly on the target, ends, and stops
    // the page's animation.
    if ((e < 0 && next < flickTarget) || (e > 0 && next > flickTarget)) {
        flickKind = FlickNone;
        if (TPDAUIEngineElementPage* p = GetPage())
            p->SetAnimating(false);
        Invalidate();
        position = flickTarget;
    } else {
        position = Sat(next);
    }
    scrollTick = now;
}

void TPDAUIEngineElementVScrollBar::EndFlick()
{
    // With no flick running, the page's animating flag is left alone.
    if (flickKind == FlickNone)
        return;
    flickKind = FlickNone;
    if (TPDAUIEngineElementPage* p = GetPage())
        p->SetAnimating(false);
}

int TPDAUIEngineElementVScrollBar::ItemPosition(int dir)
{
    if (TPDAUIEngineScrollList* list = OwnerList()) {
        const int pitch = list->GetRowPitch();
        // In a list, one arrow press moves one row pitch; a pitch of 0 leaves the position
        // unchanged.
        return pitch > 0 ? Clamped((long long)position + (long long)dir * pitch) : position;
    }
    if (TPDAUIEngineElementBox* box = dynamic_cast<TPDAUIEngineElementBox*>(parent)) {
        long long found = position;
        for (int i = 0; i < box->children.Count(); ++i) {
            TPDAUIEngineElement* c = box->children[i];
            if (!c->visible)
                continue;
            // Child tops are taken relative to the box's top padding, so the first child lies at
            // 0.
            const long long top = (long long)c->top - box->padding.top;
            if (dir < 0 && top < position)
                found = top;  // the last one above
            if (dir > 0 && top > position) {
                found = top;  // the first one below
                break;
            }
        }
        // If no child lies that way, the position stays where it is, kept within range.
        return Clamped(found);
    }
    return Clamped((long long)position + (long long)dir * step);
}

int TPDAUIEngineElementVScrollBar::SnapPosition(long long p)
{
    // Snapped where the pointer took it, kept in range after: a drag past the
    // end reaches the last row.
    if (TPDAUIEngineScrollList* list = OwnerList()) {
        const int pitch = list->GetRowPitch();
        // Rounds down to a multiple of the row pitch; for example, pitch 40 and 95 give 80.
        return Clamped(pitch > 0 ? p / pitch * pitch : p);
    }
    if (TPDAUIEngineElementBox* box = dynamic_cast<TPDAUIEngineElementBox*>(parent)) {
        for (int i = 0; i < box->children.Count(); ++i) {
            TPDAUIEngineElement* c = box->children[i];
            const long long top = (long long)c->top - box->padding.top;
            // The first visible child whose top is at or past p; if there is none, the position
            // does not change.
            if (c->visible && top >= p)
                return Clamped(top);
        }
        return position;
    }
    return Clamped(p);
}

void TPDAUIEngineElementVScrollBar::DragTrack(long long& L, long long& T)
{
    const long long bw = borders[StateNormal].width;
    // The track is the bar height minus a square arrow of bar width for each arrow image present,
    // the vertical padding and both borders.
    L = (long long)height - (downImage ? width : 0) - (upImage ? width : 0) - padding.top -
        padding.bottom - 2 * bw;
    const float minimum = kThumbMinPx * GetUIScale();
    // The thumb's share of the track matches the view's share of the content, but it is never
    // shorter than 20 px × scale. For example, a track of 200 with view 100 of content 400 gives
    // 50.
    const long long proportional = contentHeight > 0 ? MulDiv(L, viewHeight, contentHeight) : 0;
    T = (float)proportional > minimum ? proportional : Tr(minimum);
}

long long TPDAUIEngineElementVScrollBar::DragPosition(int y)
{
    long long L = 0, T = 0;
    DragTrack(L, T);
    // The pointer's travel from press y in percent of the free track. A track
    // no longer than the thumb does not move (a shorter one would move the
    // thumb against the pointer).
    const long long t = L > T ? MulDiv((long long)y - ((long long)pressY + width), 100, L - T) : 0;
    // t percent of the maximum position is added to the start position. With a maximum of 300, t =
    // 20 adds 60; the position moves in whole-percent steps.
    return (long long)startPosition + MulDiv(MaxPosition(), t, 100);
}

// ---- pointer ----

void TPDAUIEngineElementVScrollBar::ArrowPress(int dir)
{
    const int now = Now();
    if (engine)
        engine->PlaySound(onCommandSound.c_str(), 1);
    if (dir < 0)
        upHeld = 1;
    else
        downHeld = 1;
    // In smooth mode, continuous scrolling counts from startPosition. A single step is taken only
    // without autoScroll, because with autoScroll ContinuousScroll does the moving.
    if (smooth) {
        startPosition = position;
        if (!autoScroll)
            position = Clamped((long long)position + (long long)dir * step);
    } else {
        position = ItemPosition(dir);
        // Continuous scrolling goes on from the item reached.
        startPosition = position;
    }
    InvalidateOwner();
    PushToListBox();
    scrollTick = now;
}

void TPDAUIEngineElementVScrollBar::OnMouseDown(int x, int y, int kind, int a, int b)
{
    switch (mode) {
    case ModeDefault:
    case ModeDefaultSimpleTrackBar: {
        if (!HasRange())
            return;
        const bool classic = mode == ModeDefault;
        // The default mode treats each arrow as a square of bar width; the
        // default-simple-track-bar mode uses each arrow image's height.
        const bool up = upImage && (classic ? y < width : y < upImage->AbsHeight());
        const bool down =
            downImage && (classic ? y > height - width : y > height - downImage->AbsHeight());
        if (up) {
            ArrowPress(-1);
        } else if (down) {
            ArrowPress(1);
        } else if (trackVisible) {
            // Stored less the bar width so that DragPosition's + width gives back the press y.
            pressY = Sat((long long)y - width);
            startPosition = position;
            thumbHeld = 1;
            InvalidateOwner();
            PushToListBox();
        }
        // Starts the clock that ContinuousScroll measures from.
        scrollTick = Now();
        return;
    }
    case ModeSimpleUpDown:
    case ModeImages:
        if (HasRange())
            ArrowPress(y < height / 2 ? -1 : 1);
        return;
    case ModeIScroll:
        break;
    default:
        return;  // simple and auto take no presses
    }

    const int now = Now();
    const float s = GetUIScale();
    TPDAUIEngineElementPage* p = GetPage();
    const bool onArrowColumn = upLargeImage && (double)width - upLargeImage->Width() * s < x &&
                               x <= width;
    // The bar's own column is tested first, so the arrow branches only catch presses at x < 0,
    // where the large arrows stick out to the left.
    if (x >= 0 && x <= width) {
        // The thumb, from press y and the start position as they stand. A flick
        // would fight the drag: it stops.
        EndFlick();
        position = Clamped(DragPosition(y));
        draggingThumb = 1;
        pressed = 1;
        InvalidateOwner();
    } else if (onArrowColumn && y < upLargeImage->AbsHeight() * s) {
        flickKind = FlickNone;
        if (p)
            p->SetAnimating(true);
        position = Clamped((long long)position - step);
        upHeld = 1;
        pressStoppedFlick = 0;
    } else if (onArrowColumn && downLargeImage &&
               y > height - downLargeImage->AbsHeight() * s) {
        flickKind = FlickNone;
        if (p)
            p->SetAnimating(true);
        position = Clamped((long long)position + step);
        downHeld = 1;
        pressStoppedFlick = 0;
    } else {
        // The content: a press while a flick runs only stops it.
        if (p && p->animating) {
            flickKind = FlickNone;
            p->SetAnimating(false);
            pressStoppedFlick = 1;
        } else {
            pressStoppedFlick = 0;
        }
        pressY = y;
        pressed = 1;
    }
    // Per-press tracking is reset here so that moves and the release measure from this press.
    positionAtPress = position;
    scrollTick = pressTime = now;
    draggingContent = 0;
    lastY = 0.0f;
    velocity = 0.0f;
    moveCount = 0;
    PushToListBox();
}

void TPDAUIEngineElementVScrollBar::OnMouseMove(int x, int y, int flags, unsigned char* handled,
                                                int a, int b)
{
    if (mode == ModeDefault || mode == ModeDefaultSimpleTrackBar) {
        if (!thumbHeld)
            return;
        if (HasRange()) {
            const long long p = DragPosition(y);
            // Without smooth scrolling the drag snaps to rows or child tops.
            position = smooth ? Clamped(p) : SnapPosition(p);
            InvalidateOwner();
            PushToListBox();
        }
        if (handled)
            *handled = 1;
        return;
    }
    if (mode != ModeIScroll)
        return;

    const int now = Now();
    if (draggingThumb) {
        position = Clamped(DragPosition(y));
        InvalidateOwner();
    } else if (pressed && !pressStoppedFlick) {
        ++moveCount;
        const int dt = Since(now, scrollTick);
        scrollTick = now;
        // Content dragging begins only after the finger has moved more than 15 px from the press.
        // lastY starts at that point, so the first move after the threshold does not shift the
        // content.
        if (!draggingContent && std::llabs((long long)pressY - y) > kDragThreshold) {
            draggingContent = 1;
            lastY = (float)y;
        }
        if (draggingContent) {
            const float g = lastY - (float)y;
            // Moving the finger up moves the position down the content by the same number of
            // pixels.
            position = Clamped(Tr((double)position + g));
            lastY = (float)y;
            // Velocity is in px per ms of the last move interval, with intervals of at least 1 ms.
            velocity = g / (float)(dt > 1 ? dt : 1);
            InvalidateOwner();
        }
    }
    if (handled)
        *handled = 1;
    PushToListBox();
}

void TPDAUIEngineElementVScrollBar::ResetPress(int now)
{
    pressed = 0;
    pressY = 0;
    flickKind = FlickNone;
    scrollTick = now;
}

void TPDAUIEngineElementVScrollBar::ReleaseIScroll(int x, int y)
{
    const int now = Now();
    TPDAUIEngineElementPage* p = GetPage();
    if (draggingThumb) {
        draggingThumb = 0;
        pressed = 0;
        InvalidateOwner();
    } else if (!pressed) {
        // An arrow was held.
        upHeld = downHeld = 0;
        if (HasRange()) {
            pressY = 0;
            InvalidateOwner();
        }
        // Animation started by an arrow press stops here unless a flick is running.
        if (p && flickKind == FlickNone)
            p->SetAnimating(false);
    } else if (pressStoppedFlick || x >= 0 || !draggingContent ||
               Since(now, pressTime) > kFlickWindowMs || !HasRange()) {
        ResetPress(now);
    } else {
        const float s = GetUIScale();
        const int sincePress = Since(now, pressTime);
        const int sinceMove = Since(now, scrollTick);
        const int dtPress = sincePress > 1 ? sincePress : 1;
        const int dtMove = sinceMove > 1 ? sinceMove : 1;
        const long long d = (long long)pressY - y;  // > 0: the finger went up
        // v is the whole gesture's speed in the flick units. For example, 100 px up in 200 ms
        // gives 5000.
        const float v = (float)d / (float)dtPress * 10000.0f;
        const long long a = std::llabs((long long)Tr(v));
        const int dir = v > 0.0f ? 1 : -1;
        TPDAUIEngineScrollList* list = OwnerList();
        const long long h = list ? list->GetRowPitch() : 0;
        long long target = position;
        int kind = FlickNone;
        // A slow gesture, or one that rested more than 250 ms before the release, only snaps.
        if (a <= kSnapSpeed || dtMove > kStalledMs) {
            kind = FlickSnap;
            if (h > 0) {
                // To the row boundary the move was heading for.
                target = h * (position / h);
                if (v < 0.0f) {
                    velocity = -10.0f;
                } else {
                    velocity = 10.0f;
                    target += h;
                }
            } else {
                // Without rows, a snap moves one view height from where the press started.
                target = (long long)positionAtPress + (long long)viewHeight * (v > 0.0f ? 1 : -1);
            }
        } else if ((float)std::llabs(d) < kLongFlickPx * s) {
            kind = FlickPage;
            velocity = (float)(dir * (a > kPageSpeed ? a : kPageSpeed));
            if (h > 0)
                target = h * (positionAtPress / h + dir * (viewHeight / h - 1));
            else
                target = (long long)positionAtPress + dir * ((long long)viewHeight - kPageOverlap);
        } else {
            kind = FlickLong;
            velocity = (float)(dir * (a > kLongSpeed ? a : kLongSpeed));
            // Long flicks run to either end of the content.
            target = v < 0.0f ? 0 : MaxPosition();
        }
        scrollTick = now;
        // The target is kept within range, so StepFlick always has a reachable place to stop.
        flickTarget = Clamped(target);
        pressed = 0;
        pressY = 0;
        flickKind = kind;
        if (p)
            p->SetAnimating(true);
    }
    draggingContent = 0;
    pressStoppedFlick = 0;
    PushToListBox();
}

void TPDAUIEngineElementVScrollBar::OnMouseUp(int x, int y, int kind, unsigned char* handled)
{
    switch (mode) {
    case ModeDefault:
    case ModeSimpleUpDown:
    case ModeImages:
    case ModeDefaultSimpleTrackBar:
        // A held arrow must not stay held when the content shrank meanwhile.
        upHeld = downHeld = thumbHeld = 0;
        if (HasRange()) {
            pressY = 0;
            InvalidateOwner();
            PushToListBox();
        }
        return;
    case ModeIScroll:
        ReleaseIScroll(x, y);
        return;
    default:
        return;
    }
}

void TPDAUIEngineElementVScrollBar::OnMouseWheel(int x, int y, int delta)
{
    // The wheel is ignored when everything fits in the view.
    if (!visible || viewHeight == 0 || viewHeight >= contentHeight)
        return;
    int steps = 0;
    if (mode == ModeDefault || mode == ModeImages || mode == ModeDefaultSimpleTrackBar)
        steps = 2;
    else if (mode == ModeIScroll)
        steps = 3;
    if (!steps)
        return;
    const long long amount = (long long)steps * step;
    // A negative delta moves towards the top.
    position = Clamped((long long)position + (delta < 0 ? -amount : amount));
    InvalidateOwner();
    PushToListBox();
}

void TPDAUIEngineElementVScrollBar::OnContextMenu(int x, int y, unsigned char* handled)
{
    // Marks the menu as not handled, so it passes on to other elements.
    if (handled)
        *handled = 0;
}

void TPDAUIEngineElementVScrollBar::OnKeyDown(int key, unsigned char* handled,
                                              unsigned char* consumed)
{
    if (enabled && (key == kKeyUp || key == kKeyDown)) {
        // Each arrow key moves one step, kept within range.
        position = Clamped((long long)position + (key == kKeyUp ? -step : step));
        InvalidateOwner();
        PushToListBox();
    }
    // The base element also gets the key unless the caller already marked it handled.
    if (!handled || !*handled)
        TPDAUIEngineElement::OnKeyDown(key, handled, consumed);
}

// ---- copying and the compiled form ----

void TPDAUIEngineElementVScrollBar::CopyFrom(TPDAUIEngineElement* other)
{
    TPDAUIEngineElement::CopyFrom(other);
    TPDAUIEngineElementVScrollBar* o = dynamic_cast<TPDAUIEngineElementVScrollBar*>(other);
    // Copying from itself or from another kind of element stops after the base copy.
    if (!o || o == this)
        return;
    upImage = o->upImage;
    upPressedImage = o->upPressedImage;
    upLargeImage = o->upLargeImage;
    upLargePressedImage = o->upLargePressedImage;
    downImage = o->downImage;
    downPressedImage = o->downPressedImage;
    downLargeImage = o->downLargeImage;
    downLargePressedImage = o->downLargePressedImage;
    innerImage = o->innerImage;
    trackHeaderImage = o->trackHeaderImage;
    trackImage = o->trackImage;
    trackFooterImage = o->trackFooterImage;
    trackBackImage = o->trackBackImage;
    trackSimpleImage = o->trackSimpleImage;
    borderImage = o->borderImage;
    upHeld = o->upHeld;
    downHeld = o->downHeld;
    thumbHeld = o->thumbHeld;
    contentHeight = o->contentHeight;
    viewHeight = o->viewHeight;
    position = o->position;
    step = o->step;
    trackVisible = o->trackVisible;
    autoScroll = o->autoScroll;
    smooth = o->smooth;
    forId = o->forId;
    configuredMode = o->configuredMode;
    // The mode is taken from the configured value, so an auto source copies as auto, not as its
    // resolved mode.
    mode = o->configuredMode;
}

void TPDAUIEngineElementVScrollBar::Save(TFicheroITV& stream)
{
    TPDAUIEngineElement::Save(stream);
    // Same field order as OnLoad reads.
    stream << (bool)trackVisible << (unsigned int)timerInterval << (bool)smooth
           << (bool)autoScroll << (char)configuredMode << forId << autoScrollPixelsPerSecond
           << (bool)avoidMarginRescale << iscrollShadowMode << (bool)scrollShowFloating;
}

// ---- painting ----

void TPDAUIEngineElementVScrollBar::DrawImage(IDC* dc, const TDibIG* image, const TRectIG& dst)
{
    // Stretches the whole image over dst; the skin's transparent colour is not drawn.
    if (image)
        dc->StretchDIBits_Transparent(dst, TRectIG(0, 0, image->Width(), image->AbsHeight()), image,
                                      TransparentColour());
}

void TPDAUIEngineElementVScrollBar::DrawImagePart(IDC* dc, const TDibIG* image, const TRectIG& dst,
                                                  const TRectIG& src)
{
    if (image)
        dc->StretchDIBits_Transparent(dst, src, image, TransparentColour());
}

void TPDAUIEngineElementVScrollBar::DrawInner(IDC* dc, const TRectIG& track)
{
    if (!innerImage)
        return;
    TPDAUIEngineStyleBackground fill;
    // The inner track is drawn nine-slice, so its corners keep their size while it stretches.
    fill.kind = TPDAUIEngineStyleBackground::KindNineSlice;
    fill.image = innerImage;
    fill.Draw(dc, track);
}

bool TPDAUIEngineElementVScrollBar::PlaceThumb(long long L, long long t0, long long& tt,
                                               long long& tb, long long lessOne)
{
    // Nothing to show a share of.
    if (contentHeight <= 0)
        return false;
    const float minimum = kThumbMinPx * GetUIScale();
    const long long proportional = MulDiv(L, viewHeight, contentHeight);
    const long long T = (float)proportional > minimum ? proportional : Tr(minimum);
    const long long p =
        contentHeight <= viewHeight ? 0 : (long long)position * 100 / MaxPosition();
    // For example, L 200, T 50, position 150 of 300 and lessOne 1 give an offset of 149 × 50 / 100
    // = 74.
    const long long o = MulDiv(p, L - T - lessOne, 100);
    tt = t0 + o;
    tb = tt + T;
    return true;
}

void TPDAUIEngineElementVScrollBar::DrawThumbPieces(IDC* dc, int il, int ir, long long tt,
                                                    long long tb)
{
    // Header and footer images take their natural heights at each end of the thumb, and the back
    // image fills between them.
    if (trackHeaderImage) {
        const int h = trackHeaderImage->AbsHeight();
        DrawImage(dc, trackHeaderImage, R64(il, tt, ir, tt + h));
        tt += h;
    }
    if (trackFooterImage) {
        const int h = trackFooterImage->AbsHeight();
        DrawImage(dc, trackFooterImage, R64(il, tb - h, ir, tb));
        tb -= h;
    }
    if (trackBackImage)
        DrawImage(dc, trackBackImage, R64(il, tt, ir, tb));
    if (trackImage) {
        const double s = GetUIScale();
        const double w = trackImage->Width() * s;
        const double h = trackImage->AbsHeight() * s;
        // The grip image is centred on the thumb at its scaled size.
        const int gl = Tr((double)((long long)il + ((long long)ir - il) / 2) - w * 0.5);
        const int gt = Tr((double)(tt + (tb - tt) / 2) - h * 0.5);
        DrawImage(dc, trackImage, TRectIG(gl, gt, Tr(gl + w), Tr(gt + h)));
    } else {
        // With no grip image, the thumb is drawn as a filled rectangle and then outlined.
        const TRectIG r = R64(il, tt, ir, tb);
        dc->Rectangle(r);
        dc->Rectangle_Vacio(r);
    }
}

void TPDAUIEngineElementVScrollBar::Paint(IDC* dc, int x, int y)
{
    if (!dc)
        return;
    // Content may have shrunk since the last change; the list's state is then copied over this
    // bar's.
    position = Clamped(position);
    PullFromListBox();

    const long long X = (long long)x + left, Y = (long long)y + top;
    const long long W = width, H = height;
    const TRectIG bar = R64(X, Y, X + W, Y + H);
    backgrounds[StateNormal].Draw(dc, bar);
    borders[StateNormal].Draw(dc, bar);

    const long long bw = borders[StateNormal].width;
    // padding.inner insets the top and bottom a second time, and the mode painter draws inside
    // this rectangle.
    const TRectIG inner = R64(X + bw + padding.left, Y + bw + padding.top + padding.inner,
                              X + W - bw - padding.right, Y + H - bw - padding.bottom - padding.inner);
    switch (mode) {
    case ModeDefault:
        PaintDefault(dc, inner, width);
        break;
    case ModeSimple:
        PaintSimple(dc, inner);
        break;
    case ModeSimpleUpDown:
        PaintSimpleUpDown(dc, inner);
        break;
    case ModeIScroll:
        PaintIScroll(dc, inner, Sat(X), Sat(Y), width, height);
        break;
    case ModeImages:
        PaintImages(dc, inner);
        break;
    case ModeDefaultSimpleTrackBar:
        PaintDefaultSimpleTrackBar(dc, inner);
        break;
    default:
        break;
    }
}

void TPDAUIEngineElementVScrollBar::PaintDefault(IDC* dc, const TRectIG& in, int W)
{
    TRectIG track = in;
    // The track loses a square of bar width at each end that has an arrow image.
    if (upImage)
        track.top = Sat((long long)track.top + W);
    if (downImage)
        track.bottom = Sat((long long)track.bottom - W);
    DrawInner(dc, track);
    if (!HasRange())
        return;

    const long long iw = (long long)in.right - in.left;
    const TDibIG* up = upHeld && upPressedImage ? upPressedImage : upImage;
    const TDibIG* down = downHeld && downPressedImage ? downPressedImage : downImage;
    if (up)
        DrawImage(dc, up, R64(in.left, in.top, in.right, in.top + iw));
    if (down)
        DrawImage(dc, down, R64(in.left, in.bottom - iw, in.right, in.bottom));
    if (!trackVisible)
        return;

    long long tt = 0, tb = 0;
    if (!PlaceThumb((long long)track.bottom - track.top, track.top, tt, tb, 1))
        return;
    // The thumb bottom is cut at the down arrow, and a thumb that would start inside the up arrow
    // is not drawn.
    if (tb > in.bottom - iw)
        tb = in.bottom - iw;
    if (tt < in.top + iw)
        return;
    DrawThumbPieces(dc, in.left, in.right, tt, tb);
}

void TPDAUIEngineElementVScrollBar::PaintSimple(IDC* dc, const TRectIG& in)
{
    long long tt = 0, tb = 0;
    if (PlaceThumb((long long)in.bottom - in.top, in.top, tt, tb, 1))
        DrawThumbPieces(dc, in.left, in.right, tt, tb);
    if (IsFocused())
        borders[StateFocus].Draw(dc, in);
}

void TPDAUIEngineElementVScrollBar::PaintSimpleUpDown(IDC* dc, const TRectIG& in)
{
    // The thumb runs in a left column as wide as the simple track image; the arrows split the rest
    // at the vertical middle.
    const long long c = trackSimpleImage ? trackSimpleImage->Width() : 0;
    const long long m = in.top + ((long long)in.bottom - in.top) / 2;
    const TDibIG* up = upHeld && upLargePressedImage ? upLargePressedImage : upLargeImage;
    const TDibIG* down = downHeld && downLargePressedImage ? downLargePressedImage : downLargeImage;
    if (up)
        DrawImage(dc, up, R64(in.left + c, in.top, in.right, m));
    if (down)
        DrawImage(dc, down, R64(in.left + c, m, in.right, in.bottom));
    long long tt = 0, tb = 0;
    if (trackSimpleImage && PlaceThumb((long long)in.bottom - in.top, in.top, tt, tb, 1))
        DrawImage(dc, trackSimpleImage, R64(in.left, tt, in.left + c, tb));
}

void TPDAUIEngineElementVScrollBar::PaintImages(IDC* dc, const TRectIG& in)
{
    const double s = GetUIScale();
    const TDibIG* up = upHeld && upLargePressedImage ? upLargePressedImage : upLargeImage;
    const TDibIG* down = downHeld && downLargePressedImage ? downLargePressedImage : downLargeImage;
    // Both arrows are drawn at their scaled natural size, against the left edge.
    if (up)
        DrawImage(dc, up,
                  TRectIG(in.left, in.top, Tr(in.left + up->Width() * s),
                          Tr(in.top + up->AbsHeight() * s)));
    if (down)
        DrawImage(dc, down,
                  TRectIG(in.left, Tr(in.bottom - down->AbsHeight() * s),
                          Tr(in.left + down->Width() * s), in.bottom));
}

void TPDAUIEngineElementVScrollBar::PaintIScroll(IDC* dc, const TRectIG& in, int X, int Y, int W,
                                                 int H)
{
    const double s = GetUIScale();
    const long long m = in.top + ((long long)in.bottom - in.top) / 2;
    if (contentHeight != 0) {
        if (borderImage &&
            (iscrollShadowMode == ShadowBlack || iscrollShadowMode == ShadowWhite)) {
            const int bw = borderImage->Width();
            const int bh = borderImage->AbsHeight();
            const int hh = bh / 2;
            // Left half black (its last column left out), right half white.
            const int sl = iscrollShadowMode == ShadowBlack ? 0 : bw / 2;
            const int sr = iscrollShadowMode == ShadowBlack ? bw / 2 - 1 : bw;
            const TRectIG owner = parent ? parent->GetScreenRect() : TRectIG(X, Y, X + W, Y + H);
            const long long bottom = (long long)Y + H + margins.bottom;
            const long long topEdge = (long long)Y - margins.top;
            // The bottom shadow shows while more content lies below; the top one shows once the
            // position has passed half the shadow's height.
            if (position < MaxPosition())
                DrawImagePart(dc, borderImage, R64(owner.left, bottom - hh, owner.right, bottom),
                              TRectIG(sl, hh, sr, bh));
            if (position > hh)
                DrawImagePart(dc, borderImage,
                              R64(owner.left, topEdge, owner.right, topEdge + hh),
                              TRectIG(sl, 0, sr, bh - hh));
        }
        if (trackImage) {
            const int tw = trackImage->Width();
            const int th = trackImage->AbsHeight();
            // The track column is right-aligned, as wide as the scaled track image.
            const int cl = Tr(in.right - tw * s);
            if (trackBackImage)
                DrawImage(dc, trackBackImage, TRectIG(cl, in.top, in.right, in.bottom));
            long long tt = 0, tb = 0;
            if (PlaceThumb((long long)in.bottom - in.top, in.top, tt, tb, 0)) {
                // The thumb is drawn in three parts: 6 source rows at each end are kept at scale,
                // and the rest stretches between them.
                const double six = kSliceRows * s;
                DrawImagePart(dc, trackImage,
                              TRectIG(cl, Tr(tt + six), in.right, Tr(tb - six)),
                              TRectIG(0, kSliceRows, tw, th - kSliceRows));
                DrawImagePart(dc, trackImage, TRectIG(cl, Sat(tt), in.right, Tr(tt + six)),
                              TRectIG(0, 0, tw, kSliceRows));
                DrawImagePart(dc, trackImage, TRectIG(cl, Tr(tb - six), in.right, Sat(tb)),
                              TRectIG(0, th - kSliceRows, tw, th));
            }
        }
    }
    const TDibIG* up = upHeld && upLargePressedImage ? upLargePressedImage : upLargeImage;
    // Each arrow is shown only while there is more to scroll that way, right-aligned, and cut at
    // the middle so the two never overlap.
    if (position > 0 && up) {
        long long bottom = Tr(in.top + up->AbsHeight() * s);
        if (bottom > m)
            bottom = m;
        DrawImage(dc, up, R64(Tr(in.right - up->Width() * s), in.top, in.right, bottom));
    }
    const TDibIG* down = downHeld && downLargePressedImage ? downLargePressedImage : downLargeImage;
    if (position < MaxPosition() && down) {
        long long topEdge = Tr(in.bottom - down->AbsHeight() * s);
        if (topEdge < m)
            topEdge = m;
        DrawImage(dc, down, R64(Tr(in.right - down->Width() * s), topEdge, in.right, in.bottom));
    }
}

void TPDAUIEngineElementVScrollBar::PaintDefaultSimpleTrackBar(IDC* dc, const TRectIG& in)
{
    // With autoScroll, every paint of this mode advances a held arrow's continuous scroll.
    if (autoScroll)
        ContinuousScroll();

    TRectIG track = in;
    // In this mode, the track is shortened by the arrow images' own heights.
    if (upImage)
        track.top = Sat((long long)track.top + upImage->AbsHeight());
    if (downImage)
        track.bottom = Sat((long long)track.bottom - downImage->AbsHeight());
    DrawInner(dc, track);
    if (!HasRange())
        return;

    const TDibIG* up = upHeld && upPressedImage ? upPressedImage : upImage;
    const TDibIG* down = downHeld && downPressedImage ? downPressedImage : downImage;
    if (up)
        DrawImage(dc, up, R64(in.left, in.top, in.right, (long long)in.top + up->AbsHeight()));
    if (down)
        DrawImage(dc, down,
                  R64(in.left, (long long)in.bottom - down->AbsHeight(), in.right, in.bottom));
    if (!trackVisible || !trackImage || !trackBackImage)
        return;

    // A thumb of fixed length: the track back image's height.
    const long long iw = (long long)in.right - in.left;
    // The thumb's length is the scaled height of the track back image, whatever the view's share
    // of the content.
    const long long T = Tr(trackBackImage->AbsHeight() * (double)GetUIScale());
    const long long L = (long long)track.bottom - track.top;
    const long long p =
        contentHeight <= viewHeight ? 0 : (long long)position * 100 / MaxPosition();
    const long long o = MulDiv(p, L - T - 1, 100);
    long long tb = (long long)track.top + o + T;
    // The thumb is kept above a square of inner width at the bottom. It is skipped when the track
    // is no longer than the thumb, or when it would start within that square at the top.
    if (tb > in.bottom - iw)
        tb = in.bottom - iw;
    long long tt = (long long)track.top + o;
    if (tt > tb)
        tt = tb;
    if (L <= T || tt < in.top + iw)
        return;
    DrawThumbPieces(dc, in.left, in.right, tt, tb);
}
