// What opens the menus: the map page's menu button in each skin family, the
// executor's menu commands, and the application's context-menu request.
#include "display/display_test_app.h"
#include "pages/datafields/TPageShowInMap.h"
#include "pages/map/TPageMap.h"
#include "pages/menus/TPageContextMenu.h"
#include "pages/menus/TPageMenu.h"
#include "pages/menus/TPageMenuRaw.h"
#include "pages/menus/TPageMenuZeduva.h"
#include "pages/start/TPageMain.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "enginelib/nav/TItemComanda.h"

namespace {

// Fixture: opens the main page, lets it settle, and keeps its map page; the destructor unwinds
// every page opened above it.
class MenuOpenersTest : public ::testing::Test {
protected:
    MenuOpenersTest()
    {
        app.engine.config->sliderState = "0|0";
        main = new TPageMain(&app);
        app.mainPage = main;
        app.ui->OpenPage(main);
        // The clock moves on before the map page is read, so the main page has finished opening.
        app.ui->Advance(100);
        map = main->mapPage;
    }
    ~MenuOpenersTest() override
    {
        // Pages left open by a test are removed and deleted from the top down; the main page goes
        // last, and mainPage is cleared so the app holds no deleted page.
        while (app.ui->GetPageCount() > 1) {
            TPDAUIEngineElementPage* top = app.ui->GetTopPage();
            app.ui->pages.RemoveAllEqual(top);
            delete top;
        }
        app.ui->pages.RemoveAllEqual(main);
        delete main;
        app.mainPage = nullptr;
    }
    // Taps the centre of the element's screen rectangle: a rectangle from (10,20) to (50,60) is
    // tapped at (30,40). The clock then moves on by 100 so the tap's effects run.
    void Tap(TPDAUIEngineElement* e)
    {
        const TRectIG r = e->GetScreenRect();
        app.ui->Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        app.ui->Advance(100);
    }
    displaytest::DisplayApp app;
    TPageMain* main = nullptr;
    TPageMap* map = nullptr;
};

TEST_F(MenuOpenersTest, TheMapsMenuButtonOpensTheMenuOfTheSkinsFamily)
{
    ASSERT_NE(nullptr, map);
    ASSERT_TRUE(map->btnNavigationMenu->visible);
    Tap(map->btnNavigationMenu);
    // The main page plus the menu it opened.
    ASSERT_EQ(2, app.ui->GetPageCount());
    auto* menu = dynamic_cast<TPageMenu*>(app.ui->GetTopPage());
    ASSERT_NE(nullptr, menu);
    // -1 means the menu starts at the root of its tree.
    EXPECT_EQ(-1, menu->startCommand);
    EXPECT_STREQ("refresh", menu->replyCommand.name.c_str());
    // Its map button closes it; "refresh" reaches the map page through the main page.
    Tap(menu->btnMap);
    // Closing the menu leaves only the main page.
    EXPECT_EQ(1, app.ui->GetPageCount());

    struct Case {
        const char* skin;
        bool zeduva, raw;
    };
    // A skin name containing "zeduva" must open the Zeduva menu, and "android" the raw menu; each
    // must keep the "refresh" reply.
    for (const Case& c : {Case{"my zeduva skin", true, false}, Case{"android", false, true}}) {
        SCOPED_TRACE(c.skin);
        app.ui->skinSettings.skinName = c.skin;
        // The map page may have been built anew by the refresh.
        TPageMap* live = main->LiveMapPage();
        ASSERT_NE(nullptr, live);
        TPDAUIEngineCommand show(live, "showMenu");
        live->OnCommand(show);
        app.ui->Advance(100);
        TPDAUIEngineElementPage* top = app.ui->GetTopPage();
        EXPECT_EQ(c.zeduva, dynamic_cast<TPageMenuZeduva*>(top) != nullptr);
        EXPECT_EQ(c.raw, dynamic_cast<TPageMenuRaw*>(top) != nullptr);
        EXPECT_STREQ("refresh", top->replyCommand.name.c_str());
        // Each case closes its menu so the next one opens over the main page again.
        top->Close(0);
        app.ui->Advance(100);
    }
    // The skin name is reset so later tests see the default family.
    app.ui->skinSettings.skinName = "default";
}

TEST_F(MenuOpenersTest, TheMenuCommandsOpenTheMenuAtTheirLevelOverTheMainPageOnly)
{
    struct Case {
        int id;
        int start;
        const char* title;
    };
    // Command 12 opens at the root (start -1) with only the page count in its title; 3001 and 3007
    // start at the sub-level of that number.
    for (const Case& c : {Case{12, -1, " 1/3 "}, Case{3001, 3001, "Route 1/2 "}, Case{3007, 3007, "Settings 1/4 "}}) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(app.ExecuteCommand(c.id, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
        app.ui->Advance(100);
        auto* menu = dynamic_cast<TPageMenu*>(app.ui->GetTopPage());
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(c.start, menu->startCommand);
        EXPECT_STREQ(c.title, menu->lblTitle->label.c_str());
        // With the menu on top, the command asks the top page for its context
        // menu instead of opening a second menu.
        EXPECT_TRUE(app.ExecuteCommand(12, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
        // Still two pages: no second menu was stacked.
        EXPECT_EQ(2, app.ui->GetPageCount());
        menu->Close(0);
        app.ui->Advance(100);
    }
}

TEST_F(MenuOpenersTest, TheMapsContextMenuOpensAsAPageAndItsEntriesRunThroughTheMap)
{
    ASSERT_NE(nullptr, map);
    // Routes the engine's context-menu request to the app's ShowContextMenu; the comma expression
    // makes the callback return 1.
    app.ui->callbacks.contextMenu = [](void* a, TPDAUIEngineElement* m, int, int) {
        return static_cast<TOrbetaApp*>(a)->ShowContextMenu(m), 1;
    };
    // The cursor position is set before the request, so the context menu is asked for at a known
    // point.
    app.engine.visor->cursor = TPointIG(300, 200);
    TPDAUIEngineCommand show(map, "showContextMenu");
    map->OnCommand(show);
    app.ui->Advance(100);
    auto* page = dynamic_cast<TPageContextMenu*>(app.ui->GetTopPage());
    ASSERT_NE(nullptr, page);
    EXPECT_STREQ("showGadgetVisor2DContextMenuEnd", page->replyCommand.name.c_str());
    // The map's centring stays paused while its context menu is open.
    EXPECT_TRUE(app.engine.visor->centringPaused);
    ASSERT_GT(page->lstItems->items.Count(), 0);
    // The first entry runs through the map page's own menu item.
    auto* item = static_cast<TPDAUIEngineElementMenuItem*>(page->lstItems->items[0].data);
    const int number = reinterpret_cast<TItemComanda*>(item->userData)->Comanda();
    // Cleared so that index 0 holds the command run by the chosen entry.
    app.executed.clear();
    // Showing the object on the map is modal: the user leaves it again.
    app.ui->ScriptCall(app.ui->Now() + 50, [](TestEngine& e, void*) {
        if (dynamic_cast<TPageShowInMap*>(e.GetTopPage())) {
            TPDAUIEngineCommand cancel(nullptr, "cancel");
            e.GetTopPage()->OnCommand(cancel);
        }
    });
    // The selection is set first, because the menuItemClicked command is sent with no tap to
    // choose a row.
    page->lstItems->selectedIndex = 0;
    TPDAUIEngineCommand chosen(page->lstItems, "menuItemClicked");
    page->OnCommand(chosen);
    app.ui->Advance(200);
    ASSERT_FALSE(app.executed.empty());
    // The executed list holds each command as text, so the number is compared as a string.
    EXPECT_EQ(std::to_string(number), app.executed[0]);
    // Closed, it gave the map its centring back.
    EXPECT_FALSE(app.ui->IsOnStack(page));
    EXPECT_FALSE(app.engine.visor->centringPaused);
}

} // namespace
