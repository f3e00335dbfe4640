// Every page opened and closed again and again in one run keeps nothing more
// per visit: the walk (walk_runner.h, without the drive's loop) is run five
// times over, and after the last two passes the program holds the same decoded
// images and skin resources, and its heap the same within noise. The first
// passes are not compared: they load what is kept once (each page's skin page
// and pictures), and the walk's own day/night switch, theme and skin changes
// take a few passes to have met each theme once (then the counts stay put).
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/TOrbetaApp.h"
#include "support/TestPaths.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineImageCache.h"
#include "uiengine/core/TPDAUIEngineStyleBackground.h"
#include "walk_runner.h"

namespace {

struct Held {
    int images = 0;          // decoded images in the shared cache
    size_t imageBytes = 0;
    int resources = 0;       // the skin's named resources
    size_t frameBytes = 0;   // nine-slice frames kept
    long heapKb = 0;         // what the heap holds (0 where the allocator does not say)
};

TEST(ProgramWalk, PagesOpenedAgainAndAgainKeepNoMorePerVisit)
{
    constexpr int kPasses = 5;
    testpaths::TempDir dir;
    walk::Walk run(testpaths::SourceDir(), dir.path());
    walk::WalkBackend& b = *run.backend;
    b.driveLoop = false;
    std::vector<const walk::Row*> once = b.rows;
    once.erase(std::remove_if(once.begin(), once.end(),
                              [](const walk::Row* r) { return r->route == walk::Route::Drive; }),
               once.end());
    ASSERT_FALSE(once.empty());
    b.rows.clear();
    for (int p = 0; p < kPasses; ++p)
        b.rows.insert(b.rows.end(), once.begin(), once.end());

    std::vector<Held> passes;
    b.afterRow = [&](size_t i) {
        if ((i + 1) % once.size() != 0)
            return;
        // The library stand-in's call record is the test's instrument: it
        // grows with every call by design and is not the program's memory.
        enginelib::Recorder& rec = run.app->engine.recorder;
        std::vector<std::string>().swap(rec.calls);
        std::vector<std::string>().swap(rec.log);
        Held h;
        const TPDAUIEngineImageCache& cache = TPDAUIEngineImageCache::Shared();
        h.images = cache.GetCount();
        h.imageBytes = cache.GetMemoryUsed();
        h.resources = run.app->UIEngine() ? run.app->UIEngine()->resources.GetCount() : 0;
        h.frameBytes = TPDAUIEngineStyleBackground::KeptFrameBytes();
        h.heapKb = (long)(mallinfo2().uordblks / 1024);
        passes.push_back(h);
    };
    ASSERT_TRUE(run.Run(20 * 60 * 1000));
    for (const std::string& f : b.failures)
        ADD_FAILURE() << f;
    ASSERT_EQ(size_t(kPasses), passes.size());
    for (size_t p = 0; p < passes.size(); ++p)
        std::printf("pass %zu: %d images (%zu KB), %d resources, frames %zu KB, heap %ld KB\n", p + 1,
                    passes[p].images, passes[p].imageBytes / 1024, passes[p].resources,
                    passes[p].frameBytes / 1024, passes[p].heapKb);

    const Held& before = passes[kPasses - 2];
    const Held& last = passes[kPasses - 1];
    EXPECT_EQ(before.images, last.images);
    EXPECT_EQ(before.imageBytes, last.imageBytes);
    EXPECT_EQ(before.resources, last.resources);
    // The frames kept are bounded by a whole screen's worth (the walk's 800x480).
    for (const Held& h : passes)
        EXPECT_LE(h.frameBytes, size_t(800) * 480 * 4);
    // A walk opens some 140 pages: a few KB kept per page would be hundreds of
    // KB per pass; what a pass moves either way without keeping is smaller.
    if (before.heapKb > 0) {
        EXPECT_LT(last.heapKb - before.heapKb, 512) << "the heap grew over a pass";
    }
}

} // namespace
