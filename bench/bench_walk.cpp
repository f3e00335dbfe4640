// The whole program walked (tests/app/walk_runner.h): real time per page opened
// and closed through its route, and resident memory after the first page and
// after the last one. The floor beside it is the same program started and quit
// through the same path with no page walked; the time per page is the walk's
// time above that floor over the pages walked.
//
// Counters: pages, ms_per_page (above the floor), rss_first_kb, rss_last_kb and
// rss_growth (last over first; the target is within 1.10); the walk twice in one
// run tells what is kept once from what grows per page (pass2_growth), and five
// times what a pass keeps once the walk's themes were all met (steady_growth); heap_*
// is what the heap holds (mallinfo2), without what freed memory leaves resident;
// images_kb and frames_kb, after the last page, are what the process-wide caches
// of decoded images and of nine-slice frames hold. Those caches outlive a run,
// so run each benchmark in its own process (--benchmark_filter) for figures from
// a fresh start.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "uiengine/core/TPDAUIEngineImageCache.h"
#include "uiengine/core/TPDAUIEngineStyleBackground.h"
#include "walk_runner.h"

namespace {

// Bytes the program holds on the heap (what fragmentation does not count).
long HeapKb() { return (long)(mallinfo2().uordblks / 1024); }

long ResidentKb()
{
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    in >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Result {
    double seconds = 0;
    size_t pages = 0;
    long rssFirst = 0, rssLast = 0;
    long rssFirstPass = 0;  // after the last page of the first of several passes
    long heapFirst = 0, heapFirstPass = 0, heapLast = 0;
    long imagesLast = 0, framesLast = 0;  // the caches after the last page
    std::vector<long> heapPass, rssPass;   // after the last page of each pass
    uint32_t firstPassMs = 0, lastMs = 0;  // the program's clock then
    bool ok = false;
};

// passes: 0 walks no page (start and quit only); 2 walks every page twice in one run.
Result WalkOnce(int passes)
{
    char pattern[] = "/tmp/orbeta-bench-walk-XXXXXX";
    const char* dir = mkdtemp(pattern);
    Result result;
    size_t recorded = 0;
    if (!dir)
        return result;
    {
        walk::Walk run(ORBETA_SOURCE_DIR, dir);
        walk::WalkBackend& b = *run.backend;
        // Pages are measured here: the drive's loop after them (the walk test
        // runs it) would only add the map's time to the floor and the walk alike.
        b.driveLoop = false;
        std::vector<const walk::Row*> once = b.rows;
        // Memory is read over pages: the row that waits a whole loop of the
        // drive for its page is left out of the repeated walk.
        if (passes > 1)
            once.erase(std::remove_if(once.begin(), once.end(),
                                      [](const walk::Row* r) { return r->route == walk::Route::Drive; }),
                       once.end());
        b.rows.clear();
        for (int p = 0; p < passes; ++p)
            b.rows.insert(b.rows.end(), once.begin(), once.end());
        b.afterRow = [&](size_t i) {
            // The library stand-in's call record is the test's instrument, not
            // the program's: it is emptied before memory is read.
            enginelib::Recorder& rec = run.app->engine.recorder;
            recorded += rec.calls.size() + rec.log.size();
            std::vector<std::string>().swap(rec.calls);
            std::vector<std::string>().swap(rec.log);
            const long kb = ResidentKb(), heap = HeapKb();
            if (i == 0)
                result.rssFirst = kb, result.heapFirst = heap;
            if (i + 1 == once.size())
                result.rssFirstPass = kb, result.heapFirstPass = heap, result.firstPassMs = b.Now();
            if ((i + 1) % once.size() == 0)
                result.heapPass.push_back(heap), result.rssPass.push_back(kb);
            if (std::getenv("ORBETA_WALK_VERBOSE") && i >= once.size())
                std::fprintf(stderr, "walk: %s heap %+ld KB\n", walk::Describe(*b.rows[i]).c_str(),
                             heap - result.heapLast);
            result.rssLast = kb, result.heapLast = heap, result.lastMs = b.Now();
            result.imagesLast = (long)(TPDAUIEngineImageCache::Shared().GetMemoryUsed() / 1024);
            result.framesLast = (long)(TPDAUIEngineStyleBackground::KeptFrameBytes() / 1024);
        };
        const auto start = std::chrono::steady_clock::now();
        result.ok = run.Run(20 * 60 * 1000) && b.failures.empty() && b.quitConfirmed;
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.pages = b.rows.size();
        if (std::getenv("ORBETA_WALK_VERBOSE"))
            std::fprintf(stderr, "walk: %zu calls and log lines recorded\n", recorded);
        for (const std::string& f : b.failures)
            std::fprintf(stderr, "walk: %s\n", f.c_str());
    }
    std::filesystem::remove_all(dir);
    return result;
}

double floorSeconds = -1;

void BM_StartAndQuitFloor(benchmark::State& state)
{
    for (auto _ : state) {
        const Result r = WalkOnce(0);
        if (!r.ok)
            state.SkipWithError("the program did not start and quit");
        floorSeconds = r.seconds;
        state.SetIterationTime(r.seconds);
    }
}
BENCHMARK(BM_StartAndQuitFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WalkEveryPage(benchmark::State& state)
{
    if (floorSeconds < 0)
        floorSeconds = WalkOnce(0).seconds;  // the floor, when run alone
    for (auto _ : state) {
        const Result r = WalkOnce(1);
        if (!r.ok)
            state.SkipWithError("the walk failed (run test_app --gtest_filter=ProgramWalk.*)");
        state.SetIterationTime(r.seconds);
        state.counters["pages"] = (double)r.pages;
        const double above = floorSeconds >= 0 ? r.seconds - floorSeconds : r.seconds;
        state.counters["ms_per_page"] = r.pages ? 1000.0 * above / (double)r.pages : 0;
        state.counters["rss_first_kb"] = (double)r.rssFirst;
        state.counters["rss_last_kb"] = (double)r.rssLast;
        state.counters["rss_growth"] = r.rssFirst ? (double)r.rssLast / (double)r.rssFirst : 0;
        state.counters["heap_first_kb"] = (double)r.heapFirst;
        state.counters["heap_last_kb"] = (double)r.heapLast;
        state.counters["images_kb"] = (double)r.imagesLast;
        state.counters["frames_kb"] = (double)r.framesLast;
    }
}
BENCHMARK(BM_WalkEveryPage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Every page walked twice in one run: what the second pass adds is growth per
// page; what the first pass adds over the first page includes what the program
// keeps once loaded (each page's skin page, pictures and fonts).
void BM_WalkEveryPageTwice(benchmark::State& state)
{
    for (auto _ : state) {
        const Result r = WalkOnce(2);
        if (!r.ok)
            state.SkipWithError("the walk failed (run test_app --gtest_filter=ProgramWalk.*)");
        state.SetIterationTime(r.seconds);
        state.counters["pages"] = (double)r.pages;
        state.counters["rss_first_kb"] = (double)r.rssFirst;
        state.counters["rss_pass1_kb"] = (double)r.rssFirstPass;
        state.counters["rss_pass2_kb"] = (double)r.rssLast;
        state.counters["pass2_growth"] = r.rssFirstPass ? (double)r.rssLast / (double)r.rssFirstPass : 0;
        state.counters["heap_first_kb"] = (double)r.heapFirst;
        state.counters["heap_pass1_kb"] = (double)r.heapFirstPass;
        state.counters["heap_pass2_kb"] = (double)r.heapLast;
        state.counters["pass1_end_s"] = r.firstPassMs / 1000.0;
        state.counters["pass2_end_s"] = r.lastMs / 1000.0;
    }
}
BENCHMARK(BM_WalkEveryPageTwice)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Every page walked five times in one run. The walk itself changes the theme
// (day and night, "outdoor") and the skin, which drop the images nobody holds:
// the end of the first pass falls just after such a drop, so pass2_growth above
// is no growth per page. What a pass keeps per page shows here as the last
// pass over the one before (steady_growth, heap_steady_kb), once every theme
// the walk visits has been met.
void BM_WalkEveryPageFiveTimes(benchmark::State& state)
{
    constexpr int kPasses = 5;
    for (auto _ : state) {
        const Result r = WalkOnce(kPasses);
        if (!r.ok || r.heapPass.size() != size_t(kPasses)) {
            state.SkipWithError("the walk failed (run test_app --gtest_filter=ProgramWalk.*)");
            continue;
        }
        state.SetIterationTime(r.seconds);
        state.counters["pages"] = (double)r.pages;
        for (int p = 0; p < kPasses; ++p) {
            state.counters["heap_pass" + std::to_string(p + 1) + "_kb"] = (double)r.heapPass[p];
            state.counters["rss_pass" + std::to_string(p + 1) + "_kb"] = (double)r.rssPass[p];
        }
        const long rssBefore = r.rssPass[kPasses - 2], rssLast = r.rssPass[kPasses - 1];
        state.counters["steady_growth"] = rssBefore ? (double)rssLast / (double)rssBefore : 0;
        state.counters["heap_steady_kb"] = (double)(r.heapPass[kPasses - 1] - r.heapPass[kPasses - 2]);
    }
}
BENCHMARK(BM_WalkEveryPageFiveTimes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
