// The data pages: each layout page after the first on its template, a box per
// field in the template's slots, the title and the buttons, the slide through
// the pages with command 193, the context menu of a slot and the slot it
// addresses, and the page shown last restored.
#include "pages/datafields/datafields_fixture.h"

#include "display/gadgets/TGadgetPolivalentDataItem.h"
#include "enginelib/nav/TItemComanda.h"
#include "pages/datafields/TPagePolivalentData.h"
#include "pages/datafields/TPagePolivalentDataSelector.h"
#include "pages/datafields/TPagePolivalentDataSelectorField.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"

namespace {
using namespace datafieldstest;

class DataPagesTest : public DataFieldsTest {
protected:
    TPagePolivalentData* OpenData() { return Open(new TPagePolivalentData(&app)); }
    // A layout of so many one-field pages, its first shown through command 193.
    TPagePolivalentData* OpenThrough193(int pages)
    {
        std::string layout = "Map:21";
        for (int p = 0; p < pages; ++p)
            layout += ";P_1:21";
        SetLayout(layout.c_str());
        Config().PolivalentDataCurrentPage = 0;
        EXPECT_TRUE(app.ExecuteCommand(193, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
        return Top<TPagePolivalentData>();
    }
    // The fields of a data page's slots, in slot order.
    static std::vector<int> Fields(const TPagePolivalentData* page, int dataPage)
    {
        std::vector<int> out;
        for (const auto& s : page->slots)
            if (s.page == dataPage)
                out.push_back(s.field);
        return out;
    }
    // The slot boxes of a data page that hold a field box.
    static int FilledSlots(TPagePolivalentData* page, int dataPage)
    {
        int n = 0;
        for (const auto& s : page->slots)
            n += s.page == dataPage && s.box->parent && s.box->parent->className == "fieldContainer";
        return n;
    }
    static std::vector<int> MenuCommands(TPagePolivalentData* page)
    {
        std::vector<int> out;
        for (int i = 0; i < page->contextMenuCommands.Count(); ++i)
            out.push_back(page->contextMenuCommands[i]->Comanda());
        return out;
    }
};

TEST_F(DataPagesTest, EachPageIsBuiltOnItsTemplatePaddedWithEmptySlots)
{
    struct Row {
        const char* layout;
        int templateSlots;
        std::vector<int> fields;
    } const rows[] = {
        {"Map_0:21,47;Trip_2:21,-1,47", 7, {21, -1, 47, -1, -1, -1, -1}},
        // No header: template 1, eight slots.
        {"Map:1;21,47", 8, {21, 47, -1, -1, -1, -1, -1, -1}},
        // "B_3" is not a number: template 0.
        {"Map:1;A_B_3:21", 5, {21, -1, -1, -1, -1}},
        // An unknown number: template 0's box, eight entries but five slots.
        {"Map:1;X_7:21", 5, {21, -1, -1, -1, -1}},
        // More fields than slots: the first four.
        {"Map:1;T_4:21,41,47,86,98,300", 4, {21, 41, 47, 86}},
        // 0 and text that is no number take no slot, and the list is not
        // padded past its own length: two slots stay bare.
        {"Map:1;T_4:0,21,x,41", 4, {21, 41}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.layout);
        SetLayout(r.layout);
        TPagePolivalentData* page = OpenData();
        ASSERT_EQ(1, page->boxSlider->children.Count());
        EXPECT_EQ(r.fields, Fields(page, 0));
        EXPECT_EQ((int)r.fields.size(), FilledSlots(page, 0));
        int containers = 0;
        VectorP<TPDAUIEngineElement> all(10, 10, false);
        page->boxSlider->children[0]->CollectDescendants(all, false);
        for (int i = 0; i < all.Count(); ++i)
            containers += all[i]->className == "fieldContainer";
        EXPECT_EQ(r.templateSlots, containers);
        // Empty slots show no title; the gadgets are the fields'.
        for (const auto& s : page->slots) {
            auto* gadget = dynamic_cast<TGadgetPolivalentDataItem*>(s.gadget);
            ASSERT_NE(nullptr, gadget);
            EXPECT_EQ(s.field, gadget->field);
            EXPECT_EQ(0, gadget->flag);
            TPDAUIEngineElement* title = s.box->FindElement("lblTitle", false);
            ASSERT_NE(nullptr, title);
            EXPECT_EQ(s.field == -1 || s.field == 47 ? 0 : 1, title->visible) << s.field;
        }
        Send(page, "cancel");
        app.ui->Advance(50);
        ASSERT_EQ(1, app.ui->GetPageCount());
    }
}

TEST_F(DataPagesTest, TitleNamesThePageAndCountsThem)
{
    struct Row {
        const char* layout;
        int shown;
        const char* title;
        bool arrows;
    } const rows[] = {
        {"Map:1;Trip_1:21;Trip_1:41;Trip_1:47", 1, "Trip 2/3", true},
        {"Map:1;21,47", 0, "Data 1/1", false},
        {"Map:1;:21;Nav_2:41", 0, "Data 1/2", true},
        {"Map:1;{H166}_2:21", 0, "Data 1/1", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.layout);
        SetLayout(r.layout);
        Config().PolivalentDataCurrentPage = r.shown;
        TPagePolivalentData* page = OpenData();
        EXPECT_STREQ(r.title, page->lblTitle->label.c_str());
        EXPECT_EQ(r.arrows, page->btnPrevious->visible != 0);
        EXPECT_EQ(r.arrows, page->btnNext->visible != 0);
        // Over the main page the map button stands for cancel.
        EXPECT_EQ(1, page->btnMap->visible);
        EXPECT_EQ(0, page->btnCancel->visible);
        Send(page, "cancel");
        app.ui->Advance(50);
    }
}

// Command 193 slides through the pages and back to the map after the last.
TEST_F(DataPagesTest, Command193StepsThroughThePagesAndClosesAfterTheLast)
{
    for (int pages : {1, 3}) {
        SCOPED_TRACE(pages);
        auto* page = OpenThrough193(pages);
        ASSERT_NE(nullptr, page);
        for (int step = 1; step < pages; ++step) {
            EXPECT_TRUE(app.ExecuteCommand(193, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
            app.ui->Advance(50);
            ASSERT_EQ(page, Top<TPagePolivalentData>());
            EXPECT_EQ(step, page->ShownPage());
            EXPECT_EQ(step, (int)Config().PolivalentDataCurrentPage);
        }
        EXPECT_TRUE(app.ExecuteCommand(193, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
        app.ui->Advance(50);
        EXPECT_EQ(1, app.ui->GetPageCount());
    }
}

// The layout holds ten pages: a longer one builds nine data pages, no more.
TEST_F(DataPagesTest, ALayoutOfManyPagesBuildsTheFirstNine)
{
    for (int pages : {9, 10, 100000}) {
        SCOPED_TRACE(pages);
        auto* page = OpenThrough193(pages);
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(9, page->boxSlider->children.Count());
        Send(page, "cancel");
        app.ui->Advance(50);
    }
}

// The page shown last comes back, once the pages exist, limited to the pages
// there are; without a data page the title still reads.
TEST_F(DataPagesTest, ThePageShownLastIsRestoredWithinThePagesThereAre)
{
    struct Row {
        const char* layout;
        int stored, shown;
        const char* title;
    } const rows[] = {
        {"Map:1;A_1:21;B_1:21;C_1:21", 2, 2, "C 3/3"},
        {"Map:1;A_1:21;B_1:21", 5, 1, "B 2/2"},
        {"Map:1;A_1:21", -3, 0, "A 1/1"},
        {"Map:1", 0, -1, "Data 0/0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.layout);
        SetLayout(r.layout);
        Config().PolivalentDataCurrentPage = r.stored;
        TPagePolivalentData* page = OpenData();
        EXPECT_EQ(r.shown, page->ShownPage());
        EXPECT_STREQ(r.title, page->lblTitle->label.c_str());
        Send(page, "next");
        Send(page, "previous");
        EXPECT_EQ(r.shown, page->ShownPage());
        Send(page, "cancel");
        app.ui->Advance(50);
    }
}

TEST_F(DataPagesTest, AnEmptySlotOffersOnlyTheChooserAndAFieldNeverTheEditorOrRemoval)
{
    SetLayout("Map:1;Trip_2:21,-1,47");
    TPagePolivalentData* page = OpenData();
    app.ui->Advance(300);
    ASSERT_EQ(7u, page->slots.size());
    TPDAUIEngineCommand empty(page->slots[1].gadget, "showContextMenu", 100, 100);
    page->OnCommand(empty);
    EXPECT_EQ(std::vector<int>{2464}, MenuCommands(page));
    TPDAUIEngineCommand field(page->slots[0].box, "showContextMenu", 100, 100);
    page->OnCommand(field);
    const std::vector<int> commands = MenuCommands(page);
    EXPECT_FALSE(commands.empty());
    for (int n : commands)
        EXPECT_TRUE(n != 230 && n != 240) << n;
    // Not allowed by the library: nothing is shown.
    page->contextMenuCommands.RemoveAll();
    app.engine.contextMenusAllowed = false;
    page->OnCommand(field);
    EXPECT_EQ(0, page->contextMenuCommands.Count());
}

// The chooser opened from a slot writes that slot: the third of several
// empty slots, not the first.
TEST_F(DataPagesTest, ChoosingAFieldForAnEmptySlotWritesTheTappedSlot)
{
    SetLayout("Map:1;Trip_2:21,-1,47");
    TPagePolivalentData* page = OpenData();
    app.ui->Advance(300);
    const TPagePolivalentData::Slot& tapped = page->slots[4];  // the second padding slot
    ASSERT_EQ(-1, tapped.field);
    EXPECT_EQ(5 + 256, TPagePolivalentData::SlotAddress(tapped));
    TPDAUIEngineCommand menu(tapped.gadget, "showContextMenu", 100, 100);
    page->OnCommand(menu);
    ASSERT_EQ(1, page->ctmContextMenu->children.Count());
    TPDAUIEngineCommand click(page->ctmContextMenu->children[0], "menuItemClicked");
    page->OnCommand(click);
    auto* chooser = Top<TPagePolivalentDataSelectorField>();
    ASSERT_NE(nullptr, chooser);
    EXPECT_EQ(5 + 256, chooser->slotAddress);
    EXPECT_EQ(-1, chooser->currentField);
    // Every group starts closed: the first one opened, its first field chosen.
    ASSERT_GT(chooser->lstItems->items.Count(), 0);
    for (int i = 0; i < chooser->lstItems->items.Count(); ++i)
        EXPECT_EQ(0, chooser->lstItems->items[i].id);
    chooser->lstItems->selectedIndex = 0;
    Send(chooser, "listboxSelectedIndexChanged", chooser->lstItems);
    ASSERT_GT(chooser->lstItems->items.Count(), 1);
    const int chosen = chooser->lstItems->items[1].id;
    ASSERT_GT(chosen, 0);
    chooser->lstItems->selectedIndex = 1;
    Send(chooser, "ok");
    app.ui->Advance(50);
    EXPECT_EQ("Map:1;Trip_2:21,-1,47,-1," + std::to_string(chosen), Layout());
    // The page was rebuilt with the new field in the fifth slot.
    ASSERT_EQ(page, Top<TPagePolivalentData>());
    EXPECT_EQ((std::vector<int>{21, -1, 47, -1, chosen, -1, -1}), Fields(page, 0));
}

TEST_F(DataPagesTest, TheEditorOpensOnTheShownPage)
{
    SetLayout("Map:1;A_1:21;B_2:41");
    Config().PolivalentDataCurrentPage = 1;
    TPagePolivalentData* page = OpenData();
    app.ui->Advance(300);
    page->contextMenuCommands.RemoveAll();
    page->contextMenuCommands.Anyade_Comanda(230);
    page->ctmContextMenu->RemoveAllChildren();
    app.FillCommandButtons(page->ctmContextMenu, nullptr, &page->contextMenuCommands, 0, "menuItemClicked", 0, 41, 0,
                           false);
    TPDAUIEngineCommand click(page->ctmContextMenu->children[0], "menuItemClicked");
    page->OnCommand(click);
    auto* editor = Top<TPagePolivalentDataSelector>();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(2, editor->startPage);
}

TEST_F(DataPagesTest, Picture)
{
    SetLayout("Map:1;Trip_2:21,300,47,41,98,306,86");
    Config().PolivalentDataCurrentPage = 0;
    OpenData();
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "datafields/page_polivalent_data", 2, 40));
}

} // namespace
