// The headless demo painted two ways: with the paint of what changed (the
// window host's way) and with every paint covering the whole screen. Every
// frame presented is the same picture, pixel for pixel, in both runs: the
// places marked, the pages and elements painted through them and the children
// a part's paint leaves out give what a whole repaint gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "enginelib/nav/TConfig.h"
#include "DemoProgram.h"
#include "platform/wince/TOrbetaAppWinCE.h"
#include "platform/wince/TPDAUIEngineWinCE.h"
#include "support/TestPaths.h"
#include "wincore/WinApi.h"
#include "wincore/headless/THeadlessBackend.h"

namespace {

namespace fs = std::filesystem;

struct Shown {
    uint32_t time = 0;
    uint64_t hash = 0;
    long long painted = 0;
};

// Keeps a hash of every frame's whole picture and the pixels it painted.
class HashingBackend : public THeadlessBackend {
public:
    HashingBackend() : THeadlessBackend(800, 480) {}
    void Present(const TWinFrame& frame) override
    {
        THeadlessBackend::Present(frame);
        const Frame* f = LastFrame();
        if (!f)
            return;
        uint64_t h = 1469598103934665603ull;
        for (uint32_t p : f->pixels)
            h = (h ^ (p & 0xFFFFFFu)) * 1099511628211ull;
        shown.push_back(Shown{f->time, h, f->painted});
    }
    std::vector<Shown> shown;
};

using demoprogram::App;

// The demo from its start: the splash, the map page as the car drives, its
// other tool bar, the map moved off the car, a long press on the map, the main
// menu, one of its levels and back, the map again.
std::vector<Shown> RunDemo(const fs::path& root, bool damageTracking, long long& painted)
{
    const fs::path program = demoprogram::Prepare(root);

    auto made = std::make_unique<HashingBackend>();
    HashingBackend* backend = made.get();
    backend->SetTimeLimit(50000);
    backend->SetFrameLimit(1);
    backend->After(14000).Click(40, 440);       // the other tool bar
    backend->After(2500).Click(400, 240);       // the map off the car
    backend->After(2500).Key(0x1B);
    backend->After(2500).PointerDown(400, 200); // a long press on the map
    backend->After(1500).PointerUp(400, 200);
    backend->After(2500).Key(0x1B);
    backend->After(2500).Click(760, 440);
    backend->After(2500).Key(0x1B);
    backend->After(2500).Click(75, 30);         // the main menu
    backend->After(3000).Click(400, 200);       // an entry of it
    backend->After(3000).Key(0x1B);
    backend->After(2000).Key(0x1B);
    WinUseBackend(std::move(made));
    TPDAUIEngineWinCE::SetProcessEndHook([](int) {});

    std::vector<Shown> shown;
    {
        App app(program.string());
        EXPECT_TRUE(app.Init());
        if (app.uiEngine) {
            app.uiEngine->damageTracking = damageTracking ? 1 : 0;
            app.Run();
        }
        shown = backend->shown;
        painted = backend->PaintedPixels();
    }
    WinUseBackend(nullptr);
    TPDAUIEngineWinCE::SetProcessEndHook(nullptr);
    unsetenv("XDG_DATA_HOME");
    return shown;
}

TEST(DemoDamage, EveryFrameOfThePartPaintIsTheWholeRepaint)
{
    testpaths::TempDir partDir, wholeDir;
    long long partPixels = 0, wholePixels = 0;
    const std::vector<Shown> part = RunDemo(fs::path(partDir.path()), true, partPixels);
    const std::vector<Shown> whole = RunDemo(fs::path(wholeDir.path()), false, wholePixels);

    ASSERT_GT(whole.size(), 100u);
    ASSERT_EQ(whole.size(), part.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        ASSERT_EQ(whole[i].time, part[i].time) << "frame " << i;
        ASSERT_EQ(whole[i].hash, part[i].hash) << "frame " << i << " at " << whole[i].time << " ms";
    }
    // Painting what changed painted less.
    EXPECT_LT(partPixels, wholePixels);
    ::testing::Test::RecordProperty("frames", (int)whole.size());
    ::testing::Test::RecordProperty("part_pixels_percent", (int)(100 * partPixels / (wholePixels ? wholePixels : 1)));
}

} // namespace
