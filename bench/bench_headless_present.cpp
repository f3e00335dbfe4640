// The headless backend keeping a presented 800 x 480 frame: a frame where a
// small region changed (a clock's 120 x 24) and a whole new frame, beside the
// floor of copying just those pixels into a kept picture.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "wincore/headless/THeadlessBackend.h"

namespace {

constexpr int W = 800, H = 480;
constexpr RECT kClock{660, 8, 780, 32};

struct Source {
    Source()
    {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint32_t(i * 2654435761u);
    }
    // The region painted anew: a different picture each time.
    void Paint(const RECT& r, uint32_t seed)
    {
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                pixels[size_t(y) * W + size_t(x)] = seed * 31u + uint32_t(x ^ y);
    }
    TWinFrame Frame(const RECT* parts, int count) const
    {
        TWinFrame f;
        f.pixels = reinterpret_cast<const uint8_t*>(pixels.data());
        f.pitch = W * 4;
        f.width = W;
        f.height = H;
        f.parts = parts;
        f.partCount = count;
        f.area = count ? parts[0] : RECT{0, 0, 0, 0};
        return f;
    }
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(W) * H);
};

// Frames kept: range(0) (1 as a test keeping only the latest, 2 as the walk,
// 32 as the default).
void BM_HeadlessPresentClock(benchmark::State& state)
{
    Source src;
    THeadlessBackend backend(W, H);
    backend.SetFrameLimit(size_t(state.range(0)));
    // Timed once as many frames as kept were presented.
    const RECT whole{0, 0, W, H};
    for (int64_t i = 0; i < state.range(0); ++i)
        backend.Present(src.Frame(&whole, 1));
    uint32_t seed = 0;
    for (auto _ : state) {
        src.Paint(kClock, ++seed);
        backend.Present(src.Frame(&kClock, 1));
        benchmark::DoNotOptimize(backend.LastFrame());
    }
}
BENCHMARK(BM_HeadlessPresentClock)->Arg(1)->Arg(2)->Arg(32);

// The floor: the same painting, and the clock's rows copied into a kept picture.
void BM_CopyClockRows(benchmark::State& state)
{
    Source src;
    std::vector<uint32_t> kept(src.pixels);
    uint32_t seed = 0;
    for (auto _ : state) {
        src.Paint(kClock, ++seed);
        for (LONG y = kClock.top; y < kClock.bottom; ++y)
            std::memcpy(&kept[size_t(y) * W + size_t(kClock.left)], &src.pixels[size_t(y) * W + size_t(kClock.left)],
                        size_t(kClock.right - kClock.left) * 4);
        benchmark::DoNotOptimize(kept.data());
    }
}
BENCHMARK(BM_CopyClockRows);

// A whole new frame, kept as the walk keeps frames.
void BM_HeadlessPresentWhole(benchmark::State& state)
{
    Source src;
    THeadlessBackend backend(W, H);
    backend.SetFrameLimit(2);
    const RECT whole{0, 0, W, H};
    for (int i = 0; i < 2; ++i)
        backend.Present(src.Frame(&whole, 1));
    for (auto _ : state) {
        backend.Present(src.Frame(&whole, 1));
        benchmark::DoNotOptimize(backend.LastFrame());
    }
}
BENCHMARK(BM_HeadlessPresentWhole);

// The floor: the whole frame copied into a kept picture.
void BM_CopyWholeFrame(benchmark::State& state)
{
    Source src;
    std::vector<uint32_t> kept(src.pixels.size());
    for (auto _ : state) {
        std::memcpy(kept.data(), src.pixels.data(), kept.size() * 4);
        benchmark::DoNotOptimize(kept.data());
    }
}
BENCHMARK(BM_CopyWholeFrame);

} // namespace

BENCHMARK_MAIN();
