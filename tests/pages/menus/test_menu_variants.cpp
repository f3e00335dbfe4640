// The bottom-button menu and the plain-list menu: their paging, buttons, rows,
// levels and commands.
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "menus_fixture.h"
#include "pages/menus/TPageMenuRaw.h"
#include "pages/menus/TPageMenuZeduva.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"

namespace {
using namespace menustest;

class ZeduvaTest : public MenusTest {
protected:
    TPageMenuZeduva* OpenMenu() { return menu = Open(new TPageMenuZeduva(&app, -1)); }
    TPDAUIEngineElement* Cell(int i) { return menu->boxMenuItems->children[i]; }
    int CellCount() { return menu->boxMenuItems->children.Count(); }
    TPageMenuZeduva* menu = nullptr;
};

TEST_F(ZeduvaTest, TopLevelItemsAreBottomButtonsAndTheSecondOpensAtOnce)
{
    OpenMenu();
    // Each top-level item not "hidden" is a button; the second one's sub-menu shows.
    const TVectorComandas& tree = *app.engine.trees[0];
    ASSERT_EQ(tree.Count(), menu->boxButtons->children.Count());
    EXPECT_EQ(0, menu->boxButtons->children[0]->pressed);
    EXPECT_EQ(1, menu->boxButtons->children[1]->pressed);
    ASSERT_EQ(1, menu->levels.Count());
    EXPECT_EQ(tree.Get(1)->SubMenu(), menu->levels.Last());
    EXPECT_STREQ("pageMenuIcon3001Small", menu->boxButtons->children[1]->imageName.c_str());
    EXPECT_NE(nullptr, menu->boxButtons->children[1]->image);
    EXPECT_TRUE(menu->boxButtons->visible);
    EXPECT_FALSE(menu->boxBack->visible);
    EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/menu_zeduva", 8, 40));

    // Another button: its branch, the others released; a reload keeps it pressed.
    Tap(menu->boxButtons->children[2]);  // Settings
    EXPECT_EQ(1, menu->boxButtons->children[2]->pressed);
    EXPECT_EQ(0, menu->boxButtons->children[1]->pressed);
    menu->Reload();
    EXPECT_EQ(1, menu->boxButtons->children[2]->pressed);
    EXPECT_EQ(0, menu->boxButtons->children[1]->pressed);
    EXPECT_EQ(tree.Get(2)->SubMenu(), menu->levels.Last());
    // One level open: cancel closes the page with 0.
    TPDAUIEngineCommand cancel(nullptr, "cancel");
    menu->OnCommand(cancel);
    EXPECT_TRUE(menu->closing);
    EXPECT_EQ(0, menu->result);
}

TEST_F(ZeduvaTest, PagingCountsEveryItemAndTheLastScreenHoldsK)
{
    // 21 items in the second top-level item's branch.
    TVectorComandas& tree = Tree({1504, 3001});
    TVectorComandas& branch = tree.Get(1)->CreaSubMenu();
    for (int i = 0; i < 22; ++i)
        branch.Anyade_Comanda(i == 21 ? 506 : 1504);
    OpenMenu();
    EXPECT_EQ(4, menu->screenCount);
    const int expected[] = {5, 5, 5, 6};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        int items = 0;
        for (int i = 0; i < CellCount(); ++i)
            items += menu->ItemOf(Cell(i)) != nullptr;
        EXPECT_EQ(expected[s], items);
        TPDAUIEngineElement* next = Cell(CellCount() - 1);
        EXPECT_STREQ("showNextPage", next->onCommand.c_str());
        EXPECT_STREQ("More", next->label.c_str());
        Tap(next);
    }
    // The 22nd item (quit) is on no screen.
    for (int s = 0; s < 4; ++s) {
        for (int i = 0; i < CellCount(); ++i)
            if (TItemComanda* item = menu->ItemOf(Cell(i)))
                EXPECT_NE(506, item->Comanda());
        Tap(Cell(CellCount() - 1));
    }
}

// A tapped cell takes the focus, as in the command menu.
TEST_F(ZeduvaTest, ATappedCellTakesTheFocus)
{
    TVectorComandas& tree = Tree({1504, 3001});
    TVectorComandas& branch = tree.Get(1)->CreaSubMenu();
    for (int i = 0; i < 3; ++i)
        branch.Anyade_Comanda(1504);
    OpenMenu();
    app.answerCommands = false;
    TPDAUIEngineElement* cell = Cell(1);
    ASSERT_NE(nullptr, menu->ItemOf(cell));
    menu->SetFocus(Cell(0), true);
    TPDAUIEngineCommand clicked(cell, "menuItemClicked");  // as a key press on it would send
    menu->OnCommand(clicked);
    EXPECT_EQ(cell, menu->focusedElement);
}

TEST_F(ZeduvaTest, AReplyAfterTheButtonsEmptiedTheStacksTakesNothing)
{
    OpenMenu();
    ASSERT_TRUE(menu->pressedItems.Count() == 1);  // the branch's item
    TPDAUIEngineCommand bottom(menu->boxButtons->children[0], "menuItemBottomClicked");
    app.answerCommands = false;
    menu->OnCommand(bottom);  // Find is a branch: its level opens
    menu->pressedItems.RemoveAll();
    TItemComanda about(1504, "About");
    TPDAUIEngineCommand late(menu, "menuItemClickedEnd", reinterpret_cast<intptr_t>(&about));
    late.result = 1;
    menu->OnCommand(late);
    EXPECT_FALSE(menu->closing);
}

TEST_F(ZeduvaTest, ACommandThatMakesTheLibraryFillItsTreesAnewLeavesTheOldWalk)
{
    struct Case {
        int command;  // About keeps the menu open, an address search closes it
        bool closes;
    };
    for (const Case& c : {Case{1504, false}, Case{272, true}}) {
        SCOPED_TRACE(c.command);
        TVectorComandas& tree = Tree({1504, 3001});
        tree.Get(1)->CreaSubMenu().Anyade_Comanda(c.command);
        OpenMenu();
        ASSERT_EQ(1, menu->levels.Count());
        // The command frees its own item and level before its reply comes.
        app.duringCommand = [this] { Tree({3001, 1504}); };
        Tap(Cell(0));
        app.duringCommand = nullptr;
        EXPECT_EQ(std::vector<int>{c.command}, Ran());
        // A closed menu is gone by now.
        EXPECT_EQ(!c.closes, ui.IsOnStack(menu));
        if (!ui.IsOnStack(menu))
            continue;
        EXPECT_TRUE(menu->pressedItems.IsEmpty());
        EXPECT_TRUE(menu->levels.IsEmpty());
        menu->Close(0);
        ui.Advance(100);
    }
}

class RawTest : public MenusTest {
protected:
    TPageMenuRaw* OpenRaw(TItemComanda* parent = nullptr) { return raw = Open(new TPageMenuRaw(&app, parent)); }
    TPageMenuRaw* raw = nullptr;
};

TEST_F(RawTest, RowsCarryTheItemsStatesAndIcons)
{
    app.engine.visor->recording = 0;
    app.engine.visor->zoomLevel = 0;
    app.engine.visor->mode3D = 2;
    Tree({101, 708, 269, 2512, 1504});
    OpenRaw();
    EXPECT_STREQ("Main menu", raw->lblTitle->label.c_str());
    ASSERT_EQ(5, raw->lstItems->items.Count());
    const auto& rows = raw->lstItems->items;
    EXPECT_FALSE(rows[0].enabled);   // zoom in at the closest zoom
    EXPECT_FALSE(rows[1].visible);   // stop recording while none records
    EXPECT_TRUE(rows[2].showCheckBox);
    EXPECT_TRUE(rows[3].showCheckBox);
    EXPECT_FALSE(rows[4].showCheckBox);
    EXPECT_STREQ("About", rows[4].label.c_str());
    // 3D view in its second mode shows its second checked icon.
    EXPECT_EQ(ui.resources.GetImage("pageMenuIcon269Checked2"), rows[2].image);
    EXPECT_NE(nullptr, rows[4].image);
}

TEST_F(RawTest, OkOpensASubLevelOnTopOrRunsTheCommand)
{
    TVectorComandas& tree = Tree({3007, 1504});
    tree.Get(0)->CreaSubMenu().Anyade_Comanda(577);
    tree.Anyade_Comanda(3040)->CreaSubMenu();  // an empty sub-menu runs as a command
    OpenRaw();
    EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/menu_raw", 8, 40));
    TPDAUIEngineCommand ok(nullptr, "ok");
    raw->lstItems->selectedIndex = -1;
    raw->OnCommand(ok);
    EXPECT_TRUE(Ran().empty());
    EXPECT_EQ(2, ui.GetPageCount());

    raw->lstItems->selectedIndex = 0;
    raw->OnCommand(ok);
    ui.Advance(100);
    ASSERT_EQ(3, ui.GetPageCount());
    auto* sub = dynamic_cast<TPageMenuRaw*>(ui.GetTopPage());
    ASSERT_NE(nullptr, sub);
    EXPECT_STREQ("Settings", sub->lblTitle->label.c_str());
    ASSERT_EQ(1, sub->lstItems->items.Count());

    raw->lstItems->selectedIndex = 2;
    raw->OnCommand(ok);
    EXPECT_EQ(std::vector<int>{3040}, Ran());

    // "returnToMap" closes every page above the first.
    TPDAUIEngineCommand toMap(nullptr, "returnToMap");
    sub->OnCommand(toMap);
    ui.Advance(200);
    EXPECT_EQ(1, ui.GetPageCount());
}

} // namespace
