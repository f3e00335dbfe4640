// The tool bar: what does not fit moves into its "more" menu, first items first,
// and comes back when there is room; presses left of a right-packed row pass
// through.
#include "label_button_fixture.h"

#include "uiengine/controls/RegisterMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "uiengine/controls/TPDAUIEngineElementToolBar.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"

namespace controls {
namespace {
using Item = TPDAUIEngineElementMenuItem;
using ToolBar = TPDAUIEngineElementToolBar;

// Six items 40 pixels wide, "one" to "six".
std::string SixItems()
{
    std::string xml;
    for (const char* id : {"one", "two", "three", "four", "five", "six"})
        xml += std::string("<menuitem id=\"") + id + "\" label=\"" + id + "\" onCommand=\"" + id +
               "\" minimumWidth=\"40\" maximumWidth=\"40\" checked=\"false\"/>";
    return xml;
}

class ToolBarTest : public ControlTest {
protected:
    ToolBarTest()
    {
        RegisterLabelAndButtonElements(&TPDAUIEngineElementFactory::RegisterTag);
        RegisterMenuElements(&TPDAUIEngineElementFactory::RegisterTag);
        bar = Add<ToolBar>("<toolbar id=\"tb\" pack=\"End\" left=\"0\" top=\"400\" width=\"400\" height=\"48\">" +
                           SixItems() + "</toolbar>");
    }
    // The ids in the row (after "more") and in the "more" menu.
    static std::vector<std::string> Row(const ToolBar* bar)
    {
        std::vector<std::string> out;
        for (int i = 0; i < bar->children.Count(); ++i)
            if (bar->children[i] != bar->overflowItem)
                out.push_back(bar->children[i]->id.c_str());
        return out;
    }
    static std::vector<std::string> More(const ToolBar* bar)
    {
        std::vector<std::string> out;
        if (TPDAUIEngineElementMenu* m = bar->OverflowMenu())
            for (int i = 0; i < m->children.Count(); ++i)
                out.push_back(m->children[i]->id.c_str());
        return out;
    }
    std::vector<std::string> Row() const { return Row(bar); }
    std::vector<std::string> More() const { return More(bar); }
    void Width(int w)
    {
        bar->SetBounds(0, 400, w, 48);
    }
    ToolBar* bar = nullptr;
};

TEST_F(ToolBarTest, WhatDoesNotFitGoesIntoMoreAndComesBack)
{
    ASSERT_NE(nullptr, bar);
    const struct {
        int width;
        bool more;
        std::vector<std::string> row, menu;
    } cases[] = {
        {400, false, {"one", "two", "three", "four", "five", "six"}, {}},
        {200, true, {"three", "four", "five", "six"}, {"two", "one"}},
        {120, true, {"five", "six"}, {"four", "three", "two", "one"}},
        {400, false, {"one", "two", "three", "four", "five", "six"}, {}},
        {10, true, {"six"}, {"five", "four", "three", "two", "one"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Width(c.width);
        ASSERT_NE(nullptr, bar->overflowItem);
        EXPECT_EQ(c.more, bar->overflowItem->visible != 0);
        EXPECT_EQ(c.row, Row());
        EXPECT_EQ(c.menu, More());
        // Row items show images only; "more" items show their labels.
        for (int i = 0; i < bar->children.Count(); ++i)
            if (auto* item = dynamic_cast<Item*>(bar->children[i]))
                if (item != bar->overflowItem) {
                    EXPECT_FALSE(item->showLabel) << item->id.c_str();
                }
        if (TPDAUIEngineElementMenu* m = bar->OverflowMenu()) {
            for (int i = 0; i < m->children.Count(); ++i)
                EXPECT_TRUE(dynamic_cast<Item*>(m->children[i])->showLabel);
        }
    }
}

TEST_F(ToolBarTest, TheMoreMenuOpensAndReopensAfterALayout)
{
    Width(200);
    ASSERT_TRUE(bar->overflowItem->visible);
    const TRectIG r = bar->overflowItem->GetScreenRect();
    engine.Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    engine.Advance(60);
    TPDAUIEngineElementMenu* more = bar->OverflowMenu();
    ASSERT_TRUE(more->IsOpenPopup());
    // Opened below a short item, it is moved back onto the page.
    EXPECT_LE(more->GetScreenRect().bottom, 480 - 22);
    EXPECT_GE(more->GetScreenRect().top, 30);
    Width(180);
    EXPECT_TRUE(more->IsOpenPopup());
    // Choosing an item in it raises its command and closes it.
    const std::string first = more->children[0]->id.c_str();
    const TRectIG r0 = more->children[0]->GetScreenRect();
    engine.Tap((r0.left + r0.right) / 2, (r0.top + r0.bottom) / 2);
    engine.Advance(60);
    EXPECT_FALSE(more->IsOpenPopup());
    const std::vector<std::string> names = page.Names();
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), first));
    // Released low in a tall item (y > 49), the menu opens above the item.
    bar->overflowItem->OpenSubMenu(55);
    ASSERT_TRUE(more->IsOpenPopup());
    EXPECT_EQ(bar->overflowItem->GetScreenRect().top + 1, more->GetScreenRect().bottom);
}

TEST_F(ToolBarTest, ARefilledBarMarkedToReopenOpensItsNewMoreMenuOnce)
{
    const struct {
        const char* name;
        int width;
        bool mark;
        bool open;
    } cases[] = {
        {"marked, overflowing", 200, true, true},
        {"marked, everything fits", 400, true, false},
        {"not marked", 200, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Width(200);
        bar->overflowItem->OpenSubMenu(0);
        ASSERT_TRUE(bar->SubMenuOpen());
        // The page empties and refills the bar; the open menu goes with it.
        bar->RemoveAllItems();
        EXPECT_FALSE(bar->SubMenuOpen());
        std::string items = "<items>" + SixItems() + "</items>";
        TPDAUIEngineXml node;
        ASSERT_TRUE(node.Parse(&items[0]));
        for (int i = 0; i < node.children.Count(); ++i)
            bar->AddChild(new Item(), node.children[i], nullptr);
        bar->reopenSubMenu = c.mark;
        Width(c.width);
        EXPECT_EQ(c.open, bar->SubMenuOpen());
        EXPECT_FALSE(bar->reopenSubMenu);
        // The mark is spent: the next layout opens nothing that was closed.
        page.CloseAllPopups();
        Width(c.width);
        EXPECT_FALSE(bar->SubMenuOpen());
    }
}

TEST_F(ToolBarTest, ARowPlacedByItsParentsLayoutOverflowsAsWhenPlacedAlone)
{
    // The page places the box, the box the tool bar, within one layout pass.
    auto* box = Add<TPDAUIEngineElementBox>(
        "<box layout=\"Horizontal\" left=\"0\" top=\"300\" width=\"200\" height=\"48\"/>");
    auto* inner = AddXml<ToolBar>(box, "<toolbar id=\"inner\" pack=\"End\" flex=\"1\">" + SixItems() + "</toolbar>");
    Layout();
    ASSERT_EQ(200, inner->width);
    ASSERT_NE(nullptr, inner->overflowItem);
    EXPECT_TRUE(inner->overflowItem->visible);
    Width(200);
    EXPECT_EQ(Row(), Row(inner));
    EXPECT_EQ(More(), More(inner));
    for (int i = 0; i < inner->children.Count(); ++i)
        if (inner->children[i]->visible) {
            EXPECT_GE(inner->children[i]->left, 0) << inner->children[i]->id.c_str();
        }
}

// Items put into a bar with their labels showing (as a page's clones of a
// template come) are measured as images from the first layout on, the bar's
// own size as its parent asks for it too: a second layout moves nothing.
TEST_F(ToolBarTest, NewLabelledItemsTakeTheirImageWidthFromTheFirstLayout)
{
    for (const char* pack : {"Start", "End"}) {
        SCOPED_TRACE(pack);
        auto* box = Add<TPDAUIEngineElementBox>(
            "<box layout=\"Horizontal\" left=\"0\" top=\"300\" width=\"400\" height=\"48\"/>");
        auto* fresh = AddXml<ToolBar>(box, std::string("<toolbar pack=\"") + pack + "\"/>");
        for (int i = 0; i < 6; ++i) {
            auto* item = new Item();
            item->label = "A rather long label";
            item->minimumWidth = 40;
            fresh->InsertChild(item, -1, nullptr, nullptr);
        }
        Layout();
        EXPECT_EQ(6 * 40, fresh->width);
        ASSERT_NE(nullptr, fresh->overflowItem);
        EXPECT_FALSE(fresh->overflowItem->visible);
        std::vector<TRectIG> first;
        for (int i = 0; i < fresh->children.Count(); ++i)
            first.push_back(fresh->children[i]->GetScreenRect());
        for (int i = 1; i < fresh->children.Count(); ++i)
            EXPECT_EQ(40, fresh->children[i]->width) << i;
        Layout();
        EXPECT_EQ(6 * 40, fresh->width);
        ASSERT_EQ(first.size(), (size_t)fresh->children.Count());
        for (int i = 0; i < fresh->children.Count(); ++i)
            EXPECT_EQ(first[i], fresh->children[i]->GetScreenRect()) << i;
    }
}

TEST_F(ToolBarTest, PressesLeftOfTheRowPassThroughAndEmptyingStartsAgain)
{
    Width(400);
    EXPECT_EQ(nullptr, bar->HitTest(10, 420));
    EXPECT_NE(nullptr, bar->HitTest(395, 420));
    bar->RemoveAllItems();
    EXPECT_EQ(nullptr, bar->overflowItem);
    Width(400);  // an empty bar makes no "more" item
    EXPECT_EQ(nullptr, bar->overflowItem);
    AddXml<Item>(bar, "<menuitem id=\"again\" label=\"Again\" minimumWidth=\"40\" maximumWidth=\"40\"/>");
    Width(400);
    ASSERT_NE(nullptr, bar->overflowItem);
    EXPECT_FALSE(bar->overflowItem->visible);
}

} // namespace
} // namespace controls

namespace {
using namespace controls;

// The fixture skin's menu page, as an application page drives it.
class MenusPage : public TPDAUIEngineElementPage {
public:
    explicit MenusPage(TPDAUIEngine* e) : TPDAUIEngineElementPage(e) {}
    void OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                TFicheroITV*) override
    {
        LoadPage(e, nullptr, par, "pageMenus");
    }
    void OnCommand(TPDAUIEngineCommand& c) override
    {
        if (c.name.IsEmpty() || c.name == "load")
            return;
        raised.push_back(c.name.c_str());
        if (c.name == "menu")
            dynamic_cast<TPDAUIEngineElementMenu*>(FindElement("mnuMain", false))->Popup(600, 300, DString("menuHidden"));
        if (c.name == "nightColours") {
            auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(FindElement("mniNight", false));
            item->checked = !item->checked;
        }
    }
    std::vector<std::string> raised;
};

TEST(MenusSkinPage, ToolBarMenuAndSubMenuOnTheFixturePage)
{
    RegisterMenuElements(&TPDAUIEngineElementFactory::RegisterTag);
    ControlEngine engine;
    engine.skinsFolder = testpaths::Fixture("skins").c_str();
    DString name("fixture"), error;
    ASSERT_TRUE(engine.LoadSkin(name, "", "", "", error)) << error.c_str();
    std::unique_ptr<MenusPage> owned(new MenusPage(&engine));
    MenusPage* page = owned.get();
    engine.OpenPage(page);
    engine.Advance(1000);
    auto center = [](TPDAUIEngineElement* e) {
        const TRectIG r = e->GetScreenRect();
        return TPointIG((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    auto tap = [&](const char* id) {
        TPDAUIEngineElement* e = page->FindElement(id, false);
        ASSERT_NE(nullptr, e) << id;
        const TPointIG p = center(e);
        engine.Tap(p.x, p.y);
        engine.Advance(100);
    };
    tap("tbMenu");
    auto* main = dynamic_cast<TPDAUIEngineElementMenu*>(page->FindElement("mnuMain", false));
    ASSERT_TRUE(main->IsOpenPopup());
    tap("mniNight");  // a check item: the page flips it, the menu closes
    EXPECT_FALSE(main->IsOpenPopup());
    EXPECT_EQ(1, dynamic_cast<TPDAUIEngineElementMenuItem*>(page->FindElement("mniNight", false))->checked);
    tap("tbMenu");
    tap("mniFind");
    auto* find = dynamic_cast<TPDAUIEngineElementMenu*>(page->FindElement("mnuFind", false));
    ASSERT_TRUE(find->IsOpenPopup());
    EXPECT_TRUE(main->IsOpenPopup());
    tap("mniPlace");
    EXPECT_FALSE(find->IsOpenPopup());
    EXPECT_FALSE(main->IsOpenPopup());
    tap("tbZoomIn");
    // Each closing sends the menu's hide command before the chosen item's command;
    // opening the sub-menu closes and reopens the main menu (one more hide).
    const std::vector<std::string> expected = {"menu", "menuHidden", "nightColours", "menu", "menuHidden",
                                               "menuHidden", "place", "zoomIn"};
    EXPECT_EQ(expected, page->raised);
    engine.pages.RemoveAll();
}

} // namespace
