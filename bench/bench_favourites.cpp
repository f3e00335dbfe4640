// A key typed into the favourites manager's filter with 10,000 favourites (and
// 2,500 and 40,000, to show the cost grows with them in step) on the synthetic
// world (scale 1): from the text box's key through the page's refill to the
// new list and count; and the same key with the frame painted. Beside them, in
// the same run, the floor: a case-insensitive scan of the same names for the
// same filter texts. Each reports its 99th percentile ("p99_ms") and slowest
// key ("max_ms") beside the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "app/TOrbetaApp.h"
#include "synthetic_world.h"
#include "enginelib/draw/TSystemFonts.h"
#include "enginelib/nav/TDemoRoute.h"
#include "enginelib/nav/TDestinations.h"
#include "enginelib/nav/TListaGeoCodes.h"
#include "enginelib/nav/TNavSimulation.h"
#include "pages/destinations/TPageMenuMyDestinations.h"
#include "tests/support/QuietEngine.h"
#include "uiengine/controls/RegisterControls.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"
#include "wincore/fonts/TSystemFontsFreeType.h"

namespace {

class BenchApp : public TOrbetaApp {
public:
    void PlatformHook() override {}
};

// The favourites a long-time user gathers: Home, addresses kept with their
// city and street, places picked on the map with a label and no city, a few
// without a position; spread over the world's cities, on streets and between.
void FillFavourites(TListaGeoCodes& list, std::vector<std::string>& names, int count)
{
    std::mt19937 rng(20240611u);
    list.RemoveAll();
    names.clear();
    for (int i = 0; i < count; ++i) {
        TGeoCode g;
        const int kind = (int)(rng() % 10);
        g.kind = i == 0 ? TGeoCode::KindHome : kind < 7 ? TGeoCode::KindAddress : TGeoCode::KindPicked;
        g.name = bench_world::Name(rng, 2 + (int)(rng() % 2)).c_str();
        if (kind < 7) {
            g.city = bench_world::Name(rng, 2).c_str();
            g.street = (bench_world::Name(rng, 2) + " Street").c_str();
            g.houseNumber = (int)(rng() % 120);
        } else {
            g.label = (bench_world::Name(rng, 2) + " view").c_str();
        }
        if (rng() % 50) {
            const TGazetteer::Point corner = bench_world::CityCorner((int)(rng() % 10000));
            // Every other one on a street of the city's grid, the rest anywhere.
            const double x = corner.x + (rng() % 2 ? (rng() % 10) * 100.0 : rng() % 1000);
            const double y = corner.y + rng() % 1000;
            double lat, lon;
            TDemoRoute::ToLatLon({x, y}, lat, lon);
            g.coordinates = TPuntoCoord(lat, lon);
        }
        names.push_back(g.name.c_str());
        list.Add(new TGeoCode(g));
    }
}

// What a user types into the filter: a few letters, then back to empty.
const char kTyping[] = "KA<<MI<<TEN<<<BOR<<<S<DUN<<<WI<<";

struct FavouritesBench {
    explicit FavouritesBench(int count) : previous(TSystemFonts::SetInstance(&fonts))
    {
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        engine.OnResize(0, 0, 800, 480);
        engine.skinsFolder = ORBETA_SOURCE_DIR "/skins";
        DString skin("default"), error;
        engine.LoadSkin(skin, "", "", "", error);
        app.engine.dataFolder = "";  // in memory: nothing written
        app.engine.libraryFolder = ORBETA_SOURCE_DIR "/enginelib/nav/data";
        app.engine.gazetteer = &bench_world::WorldOnce();
        app.engine.Inicializa0();
        if (app.engine.simulation)
            app.engine.simulation->SetTime(12);  // a fix: the first leg from the car
        FillFavourites(app.engine.Destinations().favourites, names, count);
        app.uiEngine = &engine;
        page = new TPageMenuMyDestinationsManager(&app, 0);
        engine.OpenPage(page);
        engine.Paint();
    }
    ~FavouritesBench()
    {
        engine.pages.RemoveAll();
        delete page;
        app.uiEngine = nullptr;
        TSystemFonts::SetInstance(previous);
    }
    // The n-th key of the typing, through the text box as the keyboard gives it.
    void Key(int n)
    {
        const char c = kTyping[n % (sizeof kTyping - 1)];
        unsigned char handled = 0, consumed = 0;
        if (c == '<')
            page->txtFilter->OnKeyDown(8 /* back */, &handled, &consumed);
        else
            page->txtFilter->OnKeyPress(c, &handled, &consumed, 0);
    }
    TSystemFontsFreeType fonts;
    TSystemFonts* previous;
    QuietEngine engine;
    BenchApp app;
    std::vector<std::string> names;
    TPageMenuMyDestinationsManager* page = nullptr;
};

void BM_FavouritesFilterKey(benchmark::State& state)
{
    FavouritesBench bench((int)state.range(0));
    int n = 0;
    long rows = 0;
    bench_world::TimedSteps(state, [&] {
        bench.Key(n++);
        rows += bench.page->lstItems->items.Count();
    });
    state.counters["rows"] = n ? (double)rows / n : 0;
}
BENCHMARK(BM_FavouritesFilterKey)->Arg(10000)->Arg(2500)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_FavouritesFilterKeyToFrame(benchmark::State& state)
{
    FavouritesBench bench((int)state.range(0));
    int n = 0;
    bench_world::TimedSteps(state, [&] {
        bench.Key(n++);
        bench.engine.Paint();
    });
}
BENCHMARK(BM_FavouritesFilterKeyToFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

// The floor: the filter texts the keys make, each looked for in every name,
// case ignored.
void BM_FavouritesNameScanFloor(benchmark::State& state)
{
    std::vector<std::string> names;
    TListaGeoCodes list;
    FillFavourites(list, names, (int)state.range(0));
    std::vector<std::string> filters;
    std::string text;
    for (const char* c = kTyping; *c; ++c) {
        if (*c == '<')
            text.pop_back();
        else
            text += *c;
        filters.push_back(text);
    }
    auto same = [](char a, char b) { return std::toupper((unsigned char)a) == std::toupper((unsigned char)b); };
    int n = 0;
    long rows = 0;
    bench_world::TimedSteps(state, [&] {
        const std::string& f = filters[n++ % filters.size()];
        int found = 0;
        for (const std::string& name : names)
            found += f.empty() || std::search(name.begin(), name.end(), f.begin(), f.end(), same) != name.end();
        benchmark::DoNotOptimize(found);
        rows += found;
    });
    state.counters["rows"] = n ? (double)rows / n : 0;
}
BENCHMARK(BM_FavouritesNameScanFloor)->Arg(10000)->Arg(2500)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
