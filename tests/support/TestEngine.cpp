/*
 * Runs a windowless engine on virtual time. The constructor installs the instance's clock as the
 * global tick source, and RunUntil moves that clock across window-timer ticks and scripted events;
 * Advance, Tap, Key and RunModalLoop all go through it. Scripted events sit in a deque sorted by
 * time and reach the engine's pointer, key and wheel handlers through Deliver. The platform
 * overrides record what the device would do, such as message boxes, screen modes and terminate
 * calls, and paint into the double buffer while counting paints and invalidations. Engines nest:
 * each remembers the previous clock owner and restores it when destroyed.
 */
#include "TestEngine.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "enginelib/base/Tick.h"
#include "enginelib/draw/TDibIGformat.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {
// The engine whose clock ReadClock reads; engines must be destroyed in reverse order of
// construction for the chain to unwind correctly.
TestEngine* g_clockOwner = nullptr;
const uint32_t kClockStart = 0x10000;  // system tick at construction
const int kEngineStart = 1000;         // engine ms at construction
const int kBusyFrameMs = 16;           // the modal loop's repaint step while busy
} // namespace

// Reads 0 when no engine lives.
uint32_t TestEngine::ReadClock() { return g_clockOwner ? g_clockOwner->clock_.load() : 0; }

TestEngine::TestEngine(int width, int height)
{
    previous_ = g_clockOwner;
    g_clockOwner = this;
    clock_ = kClockStart;
    SetTickSource(&TestEngine::ReadClock);
    // Engine time is clock_ minus startTick, so right after construction Now() answers 1000 while
    // the system tick is 0x10000.
    startTick = clock_ - kEngineStart;
    // The first timer tick falls at engine time 1050.
    nextTimer_ = kEngineStart + TimerPeriodMs;
    keysEnabled = 1;
    OnResize(0, 0, width, height);
}

TestEngine::~TestEngine()
{
    g_clockOwner = previous_;
    // The tick source is reset only when no outer engine remains to read.
    if (!previous_)
        SetTickSource(nullptr);
}

int TestEngine::Now() { return GetTickCount(); }

void TestEngine::Skip(int ms)
{
    // Zero and negative values leave the clock where it is.
    if (ms > 0)
        clock_ += (uint32_t)ms;
}

void TestEngine::SetSystemTick(uint32_t tick)
{
    // Engine time is kept across the jump: at engine time 1200, setting the tick to 0xFFFFFF00
    // makes startTick 0xFFFFFF00 - 1200, and unsigned wrap keeps clock_ - startTick at 1200 as the
    // tick wraps.
    const uint32_t engineTime = clock_ - startTick;
    clock_ = tick;
    startTick = tick - engineTime;
}

void TestEngine::RunUntil(int to, bool events, bool single)
{
    for (;;) {
        // A pending paint is served before the next timer tick or event, on every turn.
        PaintIfPending();
        const int now = Now();
        const bool haveTimer = nextTimer_ <= to;
        const bool haveEvent = events && !script_.empty() && script_.front().at <= to;
        if (!haveTimer && !haveEvent) {
            if (to > now)
                clock_ += (uint32_t)(to - now);
            return;
        }
        // When a timer tick and an event fall at the same time, the event goes first.
        if (haveEvent && (!haveTimer || script_.front().at <= nextTimer_)) {
            // An event scripted in the past runs now; the clock never moves back.
            const int at = std::max(script_.front().at, now);
            clock_ += (uint32_t)(at - now);
            // The event is copied before popping because Deliver may script new events, and
            // inserting into the deque invalidates references into it.
            Event copy = script_.front();
            script_.pop_front();
            Deliver(copy);
            if (single)
                return;
        } else {
            const int at = std::max(nextTimer_, now);
            clock_ += (uint32_t)(at - now);
            // Window timers coalesce: a late tick fires once.
            nextTimer_ += TimerPeriodMs;
            // Coalescing example: if the clock was skipped to 1200 while the next tick stood at
            // 1050, the tick becomes 1100, which is not after 1200, so it moves to 1250 and
            // ProcessTimers runs once.
            if (nextTimer_ <= at)
                nextTimer_ = at + TimerPeriodMs;
            ProcessTimers();
            if (single)
                return;
        }
    }
}

void TestEngine::Advance(int ms)
{
    // Advance(0) still runs the timer ticks and events that are due now.
    if (ms < 0)
        ms = 0;
    RunUntil(Now() + ms, true);
}

// ---- Input ------------------------------------------------------------------------------

void TestEngine::Press(int x, int y, int kind) { OnPointerDown(x, y, kind); }
void TestEngine::Move(int x, int y) { OnPointerMove(x, y, 0); }
void TestEngine::Release(int x, int y, int kind) { OnPointerUp(x, y, kind); }

void TestEngine::Tap(int x, int y, int holdMs)
{
    // While the press is held, Advance runs the timers and the scripted events that fall due.
    Press(x, y);
    Advance(holdMs);
    Release(x, y);
}

void TestEngine::KeyDown(int vk) { OnKeyDown(vk); }
void TestEngine::KeyUp(int vk) { OnKeyUp(vk); }
void TestEngine::Char(int character) { OnChar(character); }

void TestEngine::Key(int vk, int holdMs)
{
    KeyDown(vk);
    Advance(holdMs);
    KeyUp(vk);
}

void TestEngine::Wheel(int x, int y, int delta) { OnMouseWheel(x, y, delta); }

// value carries the pointer kind, key code, character or wheel delta, depending on kind; a Call
// event with no function does nothing.
void TestEngine::Deliver(const Event& e)
{
    switch (e.kind) {
    case Event::Down: OnPointerDown(e.x, e.y, e.value); break;
    case Event::Move: OnPointerMove(e.x, e.y, e.value); break;
    case Event::Up: OnPointerUp(e.x, e.y, e.value); break;
    case Event::KeyDown: OnKeyDown(e.value); break;
    case Event::Char: OnChar(e.value); break;
    case Event::KeyUp: OnKeyUp(e.value); break;
    case Event::Wheel: OnMouseWheel(e.x, e.y, e.value); break;
    case Event::Call:
        if (e.call)
            e.call(*this, e.data);
        break;
    }
}

void TestEngine::Script(const Event& event)
{
    // Stable: events of the same time keep the order they were scripted in.
    auto at = std::upper_bound(script_.begin(), script_.end(), event,
                               [](const Event& a, const Event& b) { return a.at < b.at; });
    script_.insert(at, event);
}

void TestEngine::ScriptPress(int at, int x, int y, int kind)
{
    Event e;
    e.kind = Event::Down;
    e.at = at;
    e.x = x;
    e.y = y;
    e.value = kind;
    Script(e);
}

void TestEngine::ScriptMove(int at, int x, int y)
{
    Event e;
    e.kind = Event::Move;
    e.at = at;
    e.x = x;
    e.y = y;
    Script(e);
}

void TestEngine::ScriptRelease(int at, int x, int y, int kind)
{
    Event e;
    e.kind = Event::Up;
    e.at = at;
    e.x = x;
    e.y = y;
    e.value = kind;
    Script(e);
}

void TestEngine::ScriptTap(int at, int x, int y, int holdMs)
{
    // The scripted tap always uses pointer kind 0.
    ScriptPress(at, x, y);
    ScriptRelease(at + holdMs, x, y);
}

void TestEngine::ScriptKey(int at, int vk, int holdMs)
{
    Event down;
    down.kind = Event::KeyDown;
    down.at = at;
    down.value = vk;
    Script(down);
    // The key-up copies the key-down, so both carry the same key code.
    Event up = down;
    up.kind = Event::KeyUp;
    up.at = at + holdMs;
    Script(up);
}

void TestEngine::ScriptCall(int at, void (*call)(TestEngine&, void*), void* data)
{
    Event e;
    e.kind = Event::Call;
    e.at = at;
    e.call = call;
    e.data = data;
    Script(e);
}

// ---- Frames -----------------------------------------------------------------------------

const TDibIG& TestEngine::Frame()
{
    // Inside a paint, no new paint starts, and the buffer is returned as it is.
    if (!painting)
        Paint();
    return dc.GetBackBuffer();
}

bool TestEngine::SavePng(const std::string& path)
{
    return TDibIGformat::Guarda(Frame(), path.c_str());
}

TColorIG TestEngine::PixelAt(int x, int y) { return dc.GetBackBuffer().GetPixel(x, y); }

// ---- Platform ---------------------------------------------------------------------------

bool TestEngine::TopPageBusy()
{
    TPDAUIEngineElementPage* top = GetTopPage();
    // A held pointer counts as busy, even when no page is open.
    if (pointerDown)
        return true;
    if (!top)
        return false;
    return top->animating || top->animations.Animations().Count() > 0 ||
           (continuousRedraw && top->IsAnimating());
}

void TestEngine::PaintIfPending()
{
    if (!paintPending_ || painting)
        return;
    // The request is cleared even when painting is suppressed or no page is open, so it is dropped
    // rather than deferred.
    paintPending_ = false;
    if (!paintSuppressed && !pages.IsEmpty()) {
        Paint();
        ++paints;
    }
}

void TestEngine::RunModalLoop(int pageCount)
{
    // With one page left, the current mode is set again, which also appends it to screenModes.
    if (pages.Count() == 1)
        SetScreenMode(screenMode, 0);
    int idleSince = -1;
    while (pages.Count() > pageCount && !quit) {
        const bool busy = TopPageBusy();
        if (busy)
            Invalidate(1);
        const int now = Now();
        // The loop wakes at the earliest of the next timer tick, the next scripted event (never
        // before now) and, while busy, one 16 ms frame.
        int target = nextTimer_;
        if (!script_.empty())
            target = std::min(target, std::max(script_.front().at, now));
        if (busy)
            target = std::min(target, now + kBusyFrameMs);
        if (script_.empty()) {
            if (idleSince < 0)
                idleSince = now;
            else if (now - idleSince > modalIdleLimitMs && cancelStarvedModals) {
                // The page first gets a cancel command; only if that did not start closing it is
                // it closed directly.
                TPDAUIEngineCommand cancel(nullptr, "cancel");
                GetTopPage()->OnCommand(cancel);
                if (!GetTopPage()->closing)
                    GetTopPage()->Close(0);
                idleSince = -1;
            } else if (now - idleSince > modalIdleLimitMs) {
                ADD_FAILURE() << "modal loop starved: no scripted input left and "
                              << pages.Count() << " pages still open (waiting for "
                              << pageCount << ")";
                // Terminate sets the quit flag, and the loop stops at once instead of waiting for
                // the page count.
                Terminate();
                break;
            }
        } else {
            idleSince = -1;
        }
        // One message per turn, as a message loop takes them.
        RunUntil(std::max(target, now), true, true);
    }
}

bool TestEngine::MessageBox(const char* text, const char* caption)
{
    Box box;
    // Null text or caption is recorded as an empty string, after translation.
    box.text = TranslateText(text ? text : "").c_str();
    box.caption = TranslateText(caption ? caption : "").c_str();
    messageBoxes.push_back(box);
    return messageBoxAnswer;
}

void TestEngine::Invalidate(int mode)
{
    if (paintSuppressed)
        return;
    DamageAll();
    ++invalidations;
    // Only modes 1 and 2 paint at once, and never inside a paint; other modes only mark the whole
    // screen damaged.
    if ((mode != 1 && mode != 2) || painting)
        return;
    Paint();
    ++paints;
    if (onPaint)
        onPaint(*this, onPaintData);
    // Each repaint costs one transition frame, however many pages carry a transition image.
    for (int i = 0; i < pages.Count(); ++i)
        if (pages[i]->transitionImage) {
            Skip(transitionFrameMs);
            break;
        }
}

void TestEngine::InvalidateElement(TPDAUIEngineElement* element)
{
    TPDAUIEngineElementPage* top = GetTopPage();
    if (!top || paintSuppressed || !element)
        return;
    // Only elements of the top page are tracked; damage on lower pages is ignored.
    if (element->GetPage() != top)
        return;
    // An element of a page nested in the top page repaints with its own page.
    if (element->page && element->page != top && element->page->parent == top)
        return;
    TRectIG rect;
    if (!DamageElement(element, rect))
        return;
    ++invalidations;
    // Only a closing top page asks for a paint; otherwise the damaged rectangle waits for the next
    // paint.
    if (top->closing)
        paintPending_ = true;
}

void TestEngine::Terminate()
{
    ++terminateCalls;
    TPDAUIEngine::Terminate();
}

bool TestEngine::HasHardwareKeyboard()
{
    // A keyboard is reported for screenKind 2, or for screenKind 0 with a 240 by 240 skin.
    return screenKind == 2 ||
           (screenKind == 0 && skinSettings.screenWidth == 240 && skinSettings.screenHeight == 240);
}

void TestEngine::SetScreenMode(int mode, int value)
{
    // value is ignored; only the mode is kept and recorded.
    screenMode = mode;
    screenModes.push_back(mode);
}
