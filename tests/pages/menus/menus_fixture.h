#pragma once
// The menu pages on the headless engine with the default skin, a started
// library stand-in and the application whose executor is recorded (PagesApp):
// a page at the bottom of the stack stands for the main page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pages_test_app.h"
#include "enginelib/nav/TVectorComandas.h"
#include "uiengine/controls/RegisterControls.h"

namespace menustest {

using pagestest::PagesApp;
using pagestest::RecordingPage;

// A touch screen without a mouse: the menus give the focus to a cell.
class TouchEngine : public TestEngine {
public:
    int HasHardwareMouse() override { return mouse; }
    int HasHardwareMouseTouchScreen() override { return mouse; }
    int mouse = 0;
};

class MenusTest : public ::testing::Test {
protected:
    MenusTest()
    {
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        app.uiEngine = &ui;
        ui.skinsFolder = (testpaths::SourceDir() + "/skins").c_str();
        DString skin("default"), error;
        EXPECT_TRUE(ui.LoadSkin(skin, "", "", "", error)) << error.c_str();
        ui.callbacks.userData = &app;
        ui.callbacks.translate = [](void* user, DString* text, int) {
            static_cast<PagesApp*>(user)->engine.Sustituye_Id_Idioma(*text);
            return 1;
        };
        ui.callbacks.contextMenu = [](void* user, TPDAUIEngineElement* menu, int, int) {
            return static_cast<PagesApp*>(user)->ShowContextMenu(menu), 1;
        };
        bottom = new RecordingPage(&ui);
        ui.OpenPage(bottom);
    }
    ~MenusTest() override
    {
        while (ui.GetPageCount()) {
            TPDAUIEngineElementPage* top = ui.GetTopPage();
            ui.pages.Remove(ui.GetPageCount() - 1);
            top->Detach();
            delete top;
        }
    }

    // The tree the menus show now (on-road mode: the first) holds these commands.
    TVectorComandas& Tree(const std::vector<int>& numbers)
    {
        TVectorComandas& tree = *app.engine.trees[0];
        tree.RemoveAll();
        for (int n : numbers)
            tree.Anyade_Comanda(n);
        return tree;
    }
    template <class Page>
    Page* Open(Page* page)
    {
        ui.OpenPage(page);
        ui.Advance(100);
        return page;
    }
    // A press and release in the middle of an element, as a finger does.
    void Tap(TPDAUIEngineElement* e)
    {
        ASSERT_NE(nullptr, e);
        const TRectIG r = e->GetScreenRect();
        ui.Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ui.Advance(100);
    }
    std::vector<int> Ran()
    {
        std::vector<int> ids;
        for (const PagesApp::Executed& e : app.executed)
            ids.push_back(e.id);
        app.executed.clear();
        return ids;
    }

    TouchEngine ui;
    PagesApp app;
    RecordingPage* bottom = nullptr;
};

} // namespace menustest
