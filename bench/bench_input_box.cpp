// A keystroke in the text input page, from the keyboard's key command to the
// whole frame painted into the back buffer (what the window then presents),
// beside the same frame painted without a key: the key's own cost is the
// difference. A frame at 60 Hz has 16 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "app/TOrbetaApp.h"
#include "enginelib/draw/TSystemFonts.h"
#include "pages/dialogs/TPageInputBox.h"
#include "tests/support/QuietEngine.h"
#include "uiengine/controls/RegisterControls.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"
#include "wincore/fonts/TSystemFontsFreeType.h"

namespace {

class BenchApp : public TOrbetaApp {
public:
    void PlatformHook() override {}
};

struct InputBench {
    InputBench() : previous(TSystemFonts::SetInstance(&fonts))
    {
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        engine.OnResize(0, 0, 800, 480);
        engine.skinsFolder = ORBETA_SOURCE_DIR "/skins";
        DString skin("default"), error;
        engine.LoadSkin(skin, "", "", "", error);
        app.engine.libraryFolder = ORBETA_SOURCE_DIR "/enginelib/nav/data";
        app.engine.Inicializa0();
        app.uiEngine = &engine;
        page = new TPageInputBox(&app, "Street", "", "Main Street", nullptr, 0, false, false);
        engine.OpenPage(page);
        TPDAUIEngineCommand load(nullptr, "load");
        page->OnCommand(load);
        engine.Paint();
    }
    ~InputBench()
    {
        engine.pages.RemoveAll();
        delete page;
        app.uiEngine = nullptr;
        TSystemFonts::SetInstance(previous);
    }
    TSystemFontsFreeType fonts;
    TSystemFonts* previous;
    QuietEngine engine;
    BenchApp app;
    TPageInputBox* page = nullptr;
};

void BM_InputBoxKeystrokeToFrame(benchmark::State& state)
{
    InputBench bench;
    int n = 0;
    for (auto _ : state) {
        // A letter typed, then taken back every so often, so the text stays short.
        TPDAUIEngineCommand key(nullptr, (++n % 20) ? "key65" : "back");
        bench.page->OnCommand(key);
        bench.engine.Paint();
        if (n % 20 == 0)
            bench.page->txtValue->value = "Main Street";
    }
}
BENCHMARK(BM_InputBoxKeystrokeToFrame)->Unit(benchmark::kMillisecond);

void BM_InputBoxFrameAlone(benchmark::State& state)
{
    InputBench bench;
    for (auto _ : state)
        bench.engine.Paint();
}
BENCHMARK(BM_InputBoxFrameAlone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
