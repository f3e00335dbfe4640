// The main menu opened from the map: a tap on the map page's menu button (press
// and release) up to the painted frame of the open menu at 800 x 480 (the menu
// page read from its skin page, its level built, laid out and painted), beside
// the floor of that frame in the same run: painting the same open menu again.
// Both with page transitions off, so the frame measured is the menu whole.
#include <benchmark/benchmark.h>

#include <string>

#include "app/TOrbetaApp.h"
#include "app/TOrbetaAppCommands.h"
#include "app/TUserControlFactory.h"
#include "enginelib/nav/InAppAdsController.h"
#include "enginelib/nav/TNavSimulation.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/map/TPageMap.h"
#include "pages/menus/TPageMenu.h"
#include "pages/start/TPageMain.h"
#include "tests/support/QuietEngine.h"
#include "uiengine/controls/RegisterControls.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"

namespace {

const std::string kSource = ORBETA_SOURCE_DIR;

class BenchApp : public TOrbetaApp {
public:
    void PlatformHook() override {}
};

// The program's map screen on a window-less engine with the default skin.
struct MenuScreen {
    MenuScreen()
    {
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        app.engine.dataFolder.clear();
        app.engine.libraryFolder = kSource + "/enginelib/nav/data";
        app.engine.Inicializa0();
        app.engine.Inicializa2_hWnd(nullptr, nullptr, nullptr);
        DString error;
        app.engine.Inicializa1(error);
        app.engine.Inicializa2(error);
        app.engine.visor->fontFile = kSource + "/skins/default/DejaVuSans.ttf";
        app.engine.adsController->listFile = kSource + "/enginelib/nav/data/ads/none";
        app.engine.simulation->SetTime(0);
        app.uiEngine = &engine;
        engine.OnResize(0, 0, 800, 480);
        engine.skinsFolder = (kSource + "/skins").c_str();
        DString name("default");
        engine.LoadSkin(name, "", "", "", error);
        engine.skinSettings.screenPageTransitionsEnabled = 0;
        engine.callbacks.userData = &app;
        engine.callbacks.userControlFactory = &TUserControlFactory::FuncCreateUserControlElementByNameCallBack;
        engine.callbacks.uiCommand = &TOrbetaAppCommands::FuncUICommandCallBack;
        engine.callbacks.translate = [](void* user, DString* text, int) {
            static_cast<BenchApp*>(user)->engine.Sustituye_Id_Idioma(*text);
            return 1;
        };
        main = new TPageMain(&app);
        app.mainPage = main;
        engine.OpenPage(main);
        main->ReapplyBounds();
        engine.PaintPages();
        app.engine.adsController->WaitForDownloads();
        const TRectIG r = main->mapPage->btnNavigationMenu->GetScreenRect();
        x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    }
    ~MenuScreen()
    {
        CloseMenu();
        engine.pages.RemoveAll();
        delete main;
        app.mainPage = nullptr;
        app.uiEngine = nullptr;
    }
    // The menu on top, or null.
    TPageMenu* Menu() { return dynamic_cast<TPageMenu*>(engine.GetTopPage()); }
    void CloseMenu()
    {
        while (engine.GetPageCount() > 1) {
            TPDAUIEngineElementPage* top = engine.GetTopPage();
            engine.pages.RemoveAllEqual(top);
            delete top;
        }
    }
    void Tap()
    {
        engine.OnPointerDown(x, y, 0);
        engine.OnPointerUp(x, y, 0);
    }

    BenchApp app;
    QuietEngine engine;
    TPageMain* main = nullptr;
    int x = 0, y = 0;
};

MenuScreen& Screen()
{
    static MenuScreen screen;
    return screen;
}

void BM_TapMenuButtonToMenuFrame(benchmark::State& state)
{
    MenuScreen& s = Screen();
    for (auto _ : state) {
        s.Tap();
        s.engine.PaintPages();
        state.PauseTiming();
        if (!s.Menu()) {
            state.SkipWithError("the menu did not open");
            break;
        }
        s.CloseMenu();
        s.engine.PaintPages();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TapMenuButtonToMenuFrame)->Unit(benchmark::kMillisecond);

// Floor: the same frame of the open menu painted again.
void BM_OpenMenuFrameAgain(benchmark::State& state)
{
    MenuScreen& s = Screen();
    s.Tap();
    s.engine.PaintPages();
    if (!s.Menu()) {
        state.SkipWithError("the menu did not open");
        return;
    }
    for (auto _ : state) {
        s.Menu()->Invalidate();
        s.Menu()->ReapplyBounds();
        s.engine.PaintPages();
    }
    s.CloseMenu();
    s.engine.PaintPages();
}
BENCHMARK(BM_OpenMenuFrameAgain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
