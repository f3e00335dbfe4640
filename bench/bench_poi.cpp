// Points of interest on a made-up world of 50,000 (scale 1) and 500,000 (scale
// 10): the 100 nearest of a category around a point, as the page near a
// reference asks them, beside their floor without an index, std::nth_element
// over the distances to every place of the category computed beforehand; and the
// name search's prefix query beside std::lower_bound over the same sorted names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TPOIDatabase.h"
#include "synthetic_world.h"

namespace {

const size_t kNearest = 100;

struct World {
    TPOIDatabase db;
    struct Query {
        int category;
        TPOIDatabase::Point at;
    };
    std::vector<Query> queries;
    // Per query, the distances to every placed point of its category (the floor's input).
    std::vector<std::vector<float>> distances;
    // Prefixes of 1 to 4 characters of sampled names, and every distinct name key sorted.
    std::vector<std::string> prefixes;
    std::vector<std::string> keys;
};

World& Get(int scale)
{
    static std::map<int, std::unique_ptr<World>> worlds;
    std::unique_ptr<World>& w = worlds[scale];
    if (w)
        return *w;
    w.reset(new World);
    bench_world::FillPOIs(w->db, scale);
    std::mt19937 rng(11);
    const auto& pois = w->db.POIs();
    for (int q = 0; q < 64; ++q) {
        const int category = TPOIDatabase::kDemoCategories[q % 6];
        const TGazetteer::Point corner = bench_world::CityCorner((int)(rng() % (10000 * scale)));
        const TPOIDatabase::Point at{corner.x + rng() % 1000, corner.y + rng() % 1000};
        w->queries.push_back({category, at});
        std::vector<float> d;
        for (const TPOIDatabase::POI& p : pois)
            if (p.category == category && p.placed)
                d.push_back((float)std::hypot(p.at.x - at.x, p.at.y - at.y));
        w->distances.push_back(std::move(d));
    }
    const TPrefixIndex::Range all = w->db.FindNames(0, "", nullptr);
    for (uint32_t e = all.lo; e < all.hi; ++e)
        w->keys.push_back(std::string(w->db.NameKey(e)));
    for (size_t i = 0; i < w->keys.size(); i += w->keys.size() / 512)
        for (size_t n = 1; n <= 4; ++n)
            w->prefixes.push_back(w->keys[i].substr(0, n));
    return *w;
}

using bench_world::Scales;

void BM_BuildPOIs(benchmark::State& state) { bench_world::TimeBuild<TPOIDatabase>(state, bench_world::FillPOIs); }
BENCHMARK(BM_BuildPOIs)->Apply(Scales)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NearestPOIs(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    std::vector<TPOIDatabase::Hit> hits;
    size_t i = 0;
    for (auto _ : state) {
        const World::Query& q = w.queries[i++ % w.queries.size()];
        w.db.Nearest(q.category, q.at, kNearest, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_NearestPOIs)->Apply(Scales);

void BM_NearestPOIsFloor(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    std::vector<float> scratch;
    size_t i = 0;
    for (auto _ : state) {
        const std::vector<float>& d = w.distances[i++ % w.distances.size()];
        scratch.assign(d.begin(), d.end());
        std::nth_element(scratch.begin(), scratch.begin() + kNearest, scratch.end());
        std::sort(scratch.begin(), scratch.begin() + kNearest);
        benchmark::DoNotOptimize(scratch.data());
    }
}
BENCHMARK(BM_NearestPOIsFloor)->Apply(Scales);

// The whole call the page makes: the 100 places as records.
void BM_ProximityPOIS(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    TLumorGPSEngineInterface f;
    f.poiDatabase = &w.db;
    DString source("demo.poi");
    VectorP<TElementoGPS> elements(10, 10, false);
    Vector<TGeoCode> places;
    size_t i = 0;
    for (auto _ : state) {
        const World::Query& q = w.queries[i++ % w.queries.size()];
        TGeoCode ref;
        double lat, lon;
        TDemoRoute::ToLatLon(q.at, lat, lon);
        ref.coordinates = TPuntoCoord(lat, lon);
        benchmark::DoNotOptimize(f.GetProximityPOIS(4, q.category, 2, ref, source, elements, places));
    }
}
BENCHMARK(BM_ProximityPOIS)->Apply(Scales);

void BM_POINamePrefix(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    std::string next;
    size_t i = 0;
    for (auto _ : state) {
        next.clear();
        benchmark::DoNotOptimize(w.db.FindNames(0, w.prefixes[i++ % w.prefixes.size()], &next));
        benchmark::DoNotOptimize(next.data());
    }
}
BENCHMARK(BM_POINamePrefix)->Apply(Scales);

void BM_POINamePrefixFloor(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            std::lower_bound(w.keys.begin(), w.keys.end(), w.prefixes[i++ % w.prefixes.size()]));
}
BENCHMARK(BM_POINamePrefixFloor)->Apply(Scales);

// The name page's whole search: ten name records and the characters that may follow.
void BM_GeocodePOINames(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    TLumorGPSEngineInterface f;
    f.poiDatabase = &w.db;
    VectorP<TGeoCode> found;
    DString valid;
    size_t i = 0;
    for (auto _ : state) {
        TGeoCode query;
        query.label = w.prefixes[i++ % w.prefixes.size()].c_str();
        query.sourceName = "demo.poi";
        benchmark::DoNotOptimize(f.Geocode_a_Coords(query, found, 0, 10, valid));
    }
}
BENCHMARK(BM_GeocodePOINames)->Apply(Scales);

} // namespace

BENCHMARK_MAIN();
