// Pointer, wheel and key routing, resize, the input panel and element timers.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineSaturate.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"
#include "uiengine/elements/TPDAUIEngineElementVScrollBar.h"

namespace {

const int kDoubleClickMs = 250;
const int kDoubleClickPx = 50;   // times the UI scale
const int kMovedPx = 15;         // not scaled
const int kLongPressArmMs = 250; // the indicator may show from here
const int kTimerThrottleMs = 10;
const int kTrailMax = 10;        // points kept before the next append
// After the scroll bar took the gesture, OnPointerUp hands the pressed element its release at this
// y, a point outside itself.
const int kFarAway = -99999;     // a release y no element contains

TRectIG ScreenRect(TPDAUIEngineElement* element) { return element->GetScreenRect(); }

// A point relative to an origin. Pages may lie anywhere a skin puts them, up to
// the edges of the int range, so the difference saturates instead of wrapping.
int Rel(int value, int origin) { return TPDAUIEngineSaturate::Sub(value, origin); }
// Two saturating steps, (value - origin) - inner: for a bar's x with x 130, box.left 10 and
// bar->left 100, the result is 20.
int Rel(int value, int origin, int inner) { return Rel(Rel(value, origin), inner); }
// |a - b| within the int range.
int Distance(int a, int b) { return TPDAUIEngineSaturate::Clamp(std::llabs((long long)a - b)); }

} // namespace

// ---- Kinetic scroll boxes --------------------------------------------------------------

TPDAUIEngineElement* TPDAUIEngine::VerticalScrollBarOf(TPDAUIEngineElement* element)
{
    // Only a box laid out as a vertical scroll has a bar here; any other element or layout gives
    // null.
    TPDAUIEngineElementBox* box = dynamic_cast<TPDAUIEngineElementBox*>(element);
    if (!box || box->layout != TPDAUIEngineElementBox::LayoutVerticalScroll)
        return nullptr;
    return box->GetScrollBar();
}

int TPDAUIEngine::ScrollBarMode(TPDAUIEngineElement* bar)
{
    TPDAUIEngineScrollBarBase* scroll = dynamic_cast<TPDAUIEngineScrollBarBase*>(bar);
    // Elements that are not scroll bars report mode 0, which never equals the 4 that FindScrollBox
    // asks for when needIScroll is set.
    return scroll ? scroll->mode : 0;
}

bool TPDAUIEngine::ScrollBarTookGesture(TPDAUIEngineElement* bar)
{
    TPDAUIEngineElementVScrollBar* scroll = dynamic_cast<TPDAUIEngineElementVScrollBar*>(bar);
    // OnPointerUp reads this before the bar gets its release, and if it is true it moves the
    // pressed element's release y to kFarAway.
    return scroll && (scroll->draggingContent || scroll->pressStoppedFlick);
}

bool TPDAUIEngine::ScrollArrowHeld(TPDAUIEngineElement* element)
{
    // The bar comes from a scroll box first, else from a scroll list; CheckLongPress skips any
    // element whose visible bar has an arrow held.
    TPDAUIEngineElement* bar = VerticalScrollBarOf(element);
    if (!bar)
        if (TPDAUIEngineScrollList* list = dynamic_cast<TPDAUIEngineScrollList*>(element))
            bar = list->GetListScrollBar();
    TPDAUIEngineElementVScrollBar* scroll = dynamic_cast<TPDAUIEngineElementVScrollBar*>(bar);
    return scroll && scroll->visible && (scroll->upHeld || scroll->downHeld);
}

bool TPDAUIEngine::IsTextBox(TPDAUIEngineElement* element) { return element && element->isTextBox; }

TPDAUIEngine::ScrollBox TPDAUIEngine::FindScrollBox(TPDAUIEngineElement* start, bool needIScroll)
{
    // Walks from start up through the parents, and the nearest box with a visible bar wins; with
    // needIScroll that bar must also be in mode 4. With no match, a default ScrollBox comes back,
    // and callers test its bar.
    for (TPDAUIEngineElement* e = start; e; e = e->parent) {
        TPDAUIEngineElement* bar = VerticalScrollBarOf(e);
        if (bar && bar->visible && (!needIScroll || ScrollBarMode(bar) == 4)) {
            ScrollBox found;
            found.box = e;
            found.bar = bar;
            return found;
        }
    }
    return ScrollBox();
}

TPDAUIEngine::ScrollBox TPDAUIEngine::ScrollSearchStart(TPDAUIEngineElement* pressed,
                                                        bool orDisabled)
{
    // Where the search upward begins: above a pressed (or disabled) element, at
    // a scroll box itself, else nowhere.
    if (pressed->pressed || (orDisabled && !pressed->enabled)) {
        // Starting at the parent keeps a pressed element from being taken as its own scroll box.
        ScrollBox start;
        start.box = pressed->parent;
        return start;
    }
    if (VerticalScrollBarOf(pressed)) {
        ScrollBox start;
        start.box = pressed;
        return start;
    }
    return ScrollBox();
}

// ---- Pointer ---------------------------------------------------------------------------

void TPDAUIEngine::AddTrailPoint(int x, int y)
{
    // Points are added only while trail drawing is on. The oldest are removed until kTrailMax
    // remain, then one is added: 11 points become 10, then 11.
    if (!trailDrawing)
        return;
    while (pointerTrail.Count() > kTrailMax)
        pointerTrail.Remove(0);
    pointerTrail.Add(TPointIG(x, y));
    Invalidate(0);
}

void TPDAUIEngine::OnPointerDown(int x, int y, int kind, int extra1, int extra2)
{
    if (inputBlocked)
        return;
    AddTrailPoint(x, y);

    // dt, dx and dy compare this press with the previous press time and the last pointer position
    // before those are overwritten; the double-click check at the end uses them.
    const int now = GetTickCount();
    const int dt = TickDiff(now, pressTime);
    const int dx = Distance(x, lastPointerX);
    const int dy = Distance(y, lastPointerY);
    lastPointerX = pressX = x;
    lastPointerY = pressY = y;
    pressKind = kind;
    pressTime = GetTickCount();
    moved = 0;

    // Any kind other than 0, 1 or 15 records the press position and time but leaves pointerDown
    // unset and reaches no element.
    if (kind != 0 && kind != 1 && kind != 15)
        return;
    pointerDown = 1;
    TPDAUIEngineElementPage* page = GetTopPage();
    if (!page)
        return;
    page->busyWithInput = 1;

    // Kinds 1 and 15 skip pop-ups, scroll boxes and the double-click check. The hit element, or
    // the page, gets the press with its kind, and only kind 1 moves focus.
    if (kind != 0) {
        TPDAUIEngineElement* hit = page->HitTest(x, y);
        // If focus did not land on hit, the page is hit-tested again at the same point, and focus
        // is set afresh after focusedElement is cleared.
        if (hit && kind == 1 && hit->isFocusable && page->focusedElement != hit) {
            page->SetFocus(hit, false);
            if (page->focusedElement != hit) {
                hit = page->HitTest(x, y);
                page->focusedElement = nullptr;
                page->SetFocus(hit, false);
            }
        }
        TPDAUIEngineElement* target = hit ? hit : page;
        page->pressedElement = target;
        TRectIG r = ScreenRect(target);
        target->OnMouseDown(Rel(x, r.left), Rel(y, r.top), kind, extra1, extra2);
        page->busyWithInput = 0;
        return;
    }

    popupClosingPress = 0;
    // Pop-ups first, newest on top.
    for (int k = page->popups.Count() - 1; k >= 0; --k) {
        TPDAUIEngineElement* hit = page->popups[k]->HitTest(x, y);
        if (!hit)
            continue;
        page->pressedElement = hit;
        TRectIG r = ScreenRect(hit);
        hit->OnMouseDown(Rel(x, r.left), Rel(y, r.top), 0, extra1, extra2);
        // A press the element kept, or one on a disabled element, also goes to the bar of an
        // enclosing mode-4 box. scrollOriginY keeps that box's top, and later moves and the
        // release measure y from it.
        if (hit->pressed || !hit->enabled) {
            ScrollBox sb = FindScrollBox(hit, true);
            // The bar gets the press only if it is not already pressed, as it is when the press
            // landed on the bar itself.
            if (sb.bar && !sb.bar->pressed) {
                TRectIG box = ScreenRect(sb.box);
                scrollOriginY = box.top;
                sb.bar->OnMouseDown(Rel(x, box.left, sb.bar->left), Rel(y, box.top), 0, extra1, extra2);
            }
        }
        page->busyWithInput = 0;
        return;
    }
    // A press outside every pop-up closes them all. popupClosingPress then keeps that press from
    // the element under it, unless the element sets allowMouseDownAfterPopupClose.
    if (page->popups.Count() > 0) {
        page->CloseAllPopups();
        page->pressedElement = nullptr;
        InvalidateElement(page);
        popupClosingPress = 1;
    }

    TPDAUIEngineElement* hit = page->HitTest(x, y);
    if (!hit) {
        page->pressedElement = page;
        TRectIG r = ScreenRect(page);
        page->OnMouseDown(Rel(x, r.left), Rel(y, r.top), 0, extra1, extra2);
    } else if (!popupClosingPress || hit->allowMouseDownAfterPopupClose) {
        if (hit->isFocusable && page->focusedElement != hit) {
            page->SetFocus(hit, false);
            if (page->focusedElement != hit) {
                hit = page->HitTest(x, y);
                page->focusedElement = nullptr;
                page->SetFocus(hit, false);
            }
        }
        // hit can be null after the second hit test, and then nothing is pressed.
        if (hit) {
            page->pressedElement = hit;
            TRectIG r = ScreenRect(hit);
            hit->OnMouseDown(Rel(x, r.left), Rel(y, r.top), 0, extra1, extra2);
        }
    }

    if (TPDAUIEngineElement* pressed = page->pressedElement) {
        ScrollBox start = ScrollSearchStart(pressed, false);
        ScrollBox sb = start.box ? FindScrollBox(start.box, true) : ScrollBox();
        if (sb.bar && !sb.bar->pressed) {
            // x relative to the bar itself (a press left of it is on the content),
            // y to the scrolled content.
            TRectIG box = ScreenRect(sb.box);
            scrollOriginY = box.top;
            sb.bar->OnMouseDown(Rel(x, box.left, sb.bar->left), Rel(y, box.top), 0, extra1, extra2);
        }
    }
    page->busyWithInput = 0;

    // The double-click distance scales with uiScale: at 1.5, near is 75 px. A press 180 ms after
    // the last one and 30 px from it in both axes fires OnDoubleClick with dt as value1.
    const int near = (int)(kDoubleClickPx * skinSettings.uiScale);
    if (dt < kDoubleClickMs && dx < near && dy < near)
        OnDoubleClick(x, y, dt, 0);
}

void TPDAUIEngine::OnPointerMove(int x, int y, int flags, int extra1, int extra2)
{
    if (inputBlocked)
        return;
    // moved latches once the pointer goes more than 15 px from the press in either axis. It stays
    // set until the next press, and it blocks both the long press and the secondary-press context
    // menu.
    if (pointerDown && (Distance(x, pressX) > kMovedPx || Distance(y, pressY) > kMovedPx))
        moved = 1;
    if (pointerDown)
        AddTrailPoint(x, y);

    TPDAUIEngineElementPage* page = GetTopPage();
    if (page) {
        page->busyWithInput = 1;

        // Hover.
        TPDAUIEngineElement* found = nullptr;
        bool decided = false;
        bool anyEngine = false;
        // With no pop-ups, the page hit test decides the hover, possibly to null. With pop-ups,
        // only a hit inside one decides, so hover stays put while the pointer is outside them all.
        if (page->popups.Count() == 0) {
            found = page->HitTest(x, y);
            decided = true;
        } else {
            for (int k = page->popups.Count() - 1; k >= 0 && !decided; --k) {
                if (TPDAUIEngineElement* hit = page->popups[k]->HitTest(x, y)) {
                    found = hit;
                    decided = true;
                    anyEngine = true;
                }
            }
        }
        // Leave and enter get coordinates relative to the newly hovered element, or screen
        // coordinates when hover goes to nothing. The old element is told it was left only if a
        // pop-up was hit or it still belongs to the engine.
        if (decided && found != page->hoverElement) {
            int hx = x, hy = y;
            if (found) {
                TRectIG r = ScreenRect(found);
                hx = Rel(x, r.left);
                hy = Rel(y, r.top);
            }
            TPDAUIEngineElement* old = page->hoverElement;
            if (old && (anyEngine || BelongsToEngine(old)))
                old->OnHoverLeave(hx, hy, flags);
            page->hoverElement = found;
            if (found)
                found->OnHoverEnter(hx, hy, flags);
        }

        // The move itself.
        unsigned char handled = 0;
        TPDAUIEngineElement* pressed = page->pressedElement;
        // A pressed element captures the moves, but only while it is on this page; with no engine
        // element pressed, the hovered element gets them.
        if (BelongsToEngine(pressed)) {
            if (pressed->GetPage() == page) {
                TRectIG r = ScreenRect(pressed);
                pressed->OnMouseMove(Rel(x, r.left), Rel(y, r.top), flags, &handled, extra1, extra2);
            }
        } else if (found) {
            TRectIG r = ScreenRect(found);
            found->OnMouseMove(Rel(x, r.left), Rel(y, r.top), flags, &handled, extra1, extra2);
        }

        // pressedElement is read again because the move handler may have changed it.
        pressed = page->pressedElement;
        // An unhandled move goes to the bar of the enclosing scroll box, in any mode, and a
        // disabled pressed element counts here. Its y is taken from scrollOriginY, which was set
        // at the press.
        if (!handled && BelongsToEngine(pressed)) {
            ScrollBox start = ScrollSearchStart(pressed, true);
            ScrollBox sb = start.box ? FindScrollBox(start.box, false) : ScrollBox();
            if (sb.bar) {
                TRectIG box = ScreenRect(sb.box);
                unsigned char barHandled = 0;
                sb.bar->OnMouseMove(Rel(x, box.left), Rel(y, scrollOriginY), 0, &barHandled, extra1,
                                    extra2);
            }
        }
        page->busyWithInput = 0;
    }
    lastPointerX = x;
    lastPointerY = y;
}

void TPDAUIEngine::OnPointerUp(int x, int y, int kind)
{
    // While input is blocked, the release goes only to the inputBlocked callback, with screen
    // coordinates.
    if (inputBlocked) {
        const TPDAUIEngineCallbacks& cb = callbacks;
        if (cb.inputBlocked)
            cb.inputBlocked(cb.userData, x, y);
        return;
    }
    AddTrailPoint(x, y);
    // A long-press indicator still showing is hidden, and longPressArmed is set so the check below
    // can open a context menu for this release.
    if (longPressIndicator) {
        longPressIndicator = 0;
        Invalidate(0);
        longPressArmed = 1;
    }
    pointerDown = 0;
    const int now = GetTickCount();
    TPDAUIEngineElementPage* page = GetTopPage();

    if (kind == 0) {
        // A long press needs no move, an armed indicator and a hold longer than longPressTime. The
        // pressed element then gets OnContextMenu at the last pointer position, relative to its
        // rect.
        if (!moved && longPressArmed && TickDiff(now, pressTime) > longPressTime && page) {
            longPressIndicator = 0;
            longPressArmed = 0;
            if (TPDAUIEngineElement* pressed = page->pressedElement) {
                TRectIG r = ScreenRect(pressed);
                unsigned char handled = 0;
                pressed->OnContextMenu(Rel(lastPointerX, r.left), Rel(lastPointerY, r.top), &handled);
            }
            Invalidate(0);
        }
        // Armed only lasts for the release that armed it.
        longPressArmed = 0;

        // The page must still be on the stack here, and after the element's OnMouseUp it is tested
        // again before the page is touched.
        if (page && IsOnStack(page)) {
            page->busyWithInput = 1;
            TPDAUIEngineElement* pressed = page->pressedElement;
            // pressedElement is cleared while the bar gets its release, then restored for the
            // element's own OnMouseUp, and cleared again afterwards.
            page->pressedElement = nullptr;
            if (BelongsToEngine(pressed)) {
                ScrollBox start = ScrollSearchStart(pressed, false);
                ScrollBox sb = start.box ? FindScrollBox(start.box, false) : ScrollBox();
                if (sb.bar) {
                    // This is read before the bar handles its release.
                    bool tookGesture = ScrollBarTookGesture(sb.bar);
                    unsigned char barHandled = 0;
                    TRectIG box = ScreenRect(sb.box);
                    sb.bar->OnMouseUp(Rel(x, box.left, sb.bar->left), Rel(y, scrollOriginY), 0,
                                      &barHandled);
                    if (tookGesture)
                        y = kFarAway;
                }
                // This is decided before the release is handled: a release on a text box keeps the
                // input panel, and a release on anything else hides a shown panel.
                const bool keepPanel = IsTextBox(pressed);
                page->pressedElement = pressed;
                TRectIG r = ScreenRect(pressed);
                unsigned char handled = 0;
                pressed->OnMouseUp(Rel(x, r.left), Rel(y, r.top), 0, &handled);
                if (IsOnStack(page))
                    page->pressedElement = nullptr;
                if (sipShown && !keepPanel)
                    HideInputPanel();
            }
            if (IsOnStack(page))
                page->busyWithInput = 0;
        }
    } else if ((kind == 1 && contextMenuOnSecondaryPress) || kind == 15) {
        // This branch runs for a secondary release (kind 1, with contextMenuOnSecondaryPress set)
        // or for kind 15. A kind-1 release that was not handled, did not move and left
        // pressedElement unchanged opens the context menu.
        if (page) {
            page->busyWithInput = 1;
            TPDAUIEngineElement* pressed = page->pressedElement;
            page->pressedElement = nullptr;
            if (BelongsToEngine(pressed)) {
                page->pressedElement = pressed;
                TRectIG r = ScreenRect(pressed);
                unsigned char handled = 0;
                pressed->OnMouseUp(Rel(x, r.left), Rel(y, r.top), kind, &handled);
                if (kind == 1 && !handled && !moved && page->pressedElement == pressed) {
                    unsigned char menuHandled = 0;
                    pressed->OnContextMenu(Rel(x, r.left), Rel(y, r.top), &menuHandled);
                }
            } else {
                // The page itself takes the release; it gets no context menu.
                page->pressedElement = page;
                TRectIG r = ScreenRect(page);
                unsigned char handled = 0;
                page->OnMouseUp(Rel(x, r.left), Rel(y, r.top), kind, &handled);
            }
            page->busyWithInput = 0;
            page->pressedElement = nullptr;
        }
    }
    lastPointerX = x;
    lastPointerY = y;
}

void TPDAUIEngine::OnDoubleClick(int x, int y, int value1, int value2)
{
    TPDAUIEngineElementPage* page = GetTopPage();
    if (inputBlocked || !page)
        return;
    page->busyWithInput = 1;
    // A double click goes to the newest pop-up with screen coordinates, else to the focused
    // element with coordinates relative to it, else to the page. The mouse wheel follows the same
    // order.
    if (page->popups.Count() > 0) {
        TPDAUIEngineElement* popup = page->popups.Last();
        page->pressedElement = popup;
        popup->OnMouseDoubleClick(x, y, value1, value2);
    } else if (TPDAUIEngineElement* focused = page->focusedElement) {
        TRectIG r = ScreenRect(focused);
        focused->OnMouseDoubleClick(Rel(x, r.left), Rel(y, r.top), value1, value2);
    } else {
        page->OnMouseDoubleClick(x, y, value1, value2);
    }
    page->busyWithInput = 0;
}

void TPDAUIEngine::OnMouseWheel(int x, int y, int delta)
{
    TPDAUIEngineElementPage* page = GetTopPage();
    if (inputBlocked || !page)
        return;
    page->busyWithInput = 1;
    // Rel(0, delta) negates delta with saturation: 120 becomes -120, and INT_MIN becomes INT_MAX.
    if (page->popups.Count() > 0) {
        TPDAUIEngineElement* popup = page->popups.Last();
        page->pressedElement = popup;
        popup->OnMouseWheel(x, y, Rel(0, delta));
    } else if (TPDAUIEngineElement* focused = page->focusedElement) {
        TRectIG r = ScreenRect(focused);
        focused->OnMouseWheel(Rel(x, r.left), Rel(y, r.top), Rel(0, delta));
    } else {
        page->OnMouseWheel(x, y, Rel(0, delta));
    }
    page->busyWithInput = 0;
}

// ---- Keys ------------------------------------------------------------------------------

bool TPDAUIEngine::OnKeyDown(int key) { return keysManager.OnKeyDown(key); }
bool TPDAUIEngine::OnChar(int character) { return keysManager.OnKeyChar(character); }
bool TPDAUIEngine::OnKeyUp(int key) { return keysManager.OnKeyUp(key); }

// ---- Resize and the input panel ----------------------------------------------------------

void TPDAUIEngine::OnResize(int x, int y, int width, int height)
{
    // A zero-by-zero size is ignored, and so is any resize while the input panel holds the size
    // lock.
    if (sipSizeLocked || (width == 0 && height == 0))
        return;
    DamageAll();
    TPDAUIEngineSkinSettings& s = skinSettings;
    s.windowX = x;
    s.windowY = y;
    // A non-zero fixedScreenWidth or fixedScreenHeight overrides the window's size.
    const int w = fixedScreenWidth ? fixedScreenWidth : width;
    const int h = fixedScreenHeight ? fixedScreenHeight : height;
    s.screenWidth = w;
    s.screenHeight = h;
    // Unless the input panel locked the orientation, landscape follows the shape: 320×240 is
    // landscape.
    if (!sipOrientationLocked)
        s.landscape = h < w;
    // The size is already stored, and inResize_ keeps a resize raised during the relayout below
    // from running it again.
    if (inResize_)
        return;
    inResize_ = 1;

    if (!skinCompiling) {
        // The DPI scale is screenDpi/designDpi, kept at 1 when either side is 240 px or less, and
        // clamped to [1, 2.5]: 192/96 gives 2.
        if (s.dpiScale) {
            float scale = 1.0f;
            if (w >= 241 && h >= 241 && s.designDpi > 0.0f)
                scale = s.screenDpi / s.designDpi;
            s.uiScale = scale < 1.0f ? 1.0f : scale > 2.5f ? 2.5f : scale;
        }
        // The size scale runs after the DPI scale, so it wins when both are set. It is the shorter
        // side over 240: 480×800 gives 2, and 1080×1920 gives 4.5, clamped to 2.5.
        if (s.sizeScale) {
            float scale = (float)(w < h ? w : h) / 240.0f;
            s.uiScale = scale < 1.0f ? 1.0f : scale > 2.5f ? 2.5f : scale;
        }
    }
    EnsureBackBuffer();

    // Full-screen pages take the new size first. The top page then drops its pop-ups, reloads if
    // it needs to and lays out again. Each full-screen page then gets a pageSizeChanged command.
    for (int i = 0; i < pages.Count(); ++i) {
        TPDAUIEngineElementPage* page = pages[i];
        if (page->fullScreen) {
            page->SetBounds(0, 0, w, h);
            page->Layout();
        }
    }
    if (TPDAUIEngineElementPage* top = GetTopPage()) {
        top->busyWithInput = 1;
        top->popups.RemoveAll();
        InvalidateElement(top);
        if (top->NeedsReload())
            top->Reload();
        top->Layout();
        InvalidateElement(top);
        top->busyWithInput = 0;
    }
    for (int i = 0; i < pages.Count(); ++i) {
        TPDAUIEngineElementPage* page = pages[i];
        if (page->fullScreen) {
            TPDAUIEngineCommand changed(nullptr, "pageSizeChanged");
            page->OnCommand(changed);
        }
    }
    SaveWindowGeometry();
    // Last, the top page's focused element is scrolled back into the reshaped area.
    if (TPDAUIEngineElementPage* top = GetTopPage())
        if (top->focusedElement)
            top->focusedElement->ScrollIntoView();
    inResize_ = 0;
}

void TPDAUIEngine::OnSipChanged(bool shown, int panelHeight)
{
    const int w = skinSettings.screenWidth, h = skinSettings.screenHeight;
    // Showing locks the orientation before the smaller resize, so the shorter height cannot flip
    // landscape, and then locks the size. Hiding unlocks both before the restoring resize, or it
    // would be ignored. For example, 480×800 with a 300 px panel lays out at 480×500.
    if (shown) {
        sipOrientationLocked = 1;
        OnResize(0, 0, w, h - panelHeight);
        sipSizeLocked = 1;
        sipShown = 1;
    } else {
        sipSizeLocked = 0;
        sipOrientationLocked = 0;
        OnResize(0, 0, w, h + panelHeight);
        sipShown = 0;
    }
}

// ---- Element timers ----------------------------------------------------------------------

void TPDAUIEngine::StartTimer(TPDAUIEngineElement* element)
{
    // A timer runs only for an element on a page. Starting one already in runningTimers changes
    // nothing, and its timerStart is kept.
    TPDAUIEngineElementPage* page = element ? element->page : nullptr;
    if (!page || page->runningTimers.IndexOf(element) >= 0)
        return;
    const int now = GetTickCount();
    element->timerRunning = 1;
    element->timerStart = now;
    element->lastTick = now;
    page->runningTimers.Add(element);
}

void TPDAUIEngine::StopTimer(TPDAUIEngineElement* element)
{
    TPDAUIEngineElementPage* page = element ? element->page : nullptr;
    if (!page)
        return;
    // Stopping an element that is not running does nothing.
    const int index = page->runningTimers.IndexOf(element);
    if (index < 0)
        return;
    element->timerRunning = 0;
    element->timerStart = 0;
    element->lastTick = 0;
    page->runningTimers.Remove(index);
}

void TPDAUIEngine::ProcessTimers()
{
    const int now = GetTickCount();
    // A pass runs at most once every 10 ms and never during a transition.
    if (transitionRunning_ || TickDiff(now, lastProcessTimers) < kTimerThrottleMs)
        return;
    lastProcessTimers = now;
    CloseFinishedPages();
    // Timers measure against this pass time, taken after CloseFinishedPages.
    const int pass = GetTickCount();
    lastTimerPass = pass;
    const uint64_t stamp = LiveDataStamp();

    // Dead nested pages are removed only here, before any timer runs.
    for (int i = nestedPages.Count() - 1; i >= 0; --i)
        if (!TPDAUIEngineElementPage::IsLive(nestedPages[i]))
            nestedPages.Remove(i);
    // Stack pages run from the top index down. A timer may shrink the list, and an index past the
    // new count is skipped.
    for (int k = pages.Count() - 1; k >= 0; --k) {
        if (k >= pages.Count())
            continue;  // pages went away during the pass
        TPDAUIEngineElementPage* page = pages[k];
        RunPageTimers(page, pass, stamp);
        // Then the pages shown inside this one. Entries are only dropped before
        // the pass, so the indexes hold while timers open and close pages.
        for (int n = 0; n < nestedPages.Count(); ++n) {
            TPDAUIEngineElementPage* inner = nestedPages[n];
            // Once the stack page has left the stack or is closing, no more of its nested pages
            // run.
            if (!IsOnStack(page) || page->closing)
                break;
            // A nested page runs with the stack page that holds it, as long as it is live,
            // attached and not on the stack itself.
            if (TPDAUIEngineElementPage::IsLive(inner) && inner->parent && !IsOnStack(inner) &&
                inner->GetPage() == page)
                RunPageTimers(inner, pass, stamp);
        }
    }

    // The long press, held keys and posted commands are handled after every timer of the pass.
    CheckLongPress(pass);
    keysManager.CheckPressedKeys();
    DispatchPostedCommands();
}

void TPDAUIEngine::RunPageTimers(TPDAUIEngineElementPage* page, int pass, uint64_t stamp)
{
    // A snapshot: timers may start and stop while they tick. A nested page runs
    // while the stack page holding it does.
    TPDAUIEngineElementPage* holder = page->GetPage();
    Vector<TPDAUIEngineElement*> running(page->runningTimers);
    for (int t = 0; t < running.Count(); ++t) {
        if (!IsOnStack(holder) || holder->closing || !TPDAUIEngineElementPage::IsLive(page) || page->closing)
            break;
        // Still in the list: neither stopped nor gone since the pass began.
        TPDAUIEngineElement* element = running[t];
        // An interval of 0 never ticks.
        if (page->runningTimers.IndexOf(element) < 0 || element->timerInterval == 0)
            continue;
        // The wait must be strictly longer than the interval: with interval 100 and lastTick 1000,
        // a pass at 1100 waits and one at 1101 ticks. lastTick becomes the pass time even when
        // TimerIdle skips OnTimer.
        if (TickDiff(pass, element->lastTick) > element->timerInterval) {
            // A tick with nothing to do goes by.
            if (!element->TimerIdle(stamp))
                element->OnTimer(element->timerInterval, pass);
            element->lastTick = pass;
        }
    }
}

int TPDAUIEngine::NextTimerPassIn()
{
    // Returns the ms until a pass has work: 0 means now, and -1 means no timer needs one.
    TPDAUIEngineElementPage* top = GetTopPage();
    // What every pass looks at.
    if (quit || pointerDown || longPressIndicator || (keysEnabled && keysManager.pressedKeys.Count() > 0) ||
        !postedCommands.IsEmpty() || (top && top->closing))
        return 0;
    const int now = GetTickCount();
    const uint64_t stamp = LiveDataStamp();
    // Without a source the live data never moves.
    const int moves = !liveDataStamp ? -1 : liveDataNextMove ? liveDataNextMove(liveDataUser) : 0;
    // moves is -1 without a stamp source; otherwise it is liveDataNextMove's answer, or 0 with no
    // such callback. best stays -1 until a running timer with a non-zero interval counts.
    long long best = -1;
    auto look = [&](TPDAUIEngineElementPage* page) {
        const Vector<TPDAUIEngineElement*>& running = page->runningTimers;
        for (int t = 0; t < running.Count(); ++t) {
            TPDAUIEngineElement* element = running[t];
            if (element->timerInterval == 0)
                continue;
            // The pass that finds more than the interval gone since the last tick.
            long long wait = (long long)element->timerInterval + 1 - TickDiff(now, element->lastTick);
            // wait matches the strict > in RunPageTimers: with interval 100 and a tick 40 ms ago,
            // it is 61. An idle timer is skipped when live data never moves, and otherwise waits
            // at least moves ms.
            if (element->TimerIdle(stamp)) {
                if (moves < 0)
                    continue;
                wait = std::max<long long>(wait, moves);
            }
            // An overdue timer gives 0, not a negative wait.
            wait = std::max<long long>(wait, 0);
            if (best < 0 || wait < best)
                best = wait;
        }
    };
    for (int k = 0; k < pages.Count(); ++k)
        look(pages[k]);
    for (int n = 0; n < nestedPages.Count(); ++n) {
        TPDAUIEngineElementPage* inner = nestedPages[n];
        if (TPDAUIEngineElementPage::IsLive(inner) && inner->parent && !IsOnStack(inner))
            look(inner);
    }
    // The result is -1 when no running timer needs a pass, and it is capped at INT_MAX.
    return (int)std::min<long long>(best, INT_MAX);
}

void TPDAUIEngine::CheckLongPress(int now)
{
    TPDAUIEngineElementPage* page = GetTopPage();
    // The long press arms only after 250 ms, with the primary pointer down and no move.
    const bool runs = pointerDown && pressKind == 0 && !moved &&
                      TickDiff(now, pressTime) > kLongPressArmMs && page;
    if (!runs) {
        if (longPressIndicator) {
            longPressIndicator = 0;
            Invalidate(0);
        }
        return;
    }
    // indicatorTime is set at the first armed pass and kept while the indicator shows.
    if (!longPressIndicator)
        indicatorTime = now;
    TPDAUIEngineElement* pressed = page->pressedElement;
    if (!BelongsToEngine(pressed))
        return;
    // In the chain from the pressed element, elements with a held scroll arrow are skipped. The
    // first one that names a context menu command decides: any command other than "empty" shows
    // the indicator, while "empty" ends the search without it.
    VectorP<TPDAUIEngineElement> chain(10, 10, false);
    pressed->CollectAncestors(chain);
    for (int i = 0; i < chain.Count(); ++i) {
        TPDAUIEngineElement* e = chain[i];
        if (ScrollArrowHeld(e))
            continue;
        if (e->onContextMenuCommand.IsEmpty())
            continue;
        if (e->onContextMenuCommand != "empty" && !longPressIndicator) {
            longPressIndicator = 1;
            Invalidate(0);
        }
        break;
    }
}
