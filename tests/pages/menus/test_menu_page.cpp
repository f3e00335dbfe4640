// The command menu page: paging K cells a screen, the cells' states and icons,
// the title path, walking down and back, commands and their replies, list mode,
// reloads.
#include <algorithm>
#include <functional>
#include <map>

#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "menus_fixture.h"
#include "pages/menus/TMenuCommon.h"
#include "pages/menus/TPageMenu.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"

namespace {
using namespace menustest;

class MenuPageTest : public MenusTest {
protected:
    // As the map page opens it: its close reply is "refresh".
    TPageMenu* OpenMenu(int start = -1)
    {
        menu = new TPageMenu(&app, start);
        menu->replyCommand = TPDAUIEngineCommand(nullptr, "refresh");
        return Open(menu);
    }
    TPDAUIEngineElement* Cell(int i) { return menu->boxMenuItems->children[i]; }
    int CellCount() { return menu->boxMenuItems->children.Count(); }
    DString CellLabel(int i)
    {
        auto* box = dynamic_cast<TPDAUIEngineElementBox*>(Cell(i));
        TPDAUIEngineElement* label = box ? box->FindElement("lblLabel", false) : nullptr;
        return label ? label->label : DString();
    }
    TPDAUIEngineElement* Part(int i, const char* id)
    {
        auto* box = dynamic_cast<TPDAUIEngineElementBox*>(Cell(i));
        return box ? box->FindElement(id, false) : nullptr;
    }
    // The cell of the first item with that command number.
    int CellOf(int number)
    {
        for (int i = 0; i < CellCount(); ++i)
            if (TItemComanda* item = menu->ItemOfCell(Cell(i)))
                if (item->Comanda() == number)
                    return i;
        return -1;
    }
    TPageMenu* menu = nullptr;
};

TEST(MenuPaging, ScreensForItemsAtKCellsAScreen)
{
    struct Case {
        int items, k, screens;
    };
    const Case cases[] = {
        {0, 6, 1},  {6, 6, 1},  {7, 6, 2},   {10, 6, 2},  {11, 6, 3},  {15, 6, 3}, {16, 6, 4},
        {21, 6, 4}, {40, 6, 4}, {2, 2, 1},   {3, 2, 3},   {4, 2, 4},   {5, 2, 4},  {9, 9, 1},
        {10, 9, 2}, {16, 9, 2}, {17, 9, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.screens, menus::ScreenCount(c.items, c.k)) << c.items << " items, " << c.k << " cells";
}

TEST_F(MenuPageTest, AGridOfFewerThanTwoCellsPagesAsSix)
{
    TPDAUIEngineElementBox grid;
    grid.layout = TPDAUIEngineElementBox::LayoutTable;
    const int cases[][3] = {{3, 2, 6}, {1, 1, 6}, {0, 4, 6}, {2, 1, 2}, {4, 4, 16}, {-3, -3, 6}};
    for (const auto& c : cases) {
        grid.layoutColumns = c[0], grid.layoutRows = c[1];
        EXPECT_EQ(c[2], menus::CellsPerScreen(&grid)) << c[0] << " x " << c[1];
    }
    grid.layout = TPDAUIEngineElementBox::LayoutFlow;
    EXPECT_EQ(6, menus::CellsPerScreen(&grid));
}

TEST_F(MenuPageTest, ItemsArePagedKCellsAScreenWithTheNextPageCellLast)
{
    struct Case {
        int items, screens;
        std::vector<int> cellsPerScreen;  // items on each screen
    };
    const Case cases[] = {
        {6, 1, {6}}, {7, 2, {5, 2}}, {10, 2, {5, 5}}, {11, 3, {5, 5, 1}}, {16, 4, {5, 5, 5, 1}},
        {21, 4, {5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        Tree(std::vector<int>(c.items, 1504));
        OpenMenu();
        EXPECT_EQ(6, menu->itemsPerScreen);
        EXPECT_EQ(c.screens, menu->screenCount);
        for (int s = 0; s < c.screens; ++s) {
            EXPECT_EQ(s, menu->currentScreen);
            int items = 0;
            for (int i = 0; i < CellCount(); ++i)
                items += menu->ItemOfCell(Cell(i)) != nullptr;
            EXPECT_EQ(c.cellsPerScreen[s], items) << "screen " << s + 1;
            if (c.screens > 1) {
                // The next-page cell is the K-th cell, short screens filled before it.
                ASSERT_EQ(6, CellCount());
                EXPECT_STREQ("showNextPage", Cell(5)->onCommand.c_str());
                EXPECT_STREQ("More", CellLabel(5).c_str());
                DString suffix(" ");
                suffix << (s + 1) << "/" << c.screens << " ";
                EXPECT_TRUE(menu->lblTitle->label.EndsWith(suffix.c_str())) << menu->lblTitle->label.c_str();
                Tap(Cell(5));
            } else {
                EXPECT_EQ(c.items, CellCount());
            }
        }
        if (c.screens > 1) {
            EXPECT_EQ(0, menu->currentScreen);  // past the last screen: the first again
        }
        menu->Close(0);
        ui.Advance(100);
    }
}

TEST_F(MenuPageTest, TheRootOfTheDemoTreeAsTheDefaultSkinDrawsIt)
{
    OpenMenu();
    EXPECT_TRUE(menu->boxHeader->visible);
    EXPECT_FALSE(menu->boxCaption->visible);
    EXPECT_STREQ("Find", CellLabel(0).c_str());
    EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/menu_root", 8, 40));
}

TEST_F(MenuPageTest, HiddenInvisibleAndDisabledItems)
{
    // 708 (stop recording) is invisible while nothing records; 101 (zoom in) is
    // disabled at the closest zoom; 9041 is marked "hidden".
    app.engine.visor->recording = 0;
    app.engine.visor->zoomLevel = 0;
    TVectorComandas& tree = Tree({101, 1504, 708, 577, 550, 3221, 506});
    tree.Anyade_Comanda(9041)->SetVisibilidad("hidden");
    OpenMenu();
    // Seven items the viewer shows (the hidden one among them), five a screen.
    EXPECT_EQ(2, menu->screenCount);
    // The invisible item has a hidden cell; the "hidden" one has none.
    const int stop = CellOf(708);
    ASSERT_GE(stop, 0);
    EXPECT_FALSE(Cell(stop)->visible);
    EXPECT_EQ(-1, CellOf(9041));
    const int zoom = CellOf(101);
    ASSERT_EQ(0, zoom);
    EXPECT_FALSE(Cell(zoom)->enabled);
    // The first cell is disabled: the focus goes to the next-page cell.
    EXPECT_EQ(Cell(CellCount() - 1), menu->focusedElement);
    Tap(Cell(CellCount() - 1));
    EXPECT_GE(CellOf(9041), -1);
    EXPECT_EQ(-1, CellOf(9041));
    EXPECT_NE(-1, CellOf(506));
}

TEST_F(MenuPageTest, CheckItemsShowTheirMarksOrTheirCheckedIcon)
{
    // 2512 (auto-centre) is a check item without a checked icon; 269 (3D) has
    // "pageMenuIcon269Checked" and "...Checked2"; 129 (night colours) shows
    // its check the other way round.
    TVectorComandas& tree = Tree({2512, 269, 1504});
    tree.Anyade_Comanda(129)->SetInvertido(true);
    struct Case {
        bool autoCentre;
        int mode3D;
        bool night;
    };
    for (const Case& c : {Case{true, 0, false}, Case{false, 1, true}, Case{true, 2, false}}) {
        SCOPED_TRACE(c.mode3D);
        app.engine.visor->autoCentre = c.autoCentre;
        app.engine.visor->mode3D = c.mode3D;
        app.engine.config->nightColours = c.night;
        OpenMenu();
        const int centre = CellOf(2512), view = CellOf(269), night = CellOf(129), about = CellOf(1504);
        EXPECT_EQ(c.autoCentre, Part(centre, "imgImageCheck")->visible != 0);
        EXPECT_EQ(!c.autoCentre, Part(centre, "imgImageUncheck")->visible != 0);
        EXPECT_STREQ("pageMenuIcon2512", Part(centre, "imgImage")->imageName.c_str());
        // With a checked icon the marks go and the icon tells.
        EXPECT_FALSE(Part(view, "imgImageCheck")->visible);
        EXPECT_FALSE(Part(view, "imgImageUncheck")->visible);
        const char* icons[] = {"pageMenuIcon269", "pageMenuIcon269Checked", "pageMenuIcon269Checked2"};
        EXPECT_STREQ(icons[c.mode3D], Part(view, "imgImage")->imageName.c_str());
        EXPECT_NE(nullptr, Part(view, "imgImage")->image);
        EXPECT_EQ(!c.night, Part(night, "imgImageCheck")->visible != 0);
        // A plain item shows no marks.
        EXPECT_FALSE(Part(about, "imgImageCheck")->visible);
        EXPECT_FALSE(Part(about, "imgImageUncheck")->visible);
        menu->Close(0);
        ui.Advance(100);
    }
}

TEST_F(MenuPageTest, EachItemOfALevelIsNamedApartFromTheOthers)
{
    // Two items of one level that run different things (another command, or
    // the same command on another parameter) never read the same.
    std::function<void(const TVectorComandas*, const std::string&)> walk = [&](const TVectorComandas* level,
                                                                                 const std::string& path) {
        std::map<std::string, std::string> seen;  // label -> command and parameter
        for (int i = 0; i < level->Count(); ++i) {
            const TItemComanda* item = level->Get(i);
            if (item->Comanda() == 10 || item->Visibilidad() == "hidden")
                continue;
            const std::string label = menus::ItemLabel(app.engine, item->Nombre()).c_str();
            const std::string what = std::to_string(item->Comanda()) + " " + item->Parametro().c_str();
            EXPECT_FALSE(label.empty()) << path << ": " << what;
            const auto it = seen.emplace(label, what).first;
            EXPECT_EQ(it->second, what) << path << ": \"" << label << "\"";
            if (item->SubMenu())
                walk(item->SubMenu(), path + "/" + std::to_string(item->Comanda()));
        }
    };
    for (int t = 0; t < 3; ++t)
        walk(app.engine.trees[t], "tree " + std::to_string(t));
}

TEST_F(MenuPageTest, TheSpeedCameraItemsShowWhichSettingIsOn)
{
    // The warning distance (500 m or 1000 m) and the sound, as the library keeps them.
    const struct {
        int metres;
        bool sound;
    } cases[] = {{1000, true}, {500, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        app.engine.config->cameraWarnDistance = c.metres;
        app.engine.config->cameraWarnSound = c.sound;
        OpenMenu(3059);
        const int at500 = CellOf(9050), at1000 = CellOf(9051), sound = CellOf(9052);
        ASSERT_GE(at500, 0);
        ASSERT_GE(at1000, 0);
        ASSERT_GE(sound, 0);
        const struct {
            int cell;
            bool on;
        } marks[] = {{at500, c.metres == 500}, {at1000, c.metres == 1000}, {sound, c.sound}};
        for (const auto& m : marks) {
            EXPECT_EQ(m.on, Part(m.cell, "imgImageCheck")->visible != 0) << m.cell;
            EXPECT_EQ(!m.on, Part(m.cell, "imgImageUncheck")->visible != 0) << m.cell;
        }
        if (c.metres == 500)
            EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/menu_speed_cameras", 8, 40));
        menu->Close(0);
        ui.Advance(100);
    }
}

TEST_F(MenuPageTest, ALongLabelBreaksInsideItsCell)
{
    // The demo requests' names are longer than a cell is wide.
    Tree({9016, 9019, 9018, 1504});
    OpenMenu();
    for (int i = 0; i < CellCount(); ++i) {
        SCOPED_TRACE(CellLabel(i).c_str());
        const TRectIG cell = Cell(i)->GetScreenRect();
        const TRectIG label = Part(i, "lblLabel")->GetScreenRect();
        EXPECT_GE(label.left, cell.left);
        EXPECT_LE(label.right, cell.right);
        EXPECT_LE(label.bottom, cell.bottom);
        // The icon stays in the middle of the cell.
        const TRectIG icon = Part(i, "imgImage")->GetScreenRect();
        EXPECT_NEAR((cell.left + cell.right) / 2, (icon.left + icon.right) / 2, 2);
    }
    EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/menu_long_labels", 8, 40));
}

TEST_F(MenuPageTest, ASubMenuAndBackReturnsTheFocusToTheItemThatOpenedIt)
{
    OpenMenu();
    ASSERT_STREQ("Settings", CellLabel(2).c_str());
    Tap(Cell(2));
    EXPECT_EQ(2, menu->levels.Count());
    EXPECT_FALSE(menu->boxHeader->visible);
    EXPECT_TRUE(menu->boxCaption->visible);
    EXPECT_TRUE(menu->btnCancel->visible);
    EXPECT_TRUE(menu->btnMap->visible);
    EXPECT_STREQ("Settings 1/4 ", menu->lblTitle->label.c_str());
    // Down once more, to the screen settings on the fourth screen (a screen with
    // a separator's hidden cell has its next-page cell after it).
    for (int s = 0; s < 3; ++s)
        Tap(Cell(CellCount() - 1));
    const int display = CellOf(3040);
    ASSERT_GE(display, 0);
    Tap(Cell(display));
    EXPECT_STREQ("Settings > Display", menu->lblTitle->label.c_str());
    EXPECT_EQ(3, menu->levels.Count());
    // Back: the level before at its first screen, then the root, each with the
    // focus on the cell that opened the level below.
    Tap(menu->btnCancel);
    EXPECT_EQ(2, menu->levels.Count());
    EXPECT_EQ(0, menu->currentScreen);
    Tap(menu->btnCancel);
    ASSERT_EQ(1, menu->levels.Count());
    EXPECT_EQ(Cell(2), menu->focusedElement);
    EXPECT_TRUE(menu->boxHeader->visible);
    // Cancel at the root closes the page with 0.
    Tap(menu->btnMap);
    EXPECT_FALSE(ui.IsOnStack(menu));
    ASSERT_TRUE(bottom->Received("refresh"));
    EXPECT_EQ(0, bottom->results.back());
}

TEST_F(MenuPageTest, ALeafRunsItsCommandAndTheReplyClosesRebuildsOrLeavesTheMenu)
{
    // 1504 (about) keeps the menu open, 272 (address search) closes it.
    Tree({1504, 272, 577});
    struct Case {
        int cell;
        bool result;
        bool closes;
    };
    for (const Case& c : {Case{0, false, false}, Case{0, true, false}, Case{1, true, true}, Case{1, false, false}}) {
        SCOPED_TRACE(c.cell);
        OpenMenu();
        app.commandResult = c.result;
        TPDAUIEngineElement* before = Cell(c.cell);
        Tap(Cell(c.cell));
        ASSERT_EQ(1u, app.executed.size());
        EXPECT_EQ(c.cell == 0 ? 1504 : 272, app.executed[0].id);
        EXPECT_EQ("menuItemClickedEnd", app.executed[0].reply);
        EXPECT_EQ(-1, app.executed[0].number);
        app.executed.clear();
        if (c.closes) {
            // Closed with 1: its reply reached the page beneath, and it is gone.
            EXPECT_FALSE(ui.IsOnStack(menu));
            ASSERT_FALSE(bottom->results.empty());
            EXPECT_EQ(1, bottom->results.back());
            continue;
        }
        EXPECT_TRUE(menu->pressedItems.IsEmpty());  // the reply took it
        // A failed command leaves the cells as they were; a done one builds them
        // again with the focus on the item and notes that a command ran.
        EXPECT_EQ(!c.result, Cell(c.cell) == before);
        EXPECT_EQ(c.result && !c.closes, menu->commandRan);
        if (c.result && !c.closes) {
            EXPECT_EQ(Cell(c.cell), menu->focusedElement);
        }
        menu->Close(0);
        ui.Advance(100);
    }
}

TEST_F(MenuPageTest, LeavingFindAfterACommandRanTellsTheLibrary)
{
    // Every search closes the menu; an item that does not stands in.
    TVectorComandas& find = *app.engine.trees[0]->Get(0)->SubMenu();
    find.RemoveAll();
    find.Anyade_Comanda(1504);
    OpenMenu();
    Tap(Cell(0));  // Find
    ASSERT_EQ(2, menu->levels.Count());
    Tap(Cell(0));
    EXPECT_EQ(std::vector<int>{1504}, Ran());
    EXPECT_TRUE(menu->commandRan);
    Tap(menu->btnCancel);
    EXPECT_EQ(std::vector<int>{2462}, Ran());
    // Without a command run, leaving says nothing.
    Tap(Cell(0));
    Tap(menu->btnCancel);
    EXPECT_TRUE(Ran().empty());
}

TEST_F(MenuPageTest, InListModeSubLevelsAreAPlainList)
{
    app.engine.config->menuListMode = 1;
    OpenMenu();
    EXPECT_TRUE(menu->boxMenuItems->visible);  // the root stays a grid
    Tap(Cell(2));                               // Settings
    EXPECT_FALSE(menu->boxMenuItems->visible);
    EXPECT_TRUE(menu->boxSubMenuItems->visible);
    // Every item has a row, "hidden" ones and separators too (those hidden).
    const TVectorComandas* settings = menu->levels.Last();
    ASSERT_EQ(settings->Count(), menu->boxSubMenuItems->children.Count());
    EXPECT_STREQ("Settings", menu->lblTitle->label.c_str());  // no page count
    EXPECT_EQ(menu->boxSubMenuItems->children[0], menu->focusedElement);
}

TEST_F(MenuPageTest, StartedAtASubMenuItsTitleLeadsAndTheMapButtonGoes)
{
    OpenMenu(3001);
    EXPECT_STREQ("Route 1/2 ", menu->lblTitle->label.c_str());
    EXPECT_FALSE(menu->boxHeader->visible);
    EXPECT_FALSE(menu->btnMap->visible);
    EXPECT_EQ(TPDAUIEngineElement::AlignEnd, menu->boxButtons->pack);
    EXPECT_EQ(2465, menu->ItemOfCell(Cell(0))->Comanda());
    // Its one level: cancel closes the page.
    Tap(menu->btnCancel);
    EXPECT_FALSE(ui.IsOnStack(menu));
}

TEST_F(MenuPageTest, AReloadKeepsThePlaceUnlessTheTreeChanged)
{
    OpenMenu();
    Tap(Cell(2));  // Settings
    ASSERT_EQ(2, menu->levels.Count());
    menu->Reload();
    EXPECT_EQ(2, menu->levels.Count());
    EXPECT_STREQ("Settings 1/4 ", menu->lblTitle->label.c_str());
    // Off-road, the menu shows the second tree: it starts at its root.
    app.engine.config->onRoad = false;
    menu->Reload();
    EXPECT_EQ(1, menu->levels.Count());
    EXPECT_EQ(app.engine.trees[1], menu->levels.Last());
    EXPECT_TRUE(menu->btnOffRoad->pressed);
    EXPECT_FALSE(menu->btnOnRoad->pressed);
}

TEST_F(MenuPageTest, TreesReadAgainByTheLibrarySendTheMenuBackToTheirRoot)
{
    OpenMenu();
    Tap(Cell(2));  // Settings
    ASSERT_EQ(2, menu->levels.Count());
    // The library fills its tree anew (say, read from an edited file): the
    // level the menu shows and the item that opened it are gone.
    Tree({1504, 577});
    TPDAUIEngineCommand modified(nullptr, "lumorEngine_datosModificados");
    menu->OnCommand(modified);
    ASSERT_EQ(1, menu->levels.Count());
    EXPECT_EQ(app.engine.trees[0], menu->levels.Last());
    EXPECT_TRUE(menu->pressedItems.IsEmpty());
    EXPECT_STREQ("About", CellLabel(0).c_str());
    EXPECT_TRUE(menu->boxHeader->visible);
}

TEST_F(MenuPageTest, ACommandThatMakesTheLibraryFillItsTreesAnewSendsTheMenuToTheRoot)
{
    // About (1504) keeps the menu open; in Find its item and level are freed
    // by the command itself, before its reply comes.
    TVectorComandas& find = *app.engine.trees[0]->Get(0)->SubMenu();
    find.RemoveAll();
    find.Anyade_Comanda(1504);
    find.Anyade_Comanda(577);
    OpenMenu();
    Tap(Cell(0));  // Find
    ASSERT_EQ(2, menu->levels.Count());
    app.duringCommand = [this] { Tree({577, 1504}); };
    Tap(Cell(0));
    app.duringCommand = nullptr;
    EXPECT_EQ(std::vector<int>{1504}, Ran());
    EXPECT_TRUE(ui.IsOnStack(menu));
    ASSERT_EQ(1, menu->levels.Count());
    EXPECT_EQ(app.engine.trees[0], menu->levels.Last());
    EXPECT_TRUE(menu->pressedItems.IsEmpty());
    EXPECT_STREQ("About", CellLabel(1).c_str());
    // The command that closes the menu still closes it when its item went.
    menu->Close(0);
    ui.Advance(100);
    Tree({272});
    OpenMenu();
    app.duringCommand = [this] { Tree({1504}); };
    Tap(Cell(0));
    app.duringCommand = nullptr;
    EXPECT_EQ(std::vector<int>{272}, Ran());
    EXPECT_FALSE(ui.IsOnStack(menu));
}

TEST_F(MenuPageTest, TheModeButtonsSwitchModeAndTheQuitButtonAsksToQuit)
{
    OpenMenu();
    Tap(menu->btnOnRoad);  // already on road
    EXPECT_TRUE(Ran().empty());
    Tap(menu->btnOffRoad);
    EXPECT_EQ(std::vector<int>{276}, Ran());
    Tap(menu->btnQuit);
    EXPECT_EQ(std::vector<int>{506}, Ran());
    app.engine.config->hideQuit = true;
    menu->Reload();
    EXPECT_FALSE(menu->btnQuit->visible);
}

} // namespace
