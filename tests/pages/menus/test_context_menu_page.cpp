// The context-menu page: a window-mode menu shown as a list with a sliding
// sub-list; a chosen row runs as the menu item itself; replies go beneath.
#include <algorithm>

#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "menus_fixture.h"
#include "pages/menus/TPageContextMenu.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"

namespace {
using namespace menustest;

class ContextMenuTest : public MenusTest {
protected:
    ContextMenuTest()
    {
        // About, two separators, Settings with two entries, auto-centre (a check
        // item), stop recording (hidden while nothing records) and a plain item.
        tree.Anyade_Comanda(1504);
        tree.Anyade_Comanda(10);
        tree.Anyade_Comanda(10);
        TVectorComandas& settings = tree.Anyade_Comanda(3007)->CreaSubMenu();
        settings.Anyade_Comanda(577);
        settings.Anyade_Comanda(550);
        tree.Anyade_Comanda(2512);
        tree.Anyade_Comanda(708);
        app.engine.visor->recording = 0;
        menu = new TPDAUIEngineElementMenu();
        menu->mode = TPDAUIEngineElementMenu::Window;
        menu->visible = 0;
        bottom->AddChild(menu, nullptr, nullptr);
        app.FillCommandButtons(menu, nullptr, &tree, 0, "menuItemClicked", 0, 0, 0, false);
        auto* plain = new TPDAUIEngineElementMenuItem();
        plain->label = "plain entry";
        plain->onCommand = "plainCommand";
        plain->showcheck = false;
        menu->AddChild(plain, nullptr, nullptr);
    }
    TPageContextMenu* Popup()
    {
        menu->Popup(100, 100, "contextMenuEnd");
        ui.Advance(100);
        page = dynamic_cast<TPageContextMenu*>(ui.GetTopPage());
        return page;
    }
    std::vector<std::string> Labels(TPDAUIEngineElementListBox* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->items.Count(); ++i)
            out.push_back(list->items[i].label.c_str());
        return out;
    }
    void Choose(TPDAUIEngineElementListBox* list, int row)
    {
        list->selectedIndex = row;
        TPDAUIEngineCommand clicked(list, "menuItemClicked");
        page->OnCommand(clicked);
        ui.Advance(100);
    }
    TVectorComandas tree;
    TPDAUIEngineElementMenu* menu = nullptr;
    TPageContextMenu* page = nullptr;
};

TEST_F(ContextMenuTest, AWindowMenuOpensAsAListWithoutSeparatorsOrHiddenItems)
{
    ASSERT_NE(nullptr, Popup());
    EXPECT_EQ(std::vector<std::string>({"About", "Settings", "Auto-centre", "Plain entry"}), Labels(page->lstItems));
    EXPECT_TRUE(page->lstItems->items[1].moreItems);
    EXPECT_TRUE(page->lstItems->items[2].showCheckBox);
    EXPECT_EQ(app.engine.visor->autoCentre, page->lstItems->items[2].checked);
    EXPECT_EQ(-1, page->lstItems->selectedIndex);
    EXPECT_EQ(0, page->slbSliderBox->layoutCardIndex);
    EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/context_menu", 8, 40));
}

TEST_F(ContextMenuTest, AChosenRowRunsAsTheMenuItemAndThePageCloses)
{
    ASSERT_NE(nullptr, Popup());
    Choose(page->lstItems, 0);
    // The item raised its own command to its own page, then the page closed
    // with 1 and its close command reached the page beneath.
    EXPECT_FALSE(ui.IsOnStack(page));
    const auto& got = bottom->received;
    const auto clicked = std::find(got.begin(), got.end(), "menuItemClicked");
    const auto ended = std::find(got.begin(), got.end(), "contextMenuEnd");
    ASSERT_NE(got.end(), clicked);
    ASSERT_NE(got.end(), ended);
    EXPECT_LT(clicked, ended);
    EXPECT_EQ(1, bottom->results[ended - got.begin()]);
}

TEST_F(ContextMenuTest, ASubMenuSlidesInAndCancelGoesBackFirst)
{
    ASSERT_NE(nullptr, Popup());
    Choose(page->lstItems, 1);
    EXPECT_EQ(1, page->slbSliderBox->layoutCardIndex);
    EXPECT_EQ(std::vector<std::string>({"Engine status", "Screenshot"}), Labels(page->lstSubItems));
    EXPECT_STREQ("Settings", page->lblSubItemsTitle->label.c_str());
    EXPECT_EQ(page->lstSubItems, page->focusedElement);
    // A row of the sub-list without a choice does nothing.
    TPDAUIEngineCommand none(page->lstSubItems, "menuItemClicked");
    page->lstSubItems->selectedIndex = -1;
    page->OnCommand(none);
    EXPECT_TRUE(ui.IsOnStack(page));
    // The same from any other source is not the page's: its handled byte is cleared.
    TPDAUIEngineCommand elsewhere(page->lblSubItemsTitle, "menuItemClicked");
    page->OnCommand(elsewhere);
    EXPECT_EQ(0, elsewhere.handled);
    EXPECT_TRUE(ui.IsOnStack(page));
    TPDAUIEngineCommand cancel(nullptr, "cancel");
    page->OnCommand(cancel);
    EXPECT_EQ(0, page->slbSliderBox->layoutCardIndex);
    EXPECT_FALSE(page->closing);
    page->OnCommand(cancel);
    EXPECT_TRUE(page->closing);
    EXPECT_EQ(0, page->result);
}

TEST_F(ContextMenuTest, RepliesOfTheMenusCommandsGoToThePageBeneath)
{
    ASSERT_NE(nullptr, Popup());
    auto* about = dynamic_cast<TPDAUIEngineElementMenuItem*>(menu->children[0]);
    ASSERT_NE(nullptr, about);
    TPDAUIEngineCommand failed(bottom, "menuItemClickedEnd", about->userData);
    failed.result = 0;
    page->OnCommand(failed);
    EXPECT_FALSE(page->closing);  // a failed command leaves it open
    EXPECT_TRUE(bottom->Received("menuItemClickedEnd"));
    TPDAUIEngineCommand done(bottom, "menuItemClickedEnd", about->userData);
    done.result = 1;
    page->OnCommand(done);
    EXPECT_TRUE(page->closing);
    // A record that carries none of the menu's items is not a reply of its.
    TItemComanda stranger(1504, "About");
    TPDAUIEngineCommand other(bottom, "somethingElse", reinterpret_cast<intptr_t>(&stranger));
    page->OnCommand(other);
    EXPECT_FALSE(other.handled);
}

TEST_F(ContextMenuTest, QuitFromTheMenuAsksTheLibraryThenEndsTheProgram)
{
    TItemComanda* quit = tree.Anyade_Comanda(506);
    menu->RemoveAllChildren();
    app.FillCommandButtons(menu, nullptr, &tree, 0, "menuItemClicked", 0, 0, 0, false);
    ASSERT_NE(nullptr, Popup());
    app.engine.visor->quitAllowed = false;
    TPDAUIEngineCommand refused(bottom, "menuItemClickedEnd", reinterpret_cast<intptr_t>(quit));
    refused.result = 1;
    page->OnCommand(refused);
    EXPECT_FALSE(page->closing);
    EXPECT_EQ(0, ui.quit);
    app.engine.visor->quitAllowed = true;
    TPDAUIEngineCommand agreed(bottom, "menuItemClickedEnd", reinterpret_cast<intptr_t>(quit));
    agreed.result = 1;
    page->OnCommand(agreed);
    EXPECT_TRUE(page->closing);
    EXPECT_EQ(1, ui.quit);
    ui.quit = 0;
}

TEST_F(ContextMenuTest, AMenuThatWentWithItsPageIsNotTouched)
{
    ASSERT_NE(nullptr, Popup());
    // The page holding the menu builds its tree again: the menu and its items go.
    bottom->RemoveChild(menu);
    menu = nullptr;
    Choose(page->lstItems, 0);
    EXPECT_FALSE(ui.IsOnStack(page));
    EXPECT_FALSE(bottom->Received("menuItemClicked"));
}

} // namespace
