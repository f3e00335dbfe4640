// A keystroke in the address search page on the synthetic world (10,000 cities
// at scale 1), from the keyboard's key command through the geocoder's query,
// the new list and the keys it allows, to the whole frame painted into the back
// buffer. Beside it, in the same run, its floors: the same frame painted
// without a key, and the geocoder's query alone. Each reports its 99th
// percentile ("p99_ms"); a frame at 60 Hz has 16 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "app/TOrbetaApp.h"
#include "synthetic_world.h"
#include "enginelib/draw/TSystemFonts.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TGeoCode.h"
#include "pages/destinations/TPageMenuAddress.h"
#include "tests/support/QuietEngine.h"
#include "uiengine/controls/RegisterControls.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"
#include "wincore/fonts/TSystemFontsFreeType.h"

namespace {

class BenchApp : public TOrbetaApp {
public:
    void PlatformHook() override {}
};

// What a user types: a few letters of a name, then back to empty, again and
// again; keys the geocoder refuses are typed too, as fingers do.
const char kTyping[] = "KAL<<<MIRA<<<<TENBO<<<<<SA<<DUNMA<<<<<";

struct AddressBench {
    AddressBench() : previous(TSystemFonts::SetInstance(&fonts))
    {
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        engine.OnResize(0, 0, 800, 480);
        engine.skinsFolder = ORBETA_SOURCE_DIR "/skins";
        DString skin("default"), error;
        engine.LoadSkin(skin, "", "", "", error);
        app.engine.libraryFolder = ORBETA_SOURCE_DIR "/enginelib/nav/data";
        app.engine.gazetteer = &bench_world::WorldOnce();
        app.engine.Inicializa0();
        app.engine.config->recentCities.Clear();
        app.uiEngine = &engine;
        page = new TPageMenuAddress(&app, DString(), 0);
        engine.OpenPage(page);
        TPDAUIEngineCommand load(nullptr, "load");
        page->OnCommand(load);
        engine.Paint();
    }
    ~AddressBench()
    {
        engine.pages.RemoveAll();
        delete page;
        app.uiEngine = nullptr;
        TSystemFonts::SetInstance(previous);
    }
    void Key(int n)
    {
        const char c = kTyping[n % (sizeof kTyping - 1)];
        const std::string name = c == '<' ? std::string("back") : "key" + std::to_string((int)c);
        TPDAUIEngineCommand key(nullptr, name.c_str());
        page->OnCommand(key);
    }
    TSystemFontsFreeType fonts;
    TSystemFonts* previous;
    QuietEngine engine;
    BenchApp app;
    TPageMenuAddress* page = nullptr;
};

void BM_AddressKeystrokeToFrame(benchmark::State& state)
{
    AddressBench bench;
    int n = 0, rows = 0;
    bench_world::TimedSteps(state, [&] {
        bench.Key(n++);
        bench.engine.Paint();
        rows += bench.page->ltbResult->items.Count();
    });
    // The keys typed do find cities: rows shown per keystroke, on average.
    state.counters["rows"] = n ? (double)rows / n : 0;
}
BENCHMARK(BM_AddressKeystrokeToFrame)->Unit(benchmark::kMillisecond);

void BM_AddressFrameAlone(benchmark::State& state)
{
    AddressBench bench;
    bench.Key(0);
    bench.Key(1);
    bench_world::TimedSteps(state, [&] { bench.engine.Paint(); });
}
BENCHMARK(BM_AddressFrameAlone)->Unit(benchmark::kMillisecond);

void BM_AddressQueryAlone(benchmark::State& state)
{
    AddressBench bench;
    const char* prefixes[] = {"K", "KA", "KAL", "M", "MI", "MIR", "MIRA", "T", "TE", "TEN"};
    int n = 0;
    bench_world::TimedSteps(state, [&] {
        TGeoCode query;
        query.kind = TGeoCode::KindAddress;
        query.city = prefixes[n++ % 10];
        VectorP<TGeoCode> found(10, 10, true);
        DString valid;
        benchmark::DoNotOptimize(bench.app.engine.Geocode_a_Coords(query, found, 0, 10, valid));
    });
}
BENCHMARK(BM_AddressQueryAlone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
