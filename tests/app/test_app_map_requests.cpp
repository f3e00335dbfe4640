// What the library and the user ask of the running main screen: quitting from a
// tool bar ends the main page's loop, and changed command states refresh the
// map's buttons at once.
#include "app/TOrbetaAppCallbacks.h"
#include "display/display_test_app.h"
#include "enginelib/nav/TItemComanda.h"
#include "enginelib/nav/TVectorComandas.h"
#include "pages/map/TPageMap.h"
#include "pages/map/TPageMapToolbar.h"
#include "pages/start/TPageMain.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"

namespace {

// The main page with its map page, as the program runs it.
class MainScreenTest : public ::testing::Test {
public:
    MainScreenTest()
    {
        app.engine.config->sliderState = "0|0";
        main = new TPageMain(&app);
        main->keepAfterClose = 1;
        app.mainPage = main;
    }
    ~MainScreenTest() override
    {
        app.ui->pages.RemoveAllEqual(main);
        delete main;
        app.mainPage = nullptr;
    }
    void Open()
    {
        app.ui->OpenPage(main);
        app.ui->Advance(100);
        map = main->mapPage;
    }
    static void TapCentre(TestEngine& e, TPDAUIEngineElement* element, int after)
    {
        const TRectIG r = element->GetScreenRect();
        e.ScriptTap(e.Now() + after, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    displaytest::DisplayApp app;
    TPageMain* main = nullptr;
    TPageMap* map = nullptr;
    TVectorComandas tree;
};

// The quit item of a tool bar, a Yes to the question: the main page's loop ends
// at once, the library having agreed to quit.
TEST_F(MainScreenTest, QuitFromAToolBarAndYesEndsTheMainLoop)
{
    tree.Anyade_Comanda(101);
    tree.Anyade_Comanda(506);
    app.ui->modalIdleLimitMs = 20000;
    // The tool bar opens over the main page; its quit item is tapped.
    app.ui->ScriptCall(app.ui->Now() + 300, [](TestEngine& e, void* data) {
        auto* self = static_cast<MainScreenTest*>(data);
        auto* toolbar = new TPageMapToolbar(&self->app, &self->tree);
        e.OpenPage(toolbar);
        for (int i = 0; i < toolbar->mnuMenu->children.Count(); ++i) {
            auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(toolbar->mnuMenu->children[i]);
            if (item && reinterpret_cast<TItemComanda*>(item->userData)->Comanda() == 506)
                TapCentre(e, item, 200);
        }
    }, this);
    // The quit question is on top: Yes.
    app.ui->ScriptCall(app.ui->Now() + 1500, [](TestEngine& e, void* data) {
        TPageMessageBox* box = static_cast<MainScreenTest*>(data)->app.TopBox();
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(TPageMessageBox::TypeQuit, box->type);
        TapCentre(e, box->btnYes, 200);
    }, this);
    const int start = app.ui->Now();
    app.ui->ShowPageModal(main);
    EXPECT_EQ(1, app.ui->quit);
    EXPECT_TRUE(app.Called("may quit 3"));
    EXPECT_LT(app.ui->Now() - start, 5000);
    EXPECT_FALSE(app.ui->IsOnStack(main));
}

// The library says command states changed: the map's controls follow now, not
// at the map page's next two-second tick.
TEST_F(MainScreenTest, ChangedCommandStatesRefreshTheMapControlsAtOnce)
{
    Open();
    ASSERT_NE(nullptr, map);
    RegisterEngineCallbacks(app);
    ASSERT_TRUE(map->tlbMainToolBar->visible);
    app.engine.config->hideMainToolbar = true;
    app.engine.InvokeActuChecks();
    EXPECT_FALSE(map->tlbMainToolBar->visible);
    app.engine.config->hideMainToolbar = false;
    app.engine.InvokeActuChecks();
    EXPECT_TRUE(map->tlbMainToolBar->visible);
}

} // namespace
