// The layout editor: what "ok" writes (headers and ":", "86" for an empty
// page, the plain list's empty text), new pages named and templated, the rows'
// marks and limits, moving fields, pages beyond the tenth, and cancelling.
#include "pages/datafields/datafields_fixture.h"

#include <fstream>

#include "enginelib/nav/TvarConfig.h"
#include "pages/datafields/TPagePolivalentDataSelector.h"
#include "pages/datafields/TPagePolivalentDataSelectorField.h"
#include "pages/dialogs/TPageInputBox.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementCheckBox.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"

namespace {
using namespace datafieldstest;
using Editor = TPagePolivalentDataSelector;

class EditorTest : public DataFieldsTest {
protected:
    // Opens the editor on page index `start` (0 is the first page, which holds the map strip in
    // these layouts); each test checks `cbbPanels` follows it.
    Editor* OpenEditor(int start) { return Open(new Editor(&app, start)); }
    // The checked rows' fields, in order.
    static std::vector<int> PageRows(const Editor* e)
    {
        std::vector<int> out;
        // Group rows are headings and are skipped, and the order follows `e->rows`, so a move
        // shows up here as a reordering of the returned numbers.
        for (const auto& r : e->rows)
            if (!r.group && r.check->checked)
                out.push_back(r.number);
        return out;
    }
    // The same field number can belong to more than one row, so the checked state picks which one;
    // the first match is returned, or nullptr when none matches, and some callers dereference the
    // result without a check.
    static const Editor::Row* RowOf(const Editor* e, int field, bool checked)
    {
        for (const auto& r : e->rows)
            if (!r.group && r.number == field && r.check->checked == checked)
                return &r;
        return nullptr;
    }
    // Group rows carry their group index in `number`, which is why they are looked up apart from
    // field rows.
    static const Editor::Row* Group(const Editor* e, int index)
    {
        for (const auto& r : e->rows)
            if (r.group && r.number == index)
                return &r;
        return nullptr;
    }
    // Advancing the UI by 50 after "ok" lets the save and close settle before a test reads
    // `Layout()` or the page count.
    void Save(Editor* e)
    {
        Send(e, "ok");
        app.ui->Advance(50);
    }
};

// Row one shows that a headerless page gains a ":" on save. Row two shows that removing the only
// field leaves "86". Row three shows that the Map page keeps its 47 while page 1 loses it. The
// last row empties page 0 itself.
TEST_F(EditorTest, SavingWritesEveryPageWithItsHeaderAndAnEmptyListAs86)
{
    struct Row {
        const char* layout;
        int page;
        int uncheck;  // a field taken off that page, 0 for none
        const char* saved;
    } const rows[] = {
        {"Map:21;21,47", 1, 0, "Map:21;:21,47"},
        {"Map:21;Trip_1:47", 1, 47, "Map:21;Trip_1:86"},
        {"Map:21,47;Trip_1:47,21", 1, 47, "Map:21,47;Trip_1:21"},
        // Every appearance goes.
        {"Map:21;T_1:47,21,47", 1, 47, "Map:21;T_1:21"},
        {"Map:21", 0, 21, "Map:86"},
    };
    // The same fixture serves every row, and `SetLayout` starts each row from its own text.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.layout);
        SetLayout(r.layout);
        Editor* e = OpenEditor(r.page);
        EXPECT_EQ(r.page, e->cbbPanels->GetSelectedIndex());
        if (r.uncheck) {
            const Editor::Row* row = RowOf(e, r.uncheck, true);
            ASSERT_NE(nullptr, row);
            Send(e, "fieldUnchecked", row->check);
            EXPECT_TRUE(e->modified);
        }
        Save(e);
        EXPECT_EQ(r.saved, Layout());
        // One page left means the editor has closed after saving.
        EXPECT_EQ(1, app.ui->GetPageCount());
    }
}

// Pages after the tenth are not offered; they stay as they were.
TEST_F(EditorTest, TwelvePagesShowTenAndKeepTheOtherTwo)
{
    // Builds Map plus P1_1 to P11_1, eleven pages after the map; only P11 holds 47, so it can be
    // told apart after the save.
    std::string layout = "Map:21";
    for (int p = 1; p < 12; ++p)
        layout += ";P" + std::to_string(p) + "_1:" + std::to_string(p == 11 ? 47 : 21);
    SetLayout(layout.c_str());
    Editor* e = OpenEditor(0);
    // The combo lists indices 0 to 9, and adding a page is refused once that many are shown.
    EXPECT_EQ(10, e->cbbPanels->listBox->items.Count());
    EXPECT_FALSE(e->btnAddPage->enabled);
    // Index 9 is P9_1, the last page offered; unchecking its lone 21 saves it as "86".
    e->cbbPanels->SetSelectedIndex(9);
    Send(e, "panelChanged");
    Send(e, "fieldUnchecked", RowOf(e, 21, true)->check);
    Save(e);
    std::string expected = "Map:21";
    for (int p = 1; p < 12; ++p)
        expected += ";P" + std::to_string(p) + "_1:" + (p == 9 ? "86" : p == 11 ? "47" : "21");
    EXPECT_EQ(expected, Layout());
}

// Here the editor works on a plain list held in the config rather than on a layout; per its rows,
// emptying the list gives "" and not "86".
TEST_F(EditorTest, APlainListSavesEmptyAsEmptyAndKeepsALoneTime)
{
    struct Row {
        const char* value;
        int uncheck;
        const char* saved;
    } const rows[] = {
        {"", 0, ""},
        {"21,47", 21, "47"},
        {"21", 21, ""},
        // 86 is the empty mark of the layout, but a plain list of it is the time.
        {"86", 0, "86"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        Config().dataFieldChooser = r.value;
        // With nullptr for the layout, the editor edits the given string, hides the page combo and
        // the type box, and keeps exactly one list.
        Editor* e = Open(new Editor(&app, nullptr, &Config().dataFieldChooser));
        EXPECT_EQ(0, e->cbbPanels->visible);
        EXPECT_EQ(0, e->boxType->visible);
        ASSERT_EQ(1u, e->lists.size());
        if (r.uncheck)
            Send(e, "fieldUnchecked", RowOf(e, r.uncheck, true)->check);
        Save(e);
        EXPECT_STREQ(r.saved, Config().dataFieldChooser.c_str());
    }
}

// A typed name loses ":" and "_" ("a:b_c" becomes "a b c"), and choosing list item 1 ("Template
// 2") appends "_2", giving "a b c_2".
TEST_F(EditorTest, ANewPageIsNamedCleanedAndTemplated)
{
    SetLayout("Map:21;Trip_1:21");
    Editor* e = OpenEditor(1);
    Send(e, "addPage");
    auto* input = Top<TPageInputBox>();
    ASSERT_NE(nullptr, input);
    input->text = "a:b_c";
    input->Close(1);
    app.ui->Advance(50);
    auto* chooser = Top<TPagePolivalentDataSelectorTemplate>();
    ASSERT_NE(nullptr, chooser);
    // Opened with template 0: no choice yet, OK disabled.
    EXPECT_EQ(4, chooser->lstItems->items.Count());
    EXPECT_EQ(-1, chooser->lstItems->selectedIndex);
    EXPECT_FALSE(chooser->btnOk->enabled);
    EXPECT_STREQ("Template 2", chooser->lstItems->items[1].label.c_str());
    chooser->lstItems->selectedIndex = 1;
    Send(chooser, "listboxSelectedIndexChanged", chooser->lstItems);
    EXPECT_TRUE(chooser->btnOk->enabled);
    Send(chooser, "ok");
    app.ui->Advance(50);
    ASSERT_EQ(e, Top<Editor>());
    // The new page is appended after Trip at index 2 and becomes the selected page.
    EXPECT_EQ(2, e->cbbPanels->GetSelectedIndex());
    EXPECT_EQ("a b c_2", e->headers[2]);
    // A name of blanks adds nothing.
    Send(e, "addPage");
    // A name of only blanks cleans to empty. The template chooser still opens, but `lists` stays
    // at three.
    Top<TPageInputBox>()->text = " \t ";
    Top<TPageInputBox>()->Close(1);
    app.ui->Advance(50);
    Top<TPagePolivalentDataSelectorTemplate>()->lstItems->selectedIndex = 0;
    Send(Top<TPagePolivalentDataSelectorTemplate>(), "ok");
    app.ui->Advance(50);
    EXPECT_EQ(3u, e->lists.size());
    Save(e);
    // The new page was given no field, so it saves as "86".
    EXPECT_EQ("Map:21;Trip_1:21;a b c_2:86", Layout());
}

// Marked positions count checked rows only. T_2 marks the sixth, T_3 the third, T_4 the third and
// fourth, and T_1 and a page without a template mark none.
TEST_F(EditorTest, ImportantSlotsAreMarkedByTemplate)
{
    struct Row {
        const char* page;
        std::vector<int> marked;
    } const rows[] = {
        {"T_2:21,41,47,86,98,300,306", {5}},
        {"T_3:21,41,47,86,98", {2}},
        {"T_4:21,41,47,86", {2, 3}},
        {"T_1:21,41,47,86,98,300,306,351", {}},
        {"T:21,41,47,86,98", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.page);
        SetLayout((std::string("Map:21;") + r.page).c_str());
        Editor* e = OpenEditor(1);
        std::vector<int> marked;
        int i = 0;
        for (const auto& row : e->rows) {
            if (row.group || !row.check->checked)
                continue;
            if (row.box->FindElement("imgImportant", false)->visible)
                marked.push_back(i);
            // Only the first checked row has its up button disabled.
            EXPECT_EQ(i > 0, row.up->enabled != 0) << i;
            ++i;
        }
        EXPECT_EQ(r.marked, marked);
        EXPECT_TRUE(RowOf(e, 21, true)->down->enabled);
        // Nothing was edited, so cancel needs no confirmation before the next row.
        Send(e, "cancel");
        app.ui->Advance(50);
    }
}

// A full page takes no further field and says how many it holds.
TEST_F(EditorTest, AFullPageRefusesAFieldNamingItsSlotCount)
{
    struct Row {
        const char* layout;
        const char* message;
    } const rows[] = {
        {"Map:21;T:21,41,47,86,98", "This page is full: it can show only 5 fields."},
        {"Map:21;T_4:21,41,47,86", "This page is full: it can show only 4 fields."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.layout);
        SetLayout(r.layout);
        Editor* e = OpenEditor(1);
        // Kept so the refusal can be shown to leave the page's list untouched.
        const std::string before = e->lists[1];
        // The group is checked before an unchecked field row is taken from the rows.
        Send(e, "groupChecked", Group(e, 0)->check);
        const Editor::Row* free = nullptr;
        for (const auto& row : e->rows)
            if (!row.group && !row.check->checked)
                free = free ? free : &row;
        ASSERT_NE(nullptr, free);
        Send(e, "fieldChecked", free->check);
        EXPECT_EQ(before, e->lists[1]);
        TPageMessageBox* box = app.TopBox();
        ASSERT_NE(nullptr, box);
        EXPECT_STREQ(r.message, box->message.c_str());
        box->Close(0);
        app.ui->Advance(50);
        Send(e, "cancel");  // modified: it asks
        ASSERT_NE(nullptr, app.TopBox());
        EXPECT_STREQ("Discard the changes?", app.TopBox()->message.c_str());
        Send(app.TopBox(), "yes");
        app.ui->Advance(50);
        EXPECT_EQ(1, app.ui->GetPageCount());
        // Discarding leaves the stored layout exactly as it was set.
        EXPECT_EQ(r.layout, Layout());
    }
}

TEST_F(EditorTest, FieldsMoveUpAndDownAndAnUncheckedRowDoesNot)
{
    SetLayout("Map:21;T_1:21,41,47");
    Editor* e = OpenEditor(1);
    // Trace: 21,41,47 becomes 21,47,41 when 47 moves up, then 47,21,41 when 21 moves down.
    Send(e, "moveUp", RowOf(e, 47, true)->up);
    EXPECT_EQ((std::vector<int>{21, 47, 41}), PageRows(e));
    Send(e, "moveDown", RowOf(e, 21, true)->down);
    EXPECT_EQ((std::vector<int>{47, 21, 41}), PageRows(e));
    // The first cannot go up, the last not down.
    Send(e, "moveUp", RowOf(e, 47, true)->up);
    Send(e, "moveDown", RowOf(e, 41, true)->down);
    EXPECT_EQ((std::vector<int>{47, 21, 41}), PageRows(e));
    // Adding a field appends it.
    Send(e, "groupChecked", Group(e, 0)->check);
    const Editor::Row* free = nullptr;
    for (const auto& row : e->rows)
        if (!row.group && !row.check->checked && !free)
            free = &row;
    ASSERT_NE(nullptr, free);
    // The field number is saved before the check, so the expectation does not depend on the row
    // afterwards.
    const int added = free->number;
    Send(e, "fieldChecked", free->check);
    EXPECT_EQ((std::vector<int>{47, 21, 41, added}), PageRows(e));
    Save(e);
    EXPECT_EQ("Map:21;T_1:47,21,41," + std::to_string(added), Layout());
}

TEST_F(EditorTest, PagesOneAndZeroCannotBeRemovedOthersCan)
{
    SetLayout("Map:21;A_1:21;B_1:41;C_1:47");
    Editor* e = OpenEditor(1);
    // Opened on page 1, removal is disabled; page 3 (C_1) may be removed.
    EXPECT_FALSE(e->btnRemovePage->enabled);
    e->cbbPanels->SetSelectedIndex(3);
    Send(e, "panelChanged");
    EXPECT_TRUE(e->btnRemovePage->enabled);
    Send(e, "removePage");
    ASSERT_NE(nullptr, app.TopBox());
    EXPECT_EQ(TPageMessageBox::TypeYesNo, app.TopBox()->type);
    Send(app.TopBox(), "yes");
    app.ui->Advance(50);
    // After the third page goes, the selection falls back to index 2.
    EXPECT_EQ(2, e->cbbPanels->GetSelectedIndex());
    Save(e);
    EXPECT_EQ("Map:21;A_1:21;B_1:41", Layout());
}

// Saved whole into the user's data folder; a save that fails says so at once
// and names the file, and the layout stays in force for the run.
TEST_F(EditorTest, TheLayoutIsSavedInTheDataFolderAndAFailedSaveSaysSo)
{
    testpaths::TempDir dir;
    app.engine.dataFolder = dir / "data";
    SetLayout("Map:21,47;A_1:21");
    Editor* e = OpenEditor(0);
    Send(e, "fieldUnchecked", RowOf(e, 47, true)->check);
    Save(e);
    std::ifstream in(dir / "data/enginelib.cfg");
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The setting is written as a key=value line ending in a newline.
    EXPECT_NE(std::string::npos, saved.find("PolivalentDataLayoutPrimary=Map:21;A_1:21\n")) << saved;
    EXPECT_EQ(nullptr, app.TopBox());

    // A file where the folder should be: nothing can be written there.
    std::ofstream(dir / "blocked") << "x";
    app.engine.dataFolder = dir / "blocked/data";
    e = OpenEditor(0);
    Send(e, "fieldUnchecked", RowOf(e, 21, true)->check);
    // No Advance here: the failure box must already be on top straight after "ok".
    Send(e, "ok");
    TPageMessageBox* box = app.TopBox();
    ASSERT_NE(nullptr, box);
    EXPECT_NE(std::string::npos, std::string(box->message.c_str()).find("enginelib.cfg")) << box->message.c_str();
    // The edited layout is already in force even though the file was not written.
    EXPECT_EQ("Map:86;A_1:21", Layout());
    box->Close(0);
    app.ui->Advance(100);
    EXPECT_EQ(1, app.ui->GetPageCount());
    // Cleared so later tests do not write into the removed temporary folder.
    app.engine.dataFolder.clear();
}

TEST_F(EditorTest, CancelWithoutAnEditClosesAtOnce)
{
    SetLayout("Map:21;A_1:21");
    Editor* e = OpenEditor(1);
    Send(e, "cancel");
    app.ui->Advance(50);
    // No edit, so no "Discard the changes?" box appears and only one page is left.
    EXPECT_EQ(1, app.ui->GetPageCount());
}

TEST_F(EditorTest, Picture)
{
    SetLayout("Map:21,300,86;Trip_2:21,47,98,41,306,86");
    Editor* e = OpenEditor(1);
    Send(e, "groupChecked", Group(e, 0)->check);
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "datafields/page_layout_editor", 2, 40));
}

TEST_F(EditorTest, TemplateChooserPicture)
{
    // Template 3 selects list index 2, since item i stands for template i+1; template 0 selects
    // nothing, as seen when a page is added.
    auto* chooser = Open(new TPagePolivalentDataSelectorTemplate(&app, 3));
    EXPECT_EQ(2, chooser->lstItems->selectedIndex);
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "datafields/page_template_chooser", 2, 40));
}

} // namespace
