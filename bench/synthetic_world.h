#pragma once
// A made-up world for the geocoder's benchmarks: per unit of scale 10,000 cities
// in two countries (every tenth with two districts) and 20 streets per city, ten
// running east and ten north on a 100-m grid, each east street crossing two of
// the north ones; and 50,000 points of interest in those cities. Names come from
// syllables, so many share prefixes and some repeat, as real ones do. The same
// scale gives the same world.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "enginelib/nav/TGazetteer.h"
#include "enginelib/nav/TPOIDatabase.h"

namespace bench_world {

inline std::string Name(std::mt19937& rng, int syllables)
{
    static const char* const kSyllables[] = {
        "ka",  "lo",  "mi",  "ra",  "ten", "bor", "vel",  "sa",  "dun", "mar", "fen", "gal", "hol", "wick", "ston",
        "ford", "ley", "ton", "ham", "ash", "bel", "cor",  "dal", "ev",  "gor", "har", "ing", "jor", "kel",  "lin",
        "mor", "nor", "or",  "pen", "quin", "ros", "sel", "tor", "ul",  "vin", "wes", "yar", "zel"};
    const size_t n = sizeof kSyllables / sizeof kSyllables[0];
    std::string out;
    for (int i = 0; i < syllables; ++i)
        out += kSyllables[rng() % n];
    out[0] = (char)(out[0] - 'a' + 'A');
    return out;
}

// Where city c's square of 1 km starts (its streets' grid).
inline TGazetteer::Point CityCorner(int c) { return {(c % 1000) * 5000.0, (c / 1000) * 5000.0}; }

// Fills g (and builds it unless told not to).
inline void Fill(TGazetteer& g, int scale, bool build = true)
{
    static const char* const kCitySuffix[] = {"", "", "", "", "", "", " Bay", " Hill", " Cross", " Market"};
    static const char* const kStreetSuffix[] = {" Street", " Road", " Lane", " Avenue", " Way", " Close", " Row", " Grove"};
    std::mt19937 rng(20240504u);
    g.AddCountry({"Northland", "north.map"});
    g.AddCountry({"Southland", "south.map"});
    const int cities = 10000 * scale;
    for (int c = 0; c < cities; ++c) {
        TGazetteer::City city;
        city.country = c % 2;
        city.name = Name(rng, 2 + (int)(rng() % 2)) + kCitySuffix[rng() % 10];
        city.code = 1000 + c;
        city.region = c % 3 ? "East" : "West";
        city.postcode = "P-" + std::to_string(city.code);
        const double x0 = CityCorner(c).x, y0 = CityCorner(c).y;
        city.centre = {x0 + 500, y0 + 500};
        if (c % 10 == 0)
            city.districts = {"Centre", "Harbour"};
        const int cityIndex = g.AddCity(city);
        int first = -1;
        for (int s = 0; s < 20; ++s) {
            TGazetteer::Street street;
            street.city = cityIndex;
            street.country = city.country;
            street.name = Name(rng, 2) + kStreetSuffix[rng() % 8];
            const double k = (s % 10) * 100.0;
            if (s < 10)
                street.points = {{x0, y0 + k}, {x0 + 1000, y0 + k}};
            else
                street.points = {{x0 + k, y0}, {x0 + k, y0 + 1000}};
            street.numberLow = 1;
            street.numberHigh = 100;
            const int index = g.AddStreet(street);
            if (first < 0)
                first = index;
        }
        for (int h = 0; h < 10; ++h)
            for (int v : {h, (h + 1) % 10})
                g.AddCrossing(first + h, first + 10 + v, {x0 + v * 100.0, y0 + h * 100.0});
    }
    if (build)
        g.Build();
}

// 50,000 points of interest per unit of scale in the six demo categories, each in
// the square of a city of the same scale's world; one in ten bears one of 200
// chain names (many places to a name), one in 500 has no position. Fills db (and
// builds it unless told not to).
inline void FillPOIs(TPOIDatabase& db, int scale, bool build = true)
{
    static const char* const kSuffix[] = {" Fuel", " Parking", " Garage", " Restaurant", " Cafe", " Hotel"};
    std::mt19937 rng(20240505u);
    for (int id : TPOIDatabase::kDemoCategories)
        db.AddCategory(id);
    std::vector<std::string> chains;
    for (int i = 0; i < 200; ++i)
        chains.push_back(Name(rng, 2));
    const int cities = 10000 * scale;
    for (int i = 0; i < 50000 * scale; ++i) {
        TPOIDatabase::POI p;
        const int kind = (int)(rng() % 6);
        p.category = TPOIDatabase::kDemoCategories[kind];
        p.label = (rng() % 10 ? Name(rng, 2 + (int)(rng() % 2)) : chains[rng() % chains.size()]) + kSuffix[kind];
        p.detail = "Tel. 555-" + std::to_string(1000 + i % 9000);
        const TGazetteer::Point corner = CityCorner((int)(rng() % cities));
        p.at = {corner.x + rng() % 1000, corner.y + rng() % 1000};
        p.placed = rng() % 500 != 0;
        db.Add(p);
    }
    if (build)
        db.Build();
}

// The world at scale 1, made once for the program (pages' benchmarks search it).
inline const TGazetteer& WorldOnce()
{
    static TGazetteer* world = [] {
        auto* g = new TGazetteer();
        Fill(*g, 1);
        return g;
    }();
    return *world;
}

// Runs one step per iteration, timing each, and reports the 99th percentile
// ("p99_ms") and the slowest ("max_ms"): what a user feels of a key.
template <class Step>
void TimedSteps(benchmark::State& state, Step step)
{
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        step();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, (size_t)(ms.size() * 0.99))];
    state.counters["max_ms"] = ms.back();
}

// The scales every world benchmark runs at: 1x and 10x.
inline void Scales(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(10); }

// Times Build alone: each run fills a new T at the benchmark's scale untimed.
template <class T, class FillFn>
void TimeBuild(benchmark::State& state, FillFn fill)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<T> world(new T);
        fill(*world, (int)state.range(0), false);
        state.ResumeTiming();
        world->Build();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

} // namespace bench_world
