// The key assignment page's rows rebuilt for a key map of 60 editable keys,
// each row a combo of every command a key may run (about 60 x 150 entries,
// each with the library's name and repeat flag), beside the page's frame
// painted alone.
#include <benchmark/benchmark.h>

#include "app/TOrbetaApp.h"
#include "enginelib/draw/TSystemFonts.h"
#include "pages/settings/TPageKeysSelector.h"
#include "tests/support/QuietEngine.h"
#include "uiengine/controls/RegisterControls.h"
#include "uiengine/core/TPDAUIEngineKeysManager.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"
#include "wincore/fonts/TSystemFontsFreeType.h"

namespace {

class BenchApp : public TOrbetaApp {
public:
    void PlatformHook() override {}
};

struct KeysBench {
    // Members are built in declaration order, so fonts exists before its address is installed as
    // the font instance; the previous instance is kept for the destructor to put back.
    KeysBench() : previous(TSystemFonts::SetInstance(&fonts))
    {
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        engine.OnResize(0, 0, 800, 480);
        engine.skinsFolder = ORBETA_SOURCE_DIR "/skins";
        DString skin("default"), error;
        engine.LoadSkin(skin, "", "", "", error);
        app.engine.libraryFolder = ORBETA_SOURCE_DIR "/enginelib/nav/data";
        app.engine.Inicializa0();
        app.uiEngine = &engine;
        TPDAUIEngineKeysManager& keys = engine.keysManager;
        // Clearing first leaves the map with exactly the 60 definitions below.
        keys.definitions.RemoveAll();
        for (int i = 0; i < 60; ++i) {
            TPDAUIEngineKeysManager::TKeyDefinition d;
            // The codes cycle through 12 values, so each appears five times; for example, i = 13
            // gives 0x71.
            d.key = 0x70 + i % 12;
            // Only i = 0, 5, 10 and so on use Pressed, which is 12 of the 60.
            d.when = i % 5 == 0 ? TPDAUIEngineKeysManager::Pressed : TPDAUIEngineKeysManager::Press;
            d.editable = true;
            d.title = "F";
            d.command = "LumorEngCommand:129";
            keys.definitions.Add(d);
        }
        page = new TPageKeysSelector(&app);
        // Opening and painting once lays out the page before any timing starts.
        engine.OpenPage(page);
        engine.Paint();
    }
    ~KeysBench()
    {
        // The engine's page list is emptied before the page is deleted, so it keeps no pointer to
        // freed memory.
        engine.pages.RemoveAll();
        delete page;
        app.uiEngine = nullptr;
        TSystemFonts::SetInstance(previous);
    }
    TSystemFontsFreeType fonts;
    TSystemFonts* previous;
    QuietEngine engine;
    BenchApp app;
    TPageKeysSelector* page = nullptr;
};

void BM_KeysSelectorBuildRows(benchmark::State& state)
{
    KeysBench bench;
    for (auto _ : state)
        bench.page->BuildRows();
    // These counters read the state left by the last BuildRows call.
    state.counters["rows"] = (double)bench.page->rows.size();
    state.counters["entries"] = (double)bench.page->available.Count();
}
BENCHMARK(BM_KeysSelectorBuildRows)->Unit(benchmark::kMillisecond);

void BM_KeysSelectorFrameAlone(benchmark::State& state)
{
    KeysBench bench;
    // Only the paint repeats; the rows stay as the constructor built them.
    for (auto _ : state)
        bench.engine.Paint();
}
BENCHMARK(BM_KeysSelectorFrameAlone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
