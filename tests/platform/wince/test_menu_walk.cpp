// A walk through the menus on the program itself (default skin, headless
// window): the map page's menu button opens the main menu; Find and back; a
// sub-menu and back; the map again; a long press on the map opens its context
// menu. Each step taps where the page drew its element; with ORBETA_WALK_FRAMES
// naming a folder, the frame each step shows is written there to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "enginelib/nav/TConfig.h"
#include "pages/map/TPageMap.h"
#include "pages/menus/TPageContextMenu.h"
#include "pages/menus/TPageMenu.h"
#include "pages/start/TPageMain.h"
#include "platform/wince/TOrbetaAppWinCE.h"
#include "platform/wince/TPDAUIEngineWinCE.h"
#include "support/TestPaths.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "wincore/WinApi.h"
#include "wincore/headless/THeadlessBackend.h"
#include "walk_backend.h"

namespace {

namespace fs = std::filesystem;

using walktest::App;
using walktest::WalkBackend;

TEST(MenuWalk, MapMenuFindBackSubMenuBackAndTheMapsContextMenu)
{
    walktest::WalkRun run;
    WalkBackend* walk = run.walk;
    {
        App app(run.program.string());
        TPDAUIEngine* ui = nullptr;
        auto menu = [&]() { return ui ? dynamic_cast<TPageMenu*>(ui->GetTopPage()) : nullptr; };
        auto map = [&]() { return app.mainPage ? app.mainPage->LiveMapPage() : nullptr; };
        auto cell = [&](int i) { return menu()->boxMenuItems->children[i]; };
        std::vector<std::string> titles;  // the menu's title at each level it showed
        auto title = [&] { titles.push_back(menu()->lblTitle->label.c_str()); };
        walk->steps = {
            {"map", [&] { return ui && ui->GetPageCount() == 1 && map() && walk->Now() > 4000; },
             [&]() -> TPDAUIEngineElement* { return map()->btnNavigationMenu; }},
            {"menu", [&] { return menu() && menu()->levels.Count() == 1; },
             [&]() -> TPDAUIEngineElement* { return title(), cell(0); }},
            {"find", [&] { return menu() && menu()->levels.Count() == 2; },
             [&]() -> TPDAUIEngineElement* { return title(), menu()->btnCancel; }},
            {"back_from_find", [&] { return menu() && menu()->levels.Count() == 1; },
             [&]() -> TPDAUIEngineElement* { return title(), cell(2); }},
            {"settings", [&] { return menu() && menu()->levels.Count() == 2; },
             [&]() -> TPDAUIEngineElement* { return title(), menu()->btnCancel; }},
            {"back_from_settings", [&] { return menu() && menu()->levels.Count() == 1; },
             [&]() -> TPDAUIEngineElement* { return menu()->btnMap; }},
            {"map_again", [&] { return ui->GetPageCount() == 1; }, nullptr},
            {"context_menu", [&] { return dynamic_cast<TPageContextMenu*>(ui->GetTopPage()) != nullptr; },
             [&]() -> TPDAUIEngineElement* {
                 return static_cast<TPageContextMenu*>(ui->GetTopPage())->btnCancel;
             }},
            {"map_at_last", [&] { return ui->GetPageCount() == 1; },
             [&]() -> TPDAUIEngineElement* { return nullptr; }},
        };
        ASSERT_TRUE(app.Init());
        ui = app.uiEngine;
        app.engine.config->mapContextMenu = true;
        EXPECT_FALSE(app.Run());
        EXPECT_EQ(walk->steps.size(), walk->seen.size()) << walk->Stopped() << " at " << walk->Now();
        // The root shows no title, only its page count; back from a level, the
        // root is shown from its first screen.
        EXPECT_EQ(std::vector<std::string>({" 1/3 ", "Find 1/3 ", " 1/3 ", "Settings 1/4 "}), titles);
        EXPECT_TRUE(walk->MessageBoxes().empty());
    }
}

} // namespace
