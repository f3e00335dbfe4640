// Engine construction, timers, resize, sounds, keys and posted commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>

#include "enginelib/base/TRelojTierra.h"
#include "support/TestPaths.h"
#include "test_engine_doubles.h"

namespace {

// Checks the constructor's defaults and the process-wide settings registration. The inner block
// ends the engine's life, so the two checks after it see that registration undone.
TEST(EngineObject, DefaultsAndTheProcessWideSettings)
{
    {
        TestEngine engine;
        // The engine's own settings object is the one Current returns, so code without an engine
        // pointer reads this instance while the engine lives.
        EXPECT_EQ(&engine.skinSettings, TPDAUIEngineSkinSettings::Current());
        EXPECT_EQ(0, engine.quit);
        EXPECT_EQ(1, engine.screenMode);
        EXPECT_EQ(1, engine.soundsEnabled);
        EXPECT_EQ(600, engine.longPressTime);
        EXPECT_EQ(1, engine.appVisible);
        EXPECT_TRUE(engine.IsAppVisible());
        EXPECT_EQ(1, engine.contextMenuOnSecondaryPress);
        EXPECT_EQ(-1, engine.appSettingA);
        EXPECT_EQ(1, engine.flagMemberE);
        // The page stack starts with room for five pages and does not own them. That is why the
        // tests below call pages.RemoveAll themselves before pages held on the stack or as members
        // go out of scope.
        EXPECT_EQ(5, engine.pages.Capacity());
        EXPECT_FALSE(engine.pages.IsOwning());
        EXPECT_EQ(10, engine.pointerTrail.Capacity());
        EXPECT_EQ(nullptr, engine.callbacks.userData);
        EXPECT_EQ(nullptr, engine.callbacks.orientation);
        EXPECT_EQ(440, engine.skinSettings.requiredVersion);
        EXPECT_STREQ("commonContextMenuAnimation",
                     engine.skinSettings.commonImages[26].c_str());
        // The expected layouts are compared byte for byte, so any change to the default layouts
        // must be mirrored in this literal.
        const char* layouts =
            "@ABCDEFGHIJKLMNOPQRSTUVWXYZ|@QWERTYUIOP ASDFGHJKL ZXCVBNM|"
            "@AZERTYUIOP QSDFGHJKLM WXCVBN|#7894561230-+|!0123456789-.,;=?\xBF!\"()\\/%$#@_+";
        EXPECT_STREQ(layouts, engine.keyboardLayouts.c_str());
        // The length is checked apart from the content, so a stored length that disagrees with the
        // terminated text is caught as well.
        EXPECT_EQ((int)std::strlen(layouts), engine.keyboardLayouts.Length());
    }
    // Once the engine is destroyed, the process-wide pointer is cleared and the scale reads 1.0,
    // so code running without an engine sees neutral settings.
    EXPECT_EQ(nullptr, TPDAUIEngineSkinSettings::Current());
    EXPECT_FLOAT_EQ(1.0f, TPDAUIEngineSkinSettings::CurrentScale());
}

// One clock firing is counted while the engine lives. Firing the clock again after the engine's
// scope has ended must leave the count at 1, so the destructor has to take the callback off the
// clock.
TEST(EngineObject, DestructorRemovesTheClockCallback)
{
    // Static because the override of the local struct cannot capture locals. It is reset by hand
    // because a static keeps its value across repeated runs of the test.
    static int ticks;
    ticks = 0;
    struct ClockEngine : TestEngine {
        void OnClockTick() override { ++ticks; }
    };
    {
        ClockEngine engine;
        engine.InstallClockCallback();
        TRelojTierra::Dispara();
        EXPECT_EQ(1, ticks);
    }
    // The engine has been destroyed here, so the count may only stay at 1 if its callback is no
    // longer installed.
    TRelojTierra::Dispara();
    EXPECT_EQ(1, ticks);
}

// The system counter is set 16 ms short of the 32-bit wrap (0xFFFFFFF0 + 16 = 2^32). Skipping 100
// ms crosses the wrap, and the engine's tick count must still rise by exactly 100 instead of
// jumping back.
TEST(EngineObject, TickCountRunsOnAcrossTheSystemWrap)
{
    TestEngine engine;
    engine.SetSystemTick(0xFFFFFFF0u);
    const int before = engine.GetTickCount();
    engine.Skip(100);
    EXPECT_EQ(before + 100, engine.GetTickCount());
}

// ---- Timers ------------------------------------------------------------------------------

class TimerTest : public ::testing::Test {
protected:
    // Two timer elements sit on one opened page. Each test sets the intervals and starts the
    // timers itself.
    TimerTest() : page(&engine, "pageTimers", &log)
    {
        a = page.Add(new RecElement("tmrA", 0, 0, 10, 10, &log));
        b = page.Add(new RecElement("tmrB", 20, 0, 10, 10, &log));
        engine.OpenPage(&page);
    }
    // The page is a member of the test object, so it is taken off the stack before it is
    // destroyed.
    ~TimerTest() override { engine.pages.RemoveAll(); }

    TestEngine engine;
    EventLog log;
    RecPage page;
    RecElement* a;
    RecElement* b;
};

// Starting twice and stopping twice leave the page's runningTimers list holding each running
// element at most once.
TEST_F(TimerTest, StartAndStopKeepThePageList)
{
    a->timerInterval = 100;
    engine.StartTimer(a);
    engine.StartTimer(a);  // already running: nothing
    ASSERT_EQ(1, page.runningTimers.Count());
    EXPECT_EQ(a, page.runningTimers[0]);
    EXPECT_EQ(1, a->timerRunning);
    // Starting stamps both the start time and the last tick with the current time, so the first
    // interval is measured from the start.
    EXPECT_EQ(engine.Now(), a->timerStart);
    EXPECT_EQ(engine.Now(), a->lastTick);

    engine.StopTimer(a);
    EXPECT_EQ(0, page.runningTimers.Count());
    EXPECT_EQ(0, a->timerRunning);
    // Stopping clears lastTick to 0 as well as the running flag.
    EXPECT_EQ(0, a->lastTick);
    engine.StopTimer(a);  // not running: nothing
}

TEST_F(TimerTest, TimerFiresAfterItsIntervalWithThePassTime)
{
    a->timerInterval = 100;
    engine.StartTimer(a);
    const int start = engine.Now();
    // 99 ms is still under the 100 ms interval, so no tick may have fired yet.
    engine.Advance(99);
    EXPECT_EQ(0, a->ticks);
    engine.Advance(1000);
    // Window-timer ticks every 50 ms; a tick fires once more than 100 ms passed.
    EXPECT_GE(a->ticks, 6);
    // The window timer drives the passes, so only a range is checked. The upper bound of 10 is one
    // tick per 100 ms over 1000 ms. The lower bound leaves room for passes that find exactly 100
    // ms gone and so have to wait for the next pass.
    EXPECT_LE(a->ticks, 10);
    // The element's last tick carries the time of the pass that fired it, not an ideal due time.
    EXPECT_EQ(a->lastTick, engine.lastTimerPass);
    EXPECT_GT(a->lastTick, start);
}

// A pass within 10 ms of the previous pass does nothing. After 20 ms the first pass ticks. Nine ms
// later (9 < 10) the pass is skipped. One more ms makes 10 and the timer ticks again, so a gap of
// exactly 10 ms is enough.
TEST_F(TimerTest, PassesAreThrottledTo10Ms)
{
    a->timerInterval = 1;
    engine.StartTimer(a);
    engine.Skip(20);
    engine.ProcessTimers();
    EXPECT_EQ(1, a->ticks);
    engine.Skip(9);
    engine.ProcessTimers();
    EXPECT_EQ(1, a->ticks);
    engine.Skip(1);
    engine.ProcessTimers();
    EXPECT_EQ(2, a->ticks);
}

TEST_F(TimerTest, TimersOfAPageThatStartsClosingStopAtOnce)
{
    // A second page sits below, so that closing the top page leaves exactly one page on the stack.
    RecPage bottom(&engine, "pageBottom");
    engine.pages.Insert(&bottom, 0);
    a->timerInterval = 10;
    b->timerInterval = 10;
    a->onTick = [](RecElement* e) { e->page->Close(0); };
    page.keepAfterClose = 1;
    engine.StartTimer(a);
    engine.StartTimer(b);
    engine.Skip(30);
    engine.ProcessTimers();
    EXPECT_EQ(1, a->ticks);
    // b was due in the same pass, but its page began closing during a's tick, so its tick is
    // skipped.
    EXPECT_EQ(0, b->ticks);
    EXPECT_EQ(1, page.closing);
    engine.Skip(30);
    // The second pass must remove the closing page before it runs any timer, which is why b's
    // count stays at 0 and only the bottom page remains.
    engine.ProcessTimers();  // the pass removes the page first
    EXPECT_EQ(0, b->ticks);
    EXPECT_EQ(1, engine.GetPageCount());
}

// a's tick stops b and then stops a itself while the pass is still walking the running list. b
// must not tick, and the list must end up empty.
TEST_F(TimerTest, TimersStartedAndStoppedDuringThePassAreSafe)
{
    // Static so that the onTick lambda, which has no captures, can reach b.
    static RecElement* other;
    other = b;
    a->timerInterval = 10;
    b->timerInterval = 10;
    a->onTick = [](RecElement* e) { e->engine->StopTimer(other); e->engine->StopTimer(e); };
    engine.StartTimer(a);
    engine.StartTimer(b);
    engine.Skip(30);
    engine.ProcessTimers();
    EXPECT_EQ(1, a->ticks);
    EXPECT_EQ(0, b->ticks);
    EXPECT_EQ(0, page.runningTimers.Count());
}

// The timer pass goes by the page's list of running elements, not by a search
// of its tree: an element that dies during the pass, or that another page
// takes over, must leave that list at once and never be reached from it.
TEST_F(TimerTest, AnElementThatDiesOrChangesPageLeavesItsPageList)
{
    // The page the victim is handed to in the second and third cases.
    RecPage other(&engine, "pageOther");
    struct Case {
        const char* name;
        void (*change)(RecElement* victim, TPDAUIEngineElementPage* other);
    } cases[] = {
        {"destroyed without being unlinked",
         [](RecElement* victim, TPDAUIEngineElementPage*) {
             // The victim is erased from its page's child list by hand and then deleted, so the
             // element's own teardown is the only thing left to take it off the running list.
             auto& items = static_cast<RecPage*>(victim->page)->kids.items;
             items.erase(std::find(items.begin(), items.end(), victim));
             delete victim;
         }},
        {"loaded into another page",
         [](RecElement* victim, TPDAUIEngineElementPage* to) { victim->OnLoad(victim->engine, to, to, nullptr, nullptr); }},
        {"made a copy of an element of another page",
         [](RecElement* victim, TPDAUIEngineElementPage* to) { victim->CopyFrom(to); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Static because the onTick lambda has no captures. All three are set again for each case.
        static RecElement* victim;
        static TPDAUIEngineElementPage* to;
        static void (*change)(RecElement*, TPDAUIEngineElementPage*);
        victim = page.Add(new RecElement("tmrVictim", 0, 20, 10, 10, &log));
        victim->OnLoad(&engine, &page, &page, nullptr, nullptr);
        to = &other;
        change = c.change;
        a->timerInterval = 10;
        victim->timerInterval = 10;
        // a runs first and changes the victim, whose tick is due in the same pass.
        a->onTick = [](RecElement*) {
            // victim is cleared before the change is made, so any later tick of a does nothing,
            // and the victim is changed only once.
            if (victim) {
                RecElement* v = victim;
                victim = nullptr;
                change(v, to);
            }
        };
        engine.StartTimer(a);
        engine.StartTimer(victim);
        // The address is kept to look it up after the pass, even in the case where the element was
        // deleted; it is only compared, never dereferenced.
        RecElement* const was = victim;
        engine.Skip(30);
        engine.ProcessTimers();
        EXPECT_EQ(1, a->ticks);
        // IndexOf gives a negative value when the element is absent, so this proves the victim
        // left the old page's list.
        EXPECT_LT(page.runningTimers.IndexOf(was), 0);
        EXPECT_EQ(1, page.runningTimers.Count());
        // Moving the element to another page does not carry its running timer along with it.
        EXPECT_EQ(0, other.runningTimers.Count());
        engine.Skip(30);
        engine.ProcessTimers();  // nothing left to reach
        // a's timer, count and hook are reset, so the next case starts from a clean state.
        engine.StopTimer(a);
        a->ticks = 0;
        a->onTick = nullptr;
    }
}

// A page shown inside an element of a stack page has its element timers run
// with those of the page holding it, and not while that page is off the stack.
TEST_F(TimerTest, TimersOfANestedPageRunWithThePageHoldingIt)
{
    // Allocated on the heap because the holding page's box owns it once it is opened.
    auto* inner = new RecPage(&engine, "pageInner");
    RecElement* c = inner->Add(new RecElement("tmrC", 0, 0, 10, 10, &log));
    // Opening with a holding page nests inner inside that page instead of pushing it onto the
    // stack, and GetPage then reports the holding page.
    engine.OpenPage(inner, &page);  // the page's box owns it from now on
    ASSERT_EQ(&page, inner->GetPage());
    c->timerInterval = 10;
    engine.StartTimer(c);
    ASSERT_EQ(1, inner->runningTimers.Count());
    engine.Skip(30);
    engine.ProcessTimers();
    EXPECT_EQ(1, c->ticks);

    // The stack does not own its pages, so RemoveAll only takes the holding page away. The nested
    // timer is skipped while that page is off the stack and runs again once the page is added
    // back.
    engine.pages.RemoveAll();  // the holding page leaves the stack
    engine.Skip(30);
    engine.ProcessTimers();
    EXPECT_EQ(1, c->ticks);
    engine.pages.Add(&page);
    engine.Skip(30);
    engine.ProcessTimers();
    EXPECT_EQ(2, c->ticks);
}

// An element whose ticks, while idle, have nothing to do until the library's
// live data moves from the stamp it last saw.
class LiveWaiter : public RecElement {
public:
    using RecElement::RecElement;
    // The element is idle only while it waits and the stamp it is handed equals the one it last
    // saw. Any other stamp lets the tick run.
    bool TimerIdle(uint64_t stamp) override { return waits && stamp == seen; }
    bool waits = true;
    // Starts equal to LiveData's initial stamp, so a fresh waiter begins idle.
    uint64_t seen = 7;
};

struct LiveData {
    uint64_t stamp = 7;
    int nextMove = -1;
};

// Wires the engine's live-data hooks to a LiveData through the user pointer. The hooks are
// capture-less lambdas that read everything from that pointer.
void ListenTo(TestEngine& engine, LiveData& data)
{
    engine.liveDataUser = &data;
    engine.liveDataStamp = [](void* user) { return static_cast<LiveData*>(user)->stamp; };
    engine.liveDataNextMove = [](void* user) { return static_cast<LiveData*>(user)->nextMove; };
}

TEST_F(TimerTest, TheNextPassWithWorkComesWhenTheFirstTimerIsDue)
{
    // NextTimerPassIn gives the ms until a pass has work: 0 means at once, and -1 means there is
    // nothing to wait for.
    EXPECT_EQ(-1, engine.NextTimerPassIn());  // nothing runs
    struct Row {
        int interval, elapsed, in;
    };
    // A tick fires at the pass that finds more than the interval gone.
    const Row rows[] = {{50, 0, 51},   {50, 49, 2},     {50, 50, 1},       {50, 51, 0},
                        {50, 400, 0},  {2000, 0, 2001}, {2000, 2000, 1},   {0, 500, -1}};
    // Each row restarts the timer and skips some time. With interval 50 and 49 ms gone, a tick
    // needs more than 50 ms, so 51 - 49 = 2. At 51 ms gone the answer is 0, and it stays 0 however
    // late the pass is (400). An interval of 0 gives -1 even after 500 ms.
    for (const Row& row : rows) {
        a->timerInterval = row.interval;
        engine.StartTimer(a);
        engine.Skip(row.elapsed);
        EXPECT_EQ(row.in, engine.NextTimerPassIn()) << row.interval << " " << row.elapsed;
        engine.StopTimer(a);
    }
    // The earliest of two; a page under the top one counts.
    RecPage above(&engine, "pageAbove");
    // A page is opened on top, so the timers below belong to a page under the top one and must
    // still count.
    engine.OpenPage(&above);
    a->timerInterval = 300;
    b->timerInterval = 100;
    engine.StartTimer(a);
    engine.StartTimer(b);
    // b's 100 ms interval is due in 101 ms, before a's in 301 ms, and the earlier one wins.
    EXPECT_EQ(101, engine.NextTimerPassIn());
    // Pops only the page opened in this test; the destructor removes the rest.
    engine.pages.Remove(engine.pages.Count() - 1);
}

TEST_F(TimerTest, APassHasWorkAtOnceForInputHeldAPostAClosingPageOrTheQuit)
{
    a->timerInterval = 1000;
    engine.StartTimer(a);
    ASSERT_EQ(1001, engine.NextTimerPassIn());
    struct Row {
        const char* what;
        std::function<void()> begin, end;
    };
    // std::function is used here because these lambdas capture the engine and the page by
    // reference.
    const Row rows[] = {
        {"pointer held", [&] { engine.pointerDown = 1; }, [&] { engine.pointerDown = 0; }},
        {"long-press indicator", [&] { engine.longPressIndicator = 1; }, [&] { engine.longPressIndicator = 0; }},
        {"key held", [&] { engine.KeyDown(0x25); }, [&] { engine.KeyUp(0x25); }},
        {"command posted", [&] { engine.PostCommand(TPDAUIEngineCommand(nullptr, "later")); },
         [&] { engine.DispatchPostedCommands(); }},
        {"top page closing", [&] { page.closing = 1; }, [&] { page.closing = 0; }},
        {"quit", [&] { engine.quit = 1; }, [&] { engine.quit = 0; }},
    };
    for (const Row& row : rows) {
        row.begin();
        // Each condition alone turns the answer into 0 despite the timer 1001 ms away, and undoing
        // it must bring back 1001, so no condition lingers into the next row.
        EXPECT_EQ(0, engine.NextTimerPassIn()) << row.what;
        row.end();
        EXPECT_EQ(1001, engine.NextTimerPassIn()) << row.what;
    }
}

TEST_F(TimerTest, ATimerWaitingForLiveDataSleepsUntilTheDataMoves)
{
    LiveData data;
    ListenTo(engine, data);
    auto* w = static_cast<LiveWaiter*>(page.Add(new LiveWaiter("tmrLive", 40, 0, 10, 10, &log)));
    w->OnLoad(&engine, &page, &page, nullptr, nullptr);
    w->timerInterval = 50;
    engine.StartTimer(w);
    struct Row {
        bool waits;
        uint64_t stamp;
        int nextMove;
        int in;
    };
    // With the stamp unchanged and the waiter waiting, the answer is -1 when no move is announced,
    // and otherwise the later of the beat (51) and the next move. A move in 200 ms gives 200,
    // while one in 20 ms or at once still gives 51. A changed stamp or a waiter that does not wait
    // falls back to the beat.
    const Row rows[] = {
        {true, 7, -1, -1},   // still: asleep until told
        {true, 7, 0, 51},    // moving all the time: its own beat
        {true, 7, 200, 200}, // moves later than its beat
        {true, 7, 20, 51},   // moves before its beat
        {true, 8, -1, 51},   // moved: its own beat
        {false, 7, -1, 51},  // not waiting
    };
    for (const Row& row : rows) {
        w->waits = row.waits;
        data.stamp = row.stamp;
        data.nextMove = row.nextMove;
        EXPECT_EQ(row.in, engine.NextTimerPassIn()) << row.waits << " " << row.stamp << " " << row.nextMove;
    }
    // The pass lets a waiting tick go by and keeps the beat; once the data
    // moved it ticks.
    w->waits = true;
    data.stamp = 7;
    // 60 ms passes the 50 ms interval, but with the stamp unchanged the tick is skipped. lastTick
    // still moves to now, so the beat restarts from this pass.
    engine.Skip(60);
    engine.ProcessTimers();
    EXPECT_EQ(0, w->ticks);
    EXPECT_EQ(engine.Now(), w->lastTick);
    // A new stamp ends the idle state, and the next due pass fires the tick.
    data.stamp = 8;
    engine.Skip(60);
    engine.ProcessTimers();
    EXPECT_EQ(1, w->ticks);
    // Without a source the data never moves: idle, it sleeps until told.
    engine.liveDataStamp = nullptr;
    // With no stamp hook, seen is set to 0. The waiter then matches the stamp it is handed, and it
    // reports -1 and never ticks.
    w->seen = 0;
    EXPECT_EQ(-1, engine.NextTimerPassIn());
    engine.Skip(60);
    engine.ProcessTimers();
    EXPECT_EQ(1, w->ticks);
    engine.StopTimer(w);
}

// NoteIdleTimerPass records a pass that was left out as though it had run, stamping both the pass
// time and the throttle time.
TEST_F(TimerTest, APassLeftOutCountsAsRunForTheHeldPointersPaint)
{
    engine.Skip(1000);
    engine.NoteIdleTimerPass(engine.Now());
    EXPECT_EQ(engine.Now(), engine.lastTimerPass);
    EXPECT_EQ(engine.Now(), engine.lastProcessTimers);
    // Within the throttle of the pass it stands for, no pass runs.
    a->timerInterval = 1;
    engine.StartTimer(a);
    engine.Skip(5);
    engine.ProcessTimers();
    // A real pass 5 ms after the noted one falls inside the 10 ms throttle, so even a 1 ms timer
    // does not fire.
    EXPECT_EQ(0, a->ticks);
}

// ---- Resize and the input panel -------------------------------------------------------------

TEST(EngineResize, AutomaticScale)
{
    struct Case {
        int w, h;
        bool dpiFlag, sizeFlag;
        float dpi;
        float scale;
    } cases[] = {
        {240, 320, true, false, 192.0f, 1.0f},   // small screens stay at 1.0
        {480, 640, true, false, 144.0f, 1.5f},
        {480, 640, true, false, 500.0f, 2.5f},
        {480, 640, true, false, 72.0f, 1.0f},
        {480, 800, false, true, 96.0f, 2.0f},
        {1200, 1200, false, true, 96.0f, 2.5f},
        {240, 320, false, true, 96.0f, 1.0f},
    };
    // With the dpi flag the cases show dpi / 96 kept between 1.0 and 2.5. 144 dpi gives 1.5, 500
    // dpi is held at 2.5, and 72 dpi at 1.0. A 240 x 320 screen stays at 1.0 under either flag,
    // even at 192 dpi.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        TestEngine engine;
        engine.skinSettings.dpiScale = c.dpiFlag;
        engine.skinSettings.sizeScale = c.sizeFlag;
        engine.skinSettings.screenDpi = c.dpi;
        engine.OnResize(0, 0, c.w, c.h);
        EXPECT_FLOAT_EQ(c.scale, engine.skinSettings.uiScale);
        EXPECT_EQ(c.w, engine.skinSettings.screenWidth);
        // Landscape only when the height is less than the width, so the square 1200 x 1200 screen
        // counts as portrait.
        EXPECT_EQ(c.h < c.w, engine.skinSettings.landscape != 0);
        // The drawing buffer takes the new width as well.
        EXPECT_EQ(c.w, engine.Buffer().Width());
    }
}

// skinCompiling keeps the scale at 1.0 even with size scaling on. Fixed screen sizes override the
// window's size while the window position still follows the call.
TEST(EngineResize, SkinCompilingKeepsTheScaleAndFixedSizesWin)
{
    TestEngine engine;
    engine.skinSettings.sizeScale = 1;
    engine.skinCompiling = 1;
    engine.OnResize(0, 0, 480, 800);
    EXPECT_FLOAT_EQ(1.0f, engine.skinSettings.uiScale);

    engine.fixedScreenWidth = 320;
    engine.fixedScreenHeight = 240;
    engine.OnResize(5, 6, 1000, 1000);
    EXPECT_EQ(320, engine.skinSettings.screenWidth);
    EXPECT_EQ(240, engine.skinSettings.screenHeight);
    EXPECT_EQ(5, engine.skinSettings.windowX);
    // A zero-size resize is ignored entirely, including the position, so windowX keeps its earlier
    // 5.
    engine.OnResize(0, 0, 0, 0);  // ignored
    EXPECT_EQ(5, engine.skinSettings.windowX);
}

// A full-screen page takes the new size and receives pageSizeChanged. The dialog, bounded by its
// maximum sizes, is only centred again: (640 - 200) / 2 = 220. Its open pop-ups are closed, and
// the geometry callback runs once.
TEST(EngineResize, PagesTakeTheScreenAndHearOfIt)
{
    static int geometryCalls;
    geometryCalls = 0;
    TestEngine engine;
    engine.callbacks.windowGeometry = [](void*, int mode, int x, int y, int w, int h) {
        ++geometryCalls;
        EXPECT_EQ(640, w);
    };
    RecPage full(&engine, "pageFull");
    RecPage dialog(&engine, "pageDialog");
    dialog.maximumWidth = 200;
    dialog.maximumHeight = 100;
    engine.OpenPage(&full);
    engine.OpenPage(&dialog);
    EventLog log;
    RecElement popup("lstPopup", 0, 0, 10, 10, &log);
    // The pop-up is a stack object that is only listed. The resize must empty the list without the
    // element going anywhere else.
    dialog.popups.Add(&popup);

    engine.OnResize(0, 0, 640, 400);
    EXPECT_EQ(640, full.width);
    EXPECT_EQ(400, full.height);
    EXPECT_EQ(1, full.CountReceived("pageSizeChanged"));
    EXPECT_EQ(0, dialog.CountReceived("pageSizeChanged"));
    EXPECT_EQ(220, dialog.left);  // centred again
    EXPECT_EQ(0, dialog.popups.Count());
    EXPECT_EQ(1, geometryCalls);
    engine.pages.RemoveAll();
}

TEST(EngineResize, InputPanelShrinksAndRestoresTheScreen)
{
    // The engine starts at 800 x 480. A 100 px panel shrinks the height to 380 and locks the size,
    // so the 300 x 300 resize meanwhile is ignored. Hiding the panel restores 480 and releases
    // both locks.
    TestEngine engine(800, 480);
    engine.OnSipChanged(true, 100);
    EXPECT_EQ(380, engine.skinSettings.screenHeight);
    EXPECT_EQ(1, engine.sipShown);
    EXPECT_EQ(1, engine.sipSizeLocked);
    engine.OnResize(0, 0, 300, 300);  // locked meanwhile
    EXPECT_EQ(800, engine.skinSettings.screenWidth);
    engine.OnSipChanged(false, 100);
    EXPECT_EQ(480, engine.skinSettings.screenHeight);
    EXPECT_EQ(0, engine.sipShown);
    EXPECT_EQ(0, engine.sipSizeLocked);
    EXPECT_EQ(0, engine.sipOrientationLocked);
}

// ---- Sounds, translation, application forwards -----------------------------------------------

struct SoundLog {
    std::vector<std::string> played;
    int muted = 0;
};

TEST(EngineSound, PlaysWhenEnabledOrNamedSoundUnlessMuted)
{
    testpaths::TempDir dir;
    SoundLog sounds;
    TestEngine engine;
    engine.soundsFolder = dir.path().c_str();
    engine.callbacks.userData = &sounds;
    engine.callbacks.playSound = [](void* u, const char* path, int) {
        static_cast<SoundLog*>(u)->played.push_back(path);
    };
    engine.callbacks.getSoundMute = [](void* u) { return static_cast<SoundLog*>(u)->muted; };

    struct Case {
        const char* name;
        int enabled;
        int muted;
        bool plays;
    } cases[] = {
        {"click", 1, 0, true},     {"click", 0, 0, false},   {"soundAlarm", 0, 0, true},
        {"soundAlarm", 1, 1, false}, {"", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sounds.played.clear();
        engine.soundsEnabled = c.enabled;
        sounds.muted = c.muted;
        engine.PlaySound(c.name, 0);
        ASSERT_EQ(c.plays ? 1u : 0u, sounds.played.size());
        if (c.plays) {
            // A bare name becomes the sounds folder, a backslash, the name and .wav.
            EXPECT_EQ(dir.path() + "\\" + c.name + ".wav", sounds.played[0]);
        }
    }
    // An existing file is played as it is.
    const std::string file = dir / "beep.wav";
    // Creates an empty file only so that the path exists; a path to an existing file is passed on
    // unchanged.
    FILE* f = fopen(file.c_str(), "wb");
    fclose(f);
    sounds.played.clear();
    engine.soundsEnabled = 1;
    engine.PlaySound(file.c_str(), 0);
    ASSERT_EQ(1u, sounds.played.size());
    EXPECT_EQ(file, sounds.played[0]);

    // A bare name is the skin's sound even where the folder the program runs
    // in holds a file of that name.
    const std::string cwd = std::filesystem::current_path().string();
    testpaths::TempDir here;
    fclose(fopen((here / "click").c_str(), "wb"));
    // The working directory is changed only around the call and restored before the assertions, so
    // a failing assertion cannot leave it changed.
    std::filesystem::current_path(here.path());
    sounds.played.clear();
    engine.PlaySound("click", 0);
    std::filesystem::current_path(cwd);
    ASSERT_EQ(1u, sounds.played.size());
    EXPECT_EQ(dir.path() + "\\click.wav", sounds.played[0]);

    engine.callbacks.playSound = nullptr;
    engine.PlaySound("click", 0);  // no callback: nothing
}

// With no callbacks set, every query answers 0 and translation leaves the text unchanged. A failed
// ShowInputPanel leaves sipShown at 0, and the setters do nothing.
TEST(EngineForwards, NullCallbacksGiveNeutralAnswers)
{
    TestEngine engine;
    EXPECT_EQ(0, engine.GetSoundVolume());
    EXPECT_EQ(0, engine.GetSoundMute());
    EXPECT_EQ(0, engine.GetBrightness());
    EXPECT_EQ(0, engine.InputComboBox(nullptr));
    EXPECT_EQ(0, engine.ShowContextMenu(nullptr, 1, 2));
    EXPECT_EQ(0, engine.ShowInputPanel(nullptr));
    EXPECT_EQ(0, engine.sipShown);
    EXPECT_STREQ("{H530}", engine.TranslateText("{H530}").c_str());
    engine.SetSoundVolume(1);
    engine.SetBrightness(1);
    engine.SaveWindowGeometry();
    EXPECT_FALSE(engine.UseOpenGL());
}

TEST(EngineForwards, TranslateAndInputPanel)
{
    TestEngine engine;
    // The callback edits the text in place and returns the mode it was given.
    engine.callbacks.translate = [](void*, DString* text, int mode) {
        text->Sustituye("{H530}", "Cancel");
        return mode;
    };
    EXPECT_STREQ("Cancel now", engine.TranslateText("{H530} now").c_str());
    DString inPlace("{H530}");
    EXPECT_EQ(0, engine.TranslateLanguageIds(inPlace));
    EXPECT_STREQ("Cancel", inPlace.c_str());

    // sipShown follows the callback's success, and HideInputPanel clears it again.
    engine.callbacks.textInput = [](void*, TPDAUIEngineElement*) { return 1; };
    EXPECT_EQ(1, engine.ShowInputPanel(nullptr));
    EXPECT_EQ(1, engine.sipShown);
    engine.HideInputPanel();
    EXPECT_EQ(0, engine.sipShown);
}

TEST(EngineForwards, OpenGLFollowsTheTopPagesThenTheSetting)
{
    struct GLPage : RecPage {
        using RecPage::RecPage;
        int wants = 0;
        int RequiresOpenGL() override { return wants; }
    };
    TestEngine engine;
    GLPage bottom(&engine, "pageMap");
    GLPage top(&engine, "pageDialog");
    top.maximumWidth = 100;
    engine.OpenPage(&bottom);
    engine.OpenPage(&top);
    engine.Frame();
    // With both pages answering 0, the setting decides. A -1 from the bottom page turns OpenGL off
    // despite the setting, and a 1 from the top page turns it back on.
    bool setting = true;
    engine.skinSettings.openGLSetting = &setting;
    EXPECT_TRUE(engine.UseOpenGL());
    bottom.wants = -1;
    EXPECT_FALSE(engine.UseOpenGL());
    top.wants = 1;
    EXPECT_TRUE(engine.UseOpenGL());
    engine.pages.RemoveAll();
}

// ---- Keys ---------------------------------------------------------------------------------

TEST(EngineKeys, KeysReachTheFocusedElementOnceEnabled)
{
    TestEngine engine;
    EventLog log;
    RecPage page(&engine, "pageKeys", &log);
    RecElement* edit = page.Add(new RecElement("edtName", 0, 0, 100, 30, &log));
    edit->isFocusable = 1;
    engine.OpenPage(&page);
    page.SetFocus(edit, false);
    log.Clear();

    // While keys are disabled, OnKeyDown reports the key as not taken, records no pressed key and
    // sends nothing to the focused element.
    engine.keysEnabled = 0;
    EXPECT_FALSE(engine.OnKeyDown(65));
    EXPECT_EQ(0, engine.keysManager.pressedKeys.Count());
    EXPECT_TRUE(log.lines.empty());

    engine.keysEnabled = 1;
    edit->handlesKeys = 1;
    engine.KeyDown(65);
    EXPECT_TRUE(log.Has("edtName:keydown 65,0 0"));
    EXPECT_EQ(edit, page.keyDownElement);
    engine.Advance(120);
    engine.KeyUp(65);
    // The second number of the key-up is the time the key was held: 120 ms after the key-down.
    EXPECT_TRUE(log.Has("edtName:keyup 65,120 0"));
    EXPECT_EQ(nullptr, page.keyDownElement);
    EXPECT_EQ(0, engine.keysManager.pressedKeys.Count());
    engine.pages.RemoveAll();
}

TEST(EngineKeys, F11TogglesTheScreenModeAndRotationTurnsArrows)
{
    TestEngine engine;
    EventLog log;
    RecPage page(&engine, "pageKeys", &log);
    RecElement* edit = page.Add(new RecElement("edtName", 0, 0, 100, 30, &log));
    edit->isFocusable = 1;
    engine.OpenPage(&page);
    page.SetFocus(edit, false);
    // The first Key(122) records one screen-mode request and switches the mode from 1 to 3; the
    // second switches it back to 1.
    engine.Key(122);
    ASSERT_EQ(1u, engine.screenModes.size());
    EXPECT_EQ(3, engine.screenMode);
    engine.Key(122);
    EXPECT_EQ(1, engine.screenMode);

    engine.skinSettings.screenRotation = 90;
    log.Clear();
    engine.KeyDown(40);  // down arrow reaches elements as left
    EXPECT_TRUE(log.Has("edtName:keydown 37,0 0"));
    engine.KeyUp(40);
    engine.pages.RemoveAll();
}

// A Press definition for key 13 fires its command at the key-down and reports the key as taken.
// The focused element then gets neither keydown nor keyup, and the following char and key-up do
// not fire the command again.
TEST(EngineKeys, PressDefinitionFiresAtTheKeyDownAndConsumesThePress)
{
    TestEngine engine;
    EventLog log;
    RecPage page(&engine, "pageMap", &log);
    RecElement* edit = page.Add(new RecElement("edtName", 0, 0, 100, 30, &log));
    edit->isFocusable = 1;
    engine.OpenPage(&page);
    page.SetFocus(edit, false);
    TPDAUIEngineKeysManager::TKeyDefinition def;
    def.key = 13;
    def.when = TPDAUIEngineKeysManager::Press;
    def.command = "zoomIn";
    engine.keysManager.definitions.Add(def);

    EXPECT_TRUE(engine.OnKeyDown(13));
    EXPECT_EQ(1, page.CountReceived("zoomIn"));
    EXPECT_EQ(0, log.Count("edtName:keydown"));
    engine.OnChar(13);
    engine.OnKeyUp(13);
    EXPECT_EQ(0, log.Count("edtName:keyup"));
    EXPECT_EQ(1, page.CountReceived("zoomIn"));
    engine.pages.RemoveAll();
}

// ---- Posted commands ------------------------------------------------------------------------

struct AppCommands {
    std::vector<std::string> names;
    std::vector<intptr_t> data;
};

class PostedTest : public ::testing::Test {
protected:
    PostedTest() : page(&engine, "pagePosted", &log)
    {
        // Application commands land in app through the user pointer, with their names and data in
        // posting order.
        engine.callbacks.userData = &app;
        engine.callbacks.uiCommand = [](void* u, const char* name, const char*, int, uint8_t*,
                                        intptr_t data) {
            static_cast<AppCommands*>(u)->names.push_back(name);
            static_cast<AppCommands*>(u)->data.push_back(data);
        };
        item = page.Add(new RecElement("lstItem", 0, 0, 10, 10, &log));
        engine.OpenPage(&page);
    }
    ~PostedTest() override { engine.pages.RemoveAll(); }

    TestEngine engine;
    EventLog log;
    AppCommands app;
    RecPage page;
    RecElement* item;
};

TEST_F(PostedTest, ElementCommandsReachTheElementByNumericId)
{
    DString name = TPDAUIEngineCommand::MakeElementCommandName(item->numericId, "select");
    engine.PostCommand(TPDAUIEngineCommand(nullptr, name.c_str()));
    // The id 999999 belongs to no element, so its command is dropped and reaches neither an
    // element nor the application.
    engine.PostCommand(TPDAUIEngineCommand(nullptr, "PDAUIEngineElement:999999:select"));
    engine.DispatchPostedCommands();
    EXPECT_TRUE(log.Has("lstItem:command select"));
    EXPECT_EQ(1, log.Count("lstItem:command"));
    EXPECT_TRUE(app.names.empty());  // the unknown id is dropped silently
}

TEST_F(PostedTest, PageCommandsGoToThePageOthersToTheApplication)
{
    // A command bound to a page goes to that page. An unbound one that is no element name goes to
    // the application's uiCommand with its data.
    engine.PostCommand(TPDAUIEngineCommand(&page, "refresh"));
    engine.PostCommand(TPDAUIEngineCommand(nullptr, "LumorEngCommand:12", (intptr_t)77));
    engine.DispatchPostedCommands();
    EXPECT_EQ(1, page.CountReceived("refresh"));
    ASSERT_EQ(1u, app.names.size());
    EXPECT_EQ("LumorEngCommand:12", app.names[0]);
    EXPECT_EQ(77, app.data[0]);
}

TEST_F(PostedTest, ACommandForADeletedPageIsDropped)
{
    RecPage* dialog = new RecPage(&engine, "pageDialog");
    engine.OpenPage(dialog);
    engine.PostCommand(TPDAUIEngineCommand(dialog, "animationDone"));
    engine.PostCommand(TPDAUIEngineCommand(&page, "after"));
    // The 60 ms advance closes and deletes the dialog before the queue drains. Its animationDone
    // reaches nobody, while the command for the surviving page is still delivered.
    dialog->Close(0);
    engine.Advance(60);  // the pass closes and deletes the page, then drains
    EXPECT_EQ(1, engine.GetPageCount());
    EXPECT_EQ(1, page.CountReceived("after"));
    EXPECT_TRUE(app.names.empty());
}

TEST_F(PostedTest, ACommandOfAnotherEngineEndsTheDrain)
{
    engine.PostCommand(TPDAUIEngineCommand(&page, "first"));
    RecElement stranger("btnStranger", 0, 0, 1, 1, &log);  // no engine
    // An element with no engine stops the drain at its command. The commands after it stay queued
    // and go out on the next drain.
    engine.PostCommand(TPDAUIEngineCommand(&stranger, "strange"));
    engine.PostCommand(TPDAUIEngineCommand(&page, "later"));
    engine.DispatchPostedCommands();
    EXPECT_EQ(1, page.CountReceived("first"));
    EXPECT_EQ(0, page.CountReceived("later"));
    engine.DispatchPostedCommands();
    EXPECT_EQ(1, page.CountReceived("later"));
}

// One working record serves the whole drain: what a handler leaves in its
// result and handled bytes is what the next command arrives with; the posted
// records' own bytes do not travel.
TEST_F(PostedTest, ADrainHandsResultAndHandledFromCommandToCommand)
{
    page.received.clear();  // the "load" of the opening
    // The page leaves "second" unhandled, which is how handled comes to be cleared for the two
    // commands after it.
    page.unhandled = {"second"};
    page.onCommand = [](RecPage*, TPDAUIEngineCommand& c) {
        if (c.name == "first")
            c.result = 1;
    };
    DString toElement = TPDAUIEngineCommand::MakeElementCommandName(item->numericId, "third");
    TPDAUIEngineCommand posted[] = {
        TPDAUIEngineCommand(&page, "first"),
        TPDAUIEngineCommand(&page, "second"),
        TPDAUIEngineCommand(nullptr, toElement.c_str()),  // bubbles from the item to the page
        TPDAUIEngineCommand(&page, "fourth"),
    };
    for (TPDAUIEngineCommand& c : posted) {
        // The posted copies carry result 1 and handled 0 only to show that these bytes never reach
        // the handler.
        c.result = 1;
        c.handled = 0;
        engine.PostCommand(c);
    }
    engine.DispatchPostedCommands();

    struct Expected {
        const char* name;
        int result;
        int handled;
    } expected[] = {
        {"first", 0, 1},   // a fresh working record
        {"second", 1, 1},  // the result "first" left
        {"third", 1, 0},   // handled cleared by "second"
        {"fourth", 1, 0},
    };
    ASSERT_EQ(page.received.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(page.received[i].name, expected[i].name);
        EXPECT_EQ(page.received[i].result, expected[i].result);
        EXPECT_EQ(page.received[i].handledOnArrival, expected[i].handled);
    }
    // The next drain starts from a fresh record again.
    engine.PostCommand(TPDAUIEngineCommand(&page, "fifth"));
    engine.DispatchPostedCommands();
    ASSERT_EQ(page.received.size(), std::size(expected) + 1);
    // A fresh record for the next drain means result 0 and handled 1 on arrival, the same as for
    // the first command above.
    EXPECT_EQ(page.received.back().result, 0);
    EXPECT_EQ(page.received.back().handledOnArrival, 1);
}

TEST(EngineMemory, CountsTheFixedPartAndEveryPage)
{
    TestEngine engine;
    // The empty engine's figure is at least the listed bound, and opening a page adds exactly that
    // page's GetMemorySize.
    const int empty = engine.GetMemoryUsed();
    EXPECT_GE(empty, 1368 + 40);
    RecPage page(&engine, "pageA");
    engine.OpenPage(&page);
    EXPECT_EQ(empty + page.GetMemorySize(), engine.GetMemoryUsed());
    engine.pages.RemoveAll();
}

} // namespace
