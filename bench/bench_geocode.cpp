// The geocoder on a made-up world of 10,000 cities and 200,000 streets (scale 1)
// and ten times that (scale 10): every key typed on the address page is one
// prefix query with the characters that may follow. Beside each lookup runs its
// floor, std::lower_bound over the same sorted names, which finds where the
// names start and nothing more.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "synthetic_world.h"

namespace {

// Holds one generated gazetteer together with the queries and sorted key lists that every
// benchmark at a given scale reads; only Get builds it, and nothing changes it afterwards.
struct World {
    TGazetteer g;
    // Prefixes of 1 to 4 characters of sampled names, as keys.
    struct CityQuery {
        int country;
        std::string prefix;
    };
    struct StreetQuery {
        int city;
        std::string prefix;
        std::string street;  // the whole name, for crossings and positions
    };
    // Four entries per sampled city, in prefix lengths 1, 2, 3 and 4, and the same for street
    // queries.
    std::vector<CityQuery> cityQueries;
    std::vector<StreetQuery> streetQueries;
    // The floors' sorted names: the city rows of each country; all streets by
    // (city, name) with each city's range.
    std::vector<std::string> cityKeys[2];
    std::vector<std::string> streetKeys;
    // Indexed by city: the half-open range [first, second) of that city's names in streetKeys.
    std::vector<std::pair<uint32_t, uint32_t>> cityStreets;
};

// Builds each scale's World on first request and keeps it in a static map until exit, so later
// benchmarks at that scale reuse it and only the first one pays for building it. The unique_ptr
// keeps the World at a fixed address, so references handed out stay valid when the map grows.
World& Get(int scale)
{
    static std::map<int, std::unique_ptr<World>> worlds;
    std::unique_ptr<World>& w = worlds[scale];
    if (w)
        return *w;
    w.reset(new World);
    bench_world::Fill(w->g, scale);
    const auto& cities = w->g.Cities();
    const auto& streets = w->g.Streets();
    // A city gets one key per district, or one key if it has no districts, so the floor searches
    // the same rows that a city lookup sees.
    for (const TGazetteer::City& c : cities)
        for (size_t d = 0; d < std::max<size_t>(1, c.districts.size()); ++d)
            w->cityKeys[c.country].push_back(TGazetteer::Key(c.name));
    for (auto& keys : w->cityKeys)
        std::sort(keys.begin(), keys.end());
    // byCity is sized by the number of cities and indexed by Street::city, so every street's city
    // must be below that count.
    std::vector<std::vector<std::string>> byCity(cities.size());
    for (const TGazetteer::Street& s : streets)
        byCity[s.city].push_back(TGazetteer::Key(s.name));
    // Cities are appended in index order and each is sorted first, so streetKeys is sorted within
    // each city's range and cityStreets[k] belongs to city k.
    for (auto& names : byCity) {
        std::sort(names.begin(), names.end());
        const uint32_t lo = (uint32_t)w->streetKeys.size();
        w->streetKeys.insert(w->streetKeys.end(), names.begin(), names.end());
        w->cityStreets.push_back({lo, (uint32_t)w->streetKeys.size()});
    }
    // Samples about 512 cities: at scale 1, 10000 / 512 = 19, so cities 0, 19, 38 ... 9994 give
    // 527 samples.
    const size_t step = cities.size() / 512;
    for (size_t c = 0; c < cities.size(); c += step) {
        const std::string city = TGazetteer::Key(cities[c].name);
        // Picks one index from c * 20 to c * 20 + 19; for c = 19 that is 380 + 19 = 399.
        const int s = (int)(c * 20 + c % 20);
        const std::string street = TGazetteer::Key(streets[s].name);
        // substr stops at the end of a name, so a name shorter than n gives a prefix shorter than
        // n.
        for (size_t n = 1; n <= 4; ++n) {
            w->cityQueries.push_back({cities[c].country, city.substr(0, n)});
            w->streetQueries.push_back({(int)c, street.substr(0, n), streets[s].name});
        }
    }
    return *w;
}

using bench_world::Scales;

void BM_BuildWorld(benchmark::State& state) { bench_world::TimeBuild<TGazetteer>(state, bench_world::Fill); }
BENCHMARK(BM_BuildWorld)->Apply(Scales)->Unit(benchmark::kMillisecond)->Iterations(2);

// Runs one query per iteration, going round the list.
template <class Query, class Fn>
void EachQuery(benchmark::State& state, const std::vector<Query>& queries, Fn run)
{
    // The counter runs on across iterations and the modulo wraps it, so a long run goes round the
    // query list many times.
    size_t i = 0;
    for (auto _ : state) {
        run(queries[i % queries.size()], i);
        ++i;
    }
}

void BM_CityPrefix(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    std::string next;
    EachQuery(state, w.cityQueries, [&](const World::CityQuery& q, size_t) {
        // next receives the characters that may follow the prefix; it is cleared so that each
        // query starts with empty output.
        next.clear();
        benchmark::DoNotOptimize(w.g.FindCities(q.country, q.prefix, &next));
        benchmark::DoNotOptimize(next.data());
    });
}
BENCHMARK(BM_CityPrefix)->Apply(Scales);

void BM_CityPrefixFloor(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    EachQuery(state, w.cityQueries, [&](const World::CityQuery& q, size_t) {
        const std::vector<std::string>& keys = w.cityKeys[q.country];
        // Only finds where names with this prefix would start, with no scan and no list of next
        // characters.
        benchmark::DoNotOptimize(std::lower_bound(keys.begin(), keys.end(), q.prefix));
    });
}
BENCHMARK(BM_CityPrefixFloor)->Apply(Scales);

void BM_StreetPrefix(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    std::string next;
    EachQuery(state, w.streetQueries, [&](const World::StreetQuery& q, size_t) {
        next.clear();
        benchmark::DoNotOptimize(w.g.FindStreets(q.city, q.prefix, &next));
        benchmark::DoNotOptimize(next.data());
    });
}
BENCHMARK(BM_StreetPrefix)->Apply(Scales);

void BM_StreetPrefixFloor(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    EachQuery(state, w.streetQueries, [&](const World::StreetQuery& q, size_t) {
        // Limits the search to this city's slice of streetKeys, as FindStreets is limited by
        // q.city.
        const auto range = w.cityStreets[q.city];
        benchmark::DoNotOptimize(
            std::lower_bound(w.streetKeys.begin() + range.first, w.streetKeys.begin() + range.second, q.prefix));
    });
}
BENCHMARK(BM_StreetPrefixFloor)->Apply(Scales);

// The whole geocoder call as the address page makes it, ten rows and all.
struct Facade {
    // Keeps a pointer to the World's gazetteer, which is why World must outlive the Facade.
    explicit Facade(const World& w) { f.gazetteer = &w.g; }
    TLumorGPSEngineInterface f;
    VectorP<TGeoCode> found;
    DString valid;
};

void BM_GeocodeCities(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    Facade lib(w);
    EachQuery(state, w.cityQueries, [&](const World::CityQuery& q, size_t) {
        TGeoCode query;
        query.kind = TGeoCode::KindAddress;
        // Maps the country index 0 or 1 to the name the generated world gives it.
        query.country = q.country ? "Southland" : "Northland";
        query.city = q.prefix.c_str();
        // The found list and the valid string are reused across calls.
        benchmark::DoNotOptimize(lib.f.Geocode_a_Coords(query, lib.found, 0, 10, lib.valid));
    });
}
BENCHMARK(BM_GeocodeCities)->Apply(Scales);

void BM_GeocodeStreets(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    Facade lib(w);
    EachQuery(state, w.streetQueries, [&](const World::StreetQuery& q, size_t) {
        TGeoCode query;
        query.cityCode = w.g.Cities()[q.city].code;
        query.city = w.g.Cities()[q.city].name.c_str();
        query.street = q.prefix.c_str();
        benchmark::DoNotOptimize(lib.f.Geocode_a_Coords(query, lib.found, 0, 10, lib.valid));
    });
}
BENCHMARK(BM_GeocodeStreets)->Apply(Scales);

void BM_GeocodeCrossings(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    Facade lib(w);
    EachQuery(state, w.streetQueries, [&](const World::StreetQuery& q, size_t) {
        TGeoCode query;
        query.cityCode = w.g.Cities()[q.city].code;
        query.street = q.street.c_str();
        query.crossStreet = "*";
        benchmark::DoNotOptimize(lib.f.Geocode_a_Coords(query, lib.found, 0, 10, lib.valid));
    });
}
BENCHMARK(BM_GeocodeCrossings)->Apply(Scales);

void BM_PositionOfAnAddress(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    Facade lib(w);
    EachQuery(state, w.streetQueries, [&](const World::StreetQuery& q, size_t i) {
        TGeoCode place;
        place.cityCode = w.g.Cities()[q.city].code;
        place.street = q.street.c_str();
        // House numbers cycle from 1 to 100 with the iteration count.
        place.houseNumber = (int)(i % 100) + 1;
        benchmark::DoNotOptimize(lib.f.ReCalcula_Coord_Geocode(place));
    });
}
BENCHMARK(BM_PositionOfAnAddress)->Apply(Scales);

// The place at a position, as a tap on the map or a row of the points of
// interest's details asks it: on a street, and between towns.
void BM_PlaceAtAPosition(benchmark::State& state)
{
    const World& w = Get((int)state.range(0));
    Facade lib(w);
    // All positions are built before timing: two per street query, one 330 by 310 from the city's
    // corner and one 2500 by 2500 from it, converted to latitude and longitude.
    std::vector<TPuntoCoord> positions;
    for (const World::StreetQuery& q : w.streetQueries) {
        const TGazetteer::Point corner = bench_world::CityCorner(q.city);
        for (const TGazetteer::Point p : {TGazetteer::Point{corner.x + 330, corner.y + 310},
                                           TGazetteer::Point{corner.x + 2500, corner.y + 2500}}) {
            double lat, lon;
            TDemoRoute::ToLatLon(p, lat, lon);
            positions.push_back(TPuntoCoord(lat, lon));
        }
    }
    size_t i = 0;
    TGeoCode place;
    // The same TGeoCode is reused for every call, and i wraps over the positions as in EachQuery.
    for (auto _ : state)
        benchmark::DoNotOptimize(lib.f.Coords_a_Geocode(positions[i++ % positions.size()], place));
}
BENCHMARK(BM_PlaceAtAPosition)->Apply(Scales);

} // namespace

BENCHMARK_MAIN();
