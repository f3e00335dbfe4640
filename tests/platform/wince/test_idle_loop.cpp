// The program left alone in its window: with the demo drive standing still
// (ORBETA_DEMO_PAUSED=1) and no input, the message loop sleeps until the next
// element timer with something to do and paints nothing; it wakes for input
// at once, and the compass repaints once the car has moved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoProgram.h"
#include "enginelib/nav/TDemoRoute.h"
#include "enginelib/nav/TNavSimulation.h"
#include "pages/map/TPageMap.h"
#include "pages/start/TPageMain.h"
#include "platform/wince/TOrbetaAppWinCE.h"
#include "platform/wince/TPDAUIEngineWinCE.h"
#include "support/TestPaths.h"
#include "wincore/WinApi.h"
#include "wincore/headless/THeadlessBackend.h"

namespace {

namespace fs = std::filesystem;

// Counts the waits for messages (each one wake-up of a real window) and the
// frames presented within a span of virtual time; runs a step at a moment.
class RestBackend : public THeadlessBackend {
public:
    RestBackend() : THeadlessBackend(800, 480) {}
    void Wait(int timeoutMs) override
    {
        if (step && Now() >= stepAt) {
            auto run = std::move(step);
            step = nullptr;
            run();
        }
        if (Now() >= from && Now() < to)
            ++waits;
        THeadlessBackend::Wait(timeoutMs);
    }
    void Present(const TWinFrame& frame) override
    {
        THeadlessBackend::Present(frame);
        if (Now() >= from && Now() < to)
            ++frames;
        presented.push_back({Now(), std::vector<RECT>(frame.parts, frame.parts + frame.partCount)});
    }
    uint32_t from = 0, to = 0;
    int waits = 0, frames = 0;
    // The step runs as the loop next waits from then on; a message at that
    // time (the script's first event) wakes it.
    void StepAt(uint32_t at, std::function<void()> what)
    {
        stepAt = at;
        step = std::move(what);
        After(at).Message(WM_NULL, 0, 0);
    }
    uint32_t stepAt = 0;
    std::function<void()> step;
    struct Shown {
        uint32_t at;
        std::vector<RECT> parts;
    };
    std::vector<Shown> presented;
};

// The program on the headless window with the demo drive standing still, run
// for runMs of virtual time; during runs once the loop waits at or after the
// backend's step time.
class RestingProgram {
public:
    explicit RestingProgram(uint32_t runMs)
    {
        program_ = demoprogram::Prepare(fs::path(dir_.path()));
        setenv("ORBETA_DEMO_PAUSED", "1", 1);
        auto made = std::make_unique<RestBackend>();
        backend = made.get();
        backend->SetTimeLimit(runMs);
        WinUseBackend(std::move(made));
        TPDAUIEngineWinCE::SetProcessEndHook([](int) {});
        app = std::make_unique<demoprogram::App>(program_.string());
    }
    ~RestingProgram()
    {
        app.reset();
        WinUseBackend(nullptr);
        TPDAUIEngineWinCE::SetProcessEndHook(nullptr);
        unsetenv("XDG_DATA_HOME");
        unsetenv("ORBETA_DEMO_PAUSED");
    }
    bool Run()
    {
        if (!app->Init())
            return false;
        app->Run();
        return true;
    }
    TPageMap* Map() const { return app->mainPage ? app->mainPage->LiveMapPage() : nullptr; }

    RestBackend* backend = nullptr;
    std::unique_ptr<demoprogram::App> app;

private:
    testpaths::TempDir dir_;
    fs::path program_;
};

bool Meets(const RECT& a, const TRectIG& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Ten seconds at rest: the map page's 2 s beat (the library's periodic
// calls) and the hidden banner's 8 s turn wake the loop, nothing else does,
// and nothing is painted. Waking on every 50 ms tick it waited 200 times.
TEST(IdleLoop, AtRestTheLoopWakesOnlyForTheTimersThatHaveWork)
{
    RestingProgram p(26000);
    p.backend->from = 15000;
    p.backend->to = 25000;
    bool onTheMap = false;
    p.backend->StepAt(14000, [&] { onTheMap = p.Map() && p.app->uiEngine->GetPageCount() == 1; });
    ASSERT_TRUE(p.Run());
    EXPECT_TRUE(onTheMap);
    ::testing::Test::RecordProperty("waits", p.backend->waits);
    EXPECT_GE(p.backend->waits, 5);
    EXPECT_LE(p.backend->waits, 8);
    EXPECT_EQ(0, p.backend->frames);
}

// A tap on the map between two beats is taken when it comes: the loop does
// not wait for a tick to see it.
TEST(IdleLoop, InputWakesTheSleepingLoopAtOnce)
{
    RestingProgram p(24000);
    const uint32_t tap = 20017;
    p.backend->After(tap).Click(400, 240);
    ASSERT_TRUE(p.Run());
    uint32_t first = 0;
    for (const RestBackend::Shown& s : p.backend->presented)
        if (s.at >= 15000) {
            first = s.at;
            break;
        }
    EXPECT_EQ(tap, first);
}

// The compass, standing still, neither ticks nor paints; once the library
// moved the car to where it heads elsewhere, it is painted within its next
// ticks.
TEST(IdleLoop, TheCompassRepaintsWhenTheCarMovesAndNotWithoutIt)
{
    RestingProgram p(24000);
    const uint32_t moveAt = 20000;
    TRectIG compass;
    double course = 0, moved = 0;
    p.backend->StepAt(moveAt, [&] {
        TPageMap* map = p.Map();
        TPDAUIEngineElement* shown = nullptr;
        for (const char* box : {"boxSlideCompass", "usercontrolMapInfoCurrent"}) {
            TPDAUIEngineElement* holder = map ? map->FindElement(box, false) : nullptr;
            auto* found = holder ? dynamic_cast<TPDAUIEngineElementBox*>(holder) : nullptr;
            TPDAUIEngineElement* c = found ? found->FindElement("usercontrolCompass", false) : nullptr;
            if (c && c->IsShown() && !shown)
                shown = c;
        }
        if (!shown)
            return;
        compass = shown->GetScreenRect();
        // The first time on the drive the car heads more than 20 degrees away.
        TNavSimulation* sim = p.app->engine.simulation;
        course = sim->Car().heading;
        for (double t = 1; t < 3600; t += 1) {
            const double d = std::fabs(std::remainder(sim->CarAt(t).heading - course, 360.0));
            if (d > 20) {
                sim->SetTime(t);
                moved = t;
                break;
            }
        }
        // The library tells the window (any message will do).
        PostMessageW(WinMainWindow(), WM_NULL, 0, 0);
    });
    p.backend->from = 15000;
    p.backend->to = moveAt;
    ASSERT_TRUE(p.Run());
    ASSERT_FALSE(compass.IsEmpty());
    ASSERT_GT(moved, 0);
    EXPECT_EQ(0, p.backend->frames);
    bool painted = false;
    for (const RestBackend::Shown& s : p.backend->presented)
        if (s.at >= moveAt && s.at <= moveAt + 200)
            for (const RECT& r : s.parts)
                painted = painted || Meets(r, compass);
    EXPECT_TRUE(painted) << "course " << course << ", moved to " << moved << " s";
}

} // namespace
