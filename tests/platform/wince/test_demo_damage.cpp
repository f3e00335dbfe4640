// The headless demo painted two ways: with the paint of what changed (the
// window host's way) and with every paint covering the whole screen. Every
// frame presented is the same picture, pixel for pixel, in both runs: the
// places marked, the pages and elements painted through them and the children
// a part's paint leaves out give what a whole repaint gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoProgram.h"
#include "enginelib/draw/TDibIG.h"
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

// What the paints of parts found at the marks of virtual time.
struct PartCheck {
    std::vector<uint32_t> marks;
    size_t done = 0;
    int cells = 0, cellsWhole = 0;
    std::vector<TRectIG> failed;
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

    // At each mark of virtual time, between two messages: painted whole, then
    // part by part in cells of cellSide pixels, nothing having changed. Every
    // part's paint (the children it leaves out, the pages and elements painted
    // through it) gives back the pixels of the whole repaint. Cells whose
    // paint did not are counted.
    void Wait(int timeoutMs) override
    {
        CheckParts();
        THeadlessBackend::Wait(timeoutMs);
    }
    void Idle() override
    {
        CheckParts();
        THeadlessBackend::Idle();
    }
    void CheckParts()
    {
        if (!ui || check.done >= check.marks.size() || Now() < check.marks[check.done])
            return;
        ++check.done;
        ui->DamageAll();
        ui->Paint();
        const TDibIG& back = ui->dc.GetBackBuffer();
        const int w = back.Width(), h = back.AbsHeight();
        std::vector<uint32_t> whole;
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(const_cast<TDibIG&>(back).Row(y));
            whole.insert(whole.end(), row, row + w);
        }
        for (int top = 0; top < h; top += cellSide)
            for (int left = 0; left < w; left += cellSide) {
                ui->damage.Add(TRectIG(left, top, std::min(w, left + cellSide), std::min(h, top + cellSide)));
                ui->Paint();
                ++check.cells;
                if (ui->painted.all)
                    ++check.cellsWhole;
                bool same = true;
                for (int y = 0; y < h && same; ++y) {
                    const uint32_t* row = reinterpret_cast<const uint32_t*>(const_cast<TDibIG&>(back).Row(y));
                    same = std::equal(row, row + w, whole.begin() + (ptrdiff_t)y * w);
                }
                if (!same) {
                    check.failed.push_back(TRectIG(left, top, left + cellSide, top + cellSide));
                    // The next cell starts from the whole picture again.
                    ui->DamageAll();
                    ui->Paint();
                }
            }
    }
    TPDAUIEngine* ui = nullptr;
    static const int cellSide = 24;
    PartCheck check;
};

using demoprogram::App;

// The demo from its start: the splash, the map page as the car drives, its
// other tool bar, the map moved off the car, a long press on the map, the main
// menu, one of its levels and back, the map again.
std::vector<Shown> RunDemo(const fs::path& root, bool damageTracking, long long& painted,
                           PartCheck* check = nullptr, int* replays = nullptr, int* shownReplays = nullptr)
{
    const fs::path program = demoprogram::Prepare(root);

    auto made = std::make_unique<HashingBackend>();
    HashingBackend* backend = made.get();
    backend->SetTimeLimit(50000);
    backend->SetFrameLimit(1);
    if (check)
        backend->check = *check;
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
            backend->ui = app.uiEngine;
            app.Run();
            backend->ui = nullptr;
            if (replays)
                *replays = app.uiEngine->keptUnder.replays;
            if (shownReplays)
                *shownReplays = app.uiEngine->keptUnder.shownReplays;
        }
        shown = backend->shown;
        painted = backend->PaintedPixels();
        if (check)
            *check = backend->check;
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
    int replays = 0, shownReplays = 0;
    const std::vector<Shown> part =
        RunDemo(fs::path(partDir.path()), true, partPixels, nullptr, &replays, &shownReplays);
    const std::vector<Shown> whole = RunDemo(fs::path(wholeDir.path()), false, wholePixels);

    ASSERT_GT(whole.size(), 100u);
    ASSERT_EQ(whole.size(), part.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        ASSERT_EQ(whole[i].time, part[i].time) << "frame " << i;
        ASSERT_EQ(whole[i].hash, part[i].hash) << "frame " << i << " at " << whole[i].time << " ms";
    }
    // Painting what changed painted less, some of it over kept pictures of
    // what lies under the live values, some live values laid from pictures of
    // themselves.
    EXPECT_LT(partPixels, wholePixels);
    EXPECT_GT(replays, 0);
    EXPECT_GT(shownReplays, 0);
    ::testing::Test::RecordProperty("frames", (int)whole.size());
    ::testing::Test::RecordProperty("part_pixels_percent", (int)(100 * partPixels / (wholePixels ? wholePixels : 1)));
    ::testing::Test::RecordProperty("kept_replays", replays);
    ::testing::Test::RecordProperty("shown_replays", shownReplays);
}

// At each mark, every cell of the screen painted alone gives the pixels the
// whole repaint gave.
void CheckPartsAt(const std::vector<uint32_t>& marks)
{
    testpaths::TempDir dir;
    long long painted = 0;
    PartCheck check;
    check.marks = marks;
    RunDemo(fs::path(dir.path()), true, painted, &check);
    EXPECT_EQ(marks.size(), check.done);
    EXPECT_EQ((int)marks.size() * 20 * 34, check.cells);  // 800 / 24 and 480 / 24 cells, rounded up
    EXPECT_EQ(0, check.cellsWhole);
    for (const TRectIG& r : check.failed)
        ADD_FAILURE() << "the cell at " << r.left << ", " << r.top << " painted other pixels";
}

TEST(DemoDamage, APaintOfAnyPartOfTheMapPageAndTheMenuGivesTheWholeRepaint)
{
    // The map page driving, with its other tool bar, and the main menu.
    CheckPartsAt({12000, 15000, 32000});
}

// The menu level's header bar is a gradient image scaled to its box: a part
// whose top edge cuts the bar samples the rows the whole bar samples there.
TEST(DemoDamage, APaintOfAnyPartOfAMenuLevelGivesTheWholeRepaint)
{
    CheckPartsAt({35500});
}

} // namespace
