// The data tree asks an element for its children each time it opens or
// refreshes a level: a data root of 20,000 elements (scale 1) and ten times that
// (scale 10), for the plain query the tree sends, a sorted one, and the whole
// tree's checked elements. Beside them runs their floor: handing the same
// pointers from a std::vector into the caller's vector, the least any query
// must do.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "synthetic_data.h"

namespace {

TCarpetaGPS& Get(int scale)
{
    static std::map<int, std::unique_ptr<TCarpetaGPS>> roots;
    std::unique_ptr<TCarpetaGPS>& r = roots[scale];
    if (!r)
        r = bench_data::Root(scale);
    return *r;
}

void Scales(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(10); }

void Query(benchmark::State& state, const TOpcionesHijos& options)
{
    const TCarpetaGPS& root = Get((int)state.range(0));
    size_t found = 0;
    for (auto _ : state) {
        VectorP<TElementoGPS> out(10, 10, false);
        root.Hijos(out, options);
        found = (size_t)out.Count();
        benchmark::DoNotOptimize(out.Count());
    }
    state.counters["children"] = (double)found;
    state.SetItemsProcessed(state.iterations() * (int64_t)root.NumHijos());
}

// What the data tree passes when it expands a level.
void BM_ChildrenOfRoot(benchmark::State& state)
{
    Query(state, TOpcionesHijos(false, false, false, true, false, false, true, false));
}
BENCHMARK(BM_ChildrenOfRoot)->Apply(Scales)->Unit(benchmark::kMicrosecond);

void BM_ChildrenOfRootFloor(benchmark::State& state)
{
    const TCarpetaGPS& root = Get((int)state.range(0));
    std::vector<TElementoGPS*> held;
    root.HijosDirectos(held, false);
    for (auto _ : state) {
        VectorP<TElementoGPS> out(10, 10, false);
        for (TElementoGPS* e : held)
            out.Add(e);
        benchmark::DoNotOptimize(out.Count());
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)held.size());
}
BENCHMARK(BM_ChildrenOfRootFloor)->Apply(Scales)->Unit(benchmark::kMicrosecond);

void BM_ChildrenSorted(benchmark::State& state)
{
    Query(state, TOpcionesHijos(false, false, false, true, true));
}
BENCHMARK(BM_ChildrenSorted)->Apply(Scales)->Unit(benchmark::kMicrosecond);

// Every checked element under the root, at every level.
void BM_CheckedEveryLevel(benchmark::State& state)
{
    Query(state, TOpcionesHijos(true, false, true, true));
}
BENCHMARK(BM_CheckedEveryLevel)->Apply(Scales)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
