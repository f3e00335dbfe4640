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
#include "DemoProgram.h"
#include "platform/wince/TOrbetaAppWinCE.h"
#include "platform/wince/TPDAUIEngineWinCE.h"
#include "support/TestPaths.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "wincore/WinApi.h"
#include "wincore/headless/THeadlessBackend.h"

namespace {

namespace fs = std::filesystem;

using demoprogram::App;

// Runs the walk's steps as frames are presented: each step waits for what it
// expects on screen, notes the frame and taps the next element.
class WalkBackend : public THeadlessBackend {
public:
    struct Step {
        const char* name;
        std::function<bool()> ready;                // what the step waits for
        std::function<TPDAUIEngineElement*()> tap;  // what it taps then (null: long press the map)
    };
    WalkBackend() : THeadlessBackend(800, 480) {}
    // A page without a timer paints once and then waits: the steps are also
    // looked at while the program waits.
    void Present(const TWinFrame& frame) override
    {
        THeadlessBackend::Present(frame);
        Walk();
    }
    void Wait(int timeoutMs) override
    {
        Walk();
        THeadlessBackend::Wait(timeoutMs);
    }
    void Idle() override
    {
        Walk();
        THeadlessBackend::Idle();
    }
    void Walk()
    {
        if (next >= steps.size() || Now() < waitUntil || !steps[next].ready())
            return;
        const Step& step = steps[next];
        seen.push_back(step.name);
        const Frame* last = LastFrame();
        if (last && !folder.empty())
            WritePng(*last, folder + "/" + std::to_string(next) + "_" + step.name + ".png");
        TPDAUIEngineElement* target = step.tap ? step.tap() : nullptr;
        if (step.tap && target) {
            const TRectIG r = target->GetScreenRect();
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            PointerDown(x, y).After(80).PointerUp(x, y);
        } else if (!step.tap) {
            PointerDown(300, 200).After(1200).PointerUp(300, 200);
        }
        ++next;
        waitUntil = Now() + 600;
    }
    std::vector<Step> steps;
    std::vector<std::string> seen;
    size_t next = 0;
    uint32_t waitUntil = 0;
    std::string folder;
};

TEST(MenuWalk, MapMenuFindBackSubMenuBackAndTheMapsContextMenu)
{
    testpaths::TempDir dir;
    const fs::path program = demoprogram::Prepare(fs::path(dir.path()));

    auto made = std::make_unique<WalkBackend>();
    WalkBackend* walk = made.get();
    if (const char* frames = getenv("ORBETA_WALK_FRAMES"))
        walk->folder = frames;
    walk->SetTimeLimit(30000);
    WinUseBackend(std::move(made));
    TPDAUIEngineWinCE::SetProcessEndHook([](int) {});

    {
        App app(program.string());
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
    WinUseBackend(nullptr);
    TPDAUIEngineWinCE::SetProcessEndHook(nullptr);
    unsetenv("XDG_DATA_HOME");
}

} // namespace
