// Key assignment and the toolbar button selector on the default skin: the rows
// each builds, the lock rule of held keys, what "ok" saves (the key map byte for
// byte, the toolbar tree in force) and the question before changes are dropped.
#include <cstdlib>
#include <fstream>

#include "pages/dialogs/dialog_fixture.h"

#include "enginelib/nav/TVectorComandas.h"
#include "pages/settings/TPageKeysSelector.h"
#include "pages/settings/TPageToolbarButtonsSelector.h"
#include "uiengine/controls/TPDAUIEngineElementCheckBox.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/core/TPDAUIEngineKeysManager.h"

namespace {
using namespace dialogtest;
using KM = TPDAUIEngineKeysManager;

// The application-data folder of the test's own.
class DataHome {
public:
    // Saves the caller's XDG_DATA_HOME and points it at a fresh temporary folder. Every key map
    // that a page saves during a test then lands where KeyMap() looks, and the destructor puts the
    // old value back.
    DataHome()
    {
        // The value is copied into old_ before setenv runs, because setenv may overwrite or free
        // the string that getenv returned.
        const char* old = std::getenv("XDG_DATA_HOME");
        // Records whether the variable was set at all, so the destructor can tell "unset" from
        // "set to an empty string" and unset it again.
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    }
    // Runs before dir is destroyed, so the environment never points at a folder that has already
    // been removed.
    ~DataHome()
    {
        if (hadOld_)
            setenv("XDG_DATA_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    // The path that the tests expect the key selector's "ok" to write, under the temporary folder.
    std::string KeyMap() const { return dir.path() + "/orbeta/ObKeys.cxml"; }
    // Public so tests can build paths inside it. It is built before the constructor body runs, so
    // its path is ready for setenv.
    testpaths::TempDir dir;

private:
    bool hadOld_ = false;
    std::string old_;
};

// Each test starts from the fixture key map and from its own data folder. The home member is built
// before the constructor body runs, so no save can reach the real data folder.
class KeysSelectorTest : public DialogTest {
protected:
    KeysSelectorTest()
    {
        // Loads the live key definitions from the fixture. The tests read this fixture's editable
        // keys as definitions 1 to 6, which become rows 0 to 5. Definition 7 holds command 550 but
        // gets no row.
        keys().LoadKeys(DString(testpaths::Fixture("keys/selector.cxml").c_str()));
    }
    KM& keys() { return app.ui->keysManager; }
    TPageKeysSelector* OpenPage() { return Open(new TPageKeysSelector(&app)); }
    // Chooses command in row's combo as the combo's list does.
    void Choose(TPageKeysSelector* page, int row, int command)
    {
        // Each row keeps the combo box that carries its command.
        TPDAUIEngineElementComboBox* combo = page->rows[row].combo;
        ASSERT_NE(nullptr, combo);
        // Relies on every combo's list following page->available in the same order. The held-row
        // test checks that both have the same count.
        const int index = page->available.IndexOf(command);
        ASSERT_GE(index, 0) << command;
        // Sets the selection and then raises the combo's own onCommand, which is what a pick from
        // the list does. This way the page's handler sees a real choice.
        combo->listBox->selectedIndex = index;
        combo->RaiseCommand(combo->onCommand.c_str(), 0, 0, false);
        // Advances the UI clock so that queued updates, such as unlocking other rows, are done
        // before the checks.
        app.ui->Advance(60);
    }
    // The engine's display name for a command number. It is compared with what a combo shows.
    std::string Name(int command) { return app.engine.NomComanda(command).c_str(); }
    DataHome home;
};

TEST_F(KeysSelectorTest, OneRowPerEditableKeyWithItsTitleAndCommand)
{
    TPageKeysSelector* page = OpenPage();
    ASSERT_NE(nullptr, page);
    // The text shown for "no command" is the italic rich-text prefix followed by the translated
    // {H367}.
    const std::string none = std::string("\\lumorrichtext;\\i;") + app.ui->TranslateText("{H367}").c_str();
    struct Row {
        const char* title;
        std::string shown;
        bool selected;
    };
    const Row rows[] = {
        {"F1:", Name(12), true},
        {"F2 short press:", none, true},
        {"F2 long press:", "say hi", false},  // not a numbered command: shown as it is
        {"F6 held down:", Name(2434), true},
        {"F6:", Name(129), true},
        {"F7+F8:", none, true},  // number 0 is none
    };
    ASSERT_EQ(6u, page->rows.size());
    // The repeater must show exactly one visible child per row, with no leftover template.
    EXPECT_EQ(6, page->rptRepeater->CountVisibleChildren());
    for (size_t r = 0; r < 6; ++r) {
        SCOPED_TRACE(rows[r].title);
        EXPECT_EQ(rows[r].title, std::string(page->rows[r].title->label.c_str()));
        EXPECT_EQ(rows[r].shown, std::string(page->rows[r].combo->value.c_str()));
        // Only the "say hi" row has no list entry selected, because its text matches no command
        // number.
        EXPECT_EQ(rows[r].selected, page->rows[r].combo->GetSelectedIndex() >= 0);
        // Each title is tied to its own row's combo through forTarget and the combo's id.
        EXPECT_EQ(std::string(page->rows[r].combo->id.c_str()), std::string(page->rows[r].title->forTarget.c_str()));
    }
    // Nothing has changed yet, so "ok" starts disabled.
    EXPECT_FALSE(page->btnOk->enabled);
}

TEST_F(KeysSelectorTest, HeldRowsOfferOnlyRepeatingCommandsAndTheOthersOnlyTheRest)
{
    TPageKeysSelector* page = OpenPage();
    ASSERT_EQ(6u, page->rows.size());
    // NoCommand is always the first entry, and every row offers it.
    ASSERT_EQ(TPageKeysSelector::NoCommand, page->available[0]);
    int repeating = 0, plain = 0;
    for (size_t r = 0; r < page->rows.size(); ++r) {
        // Row 3 is the only held row in the fixture.
        const bool held = r == 3;  // "F6 pressed"
        const auto& items = page->rows[r].combo->listBox->items;
        ASSERT_EQ(page->available.Count(), items.Count());
        for (int i = 0; i < items.Count(); ++i) {
            const int c = page->available[i];
            // A command is offered when it is NoCommand, or when its repeating flag matches
            // whether the row is held. For example, a repeating command shows only in row 3.
            const bool offered = c == TPageKeysSelector::NoCommand || app.engine.ComandaRepetitiva(c) == held;
            EXPECT_EQ(offered, items[i].enabled) << "row " << r << " command " << c;
            EXPECT_EQ(offered, items[i].visible) << "row " << r << " command " << c;
            // Counts both kinds across all rows, so the test fails if the fixture would make the
            // rule hold trivially.
            if (c != TPageKeysSelector::NoCommand)
                ++(app.engine.ComandaRepetitiva(c) ? repeating : plain);
        }
    }
    EXPECT_GT(repeating, 0);
    EXPECT_GT(plain, 0);
}

TEST_F(KeysSelectorTest, ARepeatingCommandLocksTheKeysOtherRowsUntilItGoes)
{
    TPageKeysSelector* page = OpenPage();
    // F6 held carries volume up (repeating): the plain F6 row is locked.
    auto enabled = [&](int r) { return page->rows[r].combo->enabled && page->rows[r].title->enabled; };
    // Rows 3 and 4 both belong to F6. While the held row carries a repeating command, the plain F6
    // row is disabled, both combo and title.
    EXPECT_TRUE(enabled(3));
    EXPECT_FALSE(enabled(4));
    EXPECT_TRUE(enabled(0));
    EXPECT_TRUE(enabled(2));  // another key, even without a choice
    // Clearing the held row frees F6. The same choice also marks the page as changed and enables
    // "ok".
    Choose(page, 3, TPageKeysSelector::NoCommand);
    EXPECT_TRUE(enabled(4));
    EXPECT_TRUE(page->btnOk->enabled);
    EXPECT_TRUE(page->changed);
    // 2435 is a repeating command here, so choosing it locks row 4 again. The combo then shows its
    // name.
    Choose(page, 3, 2435);
    EXPECT_FALSE(enabled(4));
    EXPECT_EQ(Name(2435), std::string(page->rows[3].combo->value.c_str()));
}

TEST_F(KeysSelectorTest, OkWritesTheWholeKeyMapThatTheEngineReadsBack)
{
    TPageKeysSelector* page = OpenPage();
    Choose(page, 0, 550);                           // F1: screenshot
    Choose(page, 3, TPageKeysSelector::NoCommand);  // F6 held: none
    Choose(page, 4, 101);                           // F6: zoom in (unlocked now)
    // Cleared so the check below sees only what "ok" sends.
    main.got.clear();
    Send(page, "ok");
    // A single page left means the selector closed.
    EXPECT_EQ(1, Pages());
    // The live definitions take the choices at once; "say hi" stays.
    EXPECT_EQ("LumorEngCommand:550", std::string(keys().definitions[1].command.c_str()));
    EXPECT_EQ("", std::string(keys().definitions[2].command.c_str()));
    EXPECT_EQ("say hi", std::string(keys().definitions[3].command.c_str()));
    EXPECT_EQ("", std::string(keys().definitions[4].command.c_str()));
    EXPECT_EQ("LumorEngCommand:101", std::string(keys().definitions[5].command.c_str()));
    EXPECT_EQ("LumorEngCommand:550", std::string(keys().definitions[7].command.c_str()));  // not listed, kept
    // After saving, the main page gets "lumorEngine_datosModificados".
    EXPECT_NE(main.got.end(), std::find(main.got.begin(), main.got.end(), "lumorEngine_datosModificados"));

    const std::string saved = testpaths::ReadAll(home.KeyMap());
    // The saved file must match the fixture byte for byte.
    EXPECT_EQ(testpaths::ReadAll(testpaths::Fixture("keys/selector_saved.cxml")), saved);
    // No ".new" file may be left next to the key map after a successful save.
    EXPECT_FALSE(std::ifstream(home.KeyMap() + ".new").good());
    // A separate manager reads the file back. Command, condition and editable flag must all
    // survive the round trip for every definition.
    KM reread(app.ui);
    ASSERT_TRUE(reread.LoadKeys(DString(home.KeyMap().c_str())));
    ASSERT_EQ(keys().definitions.Count(), reread.definitions.Count());
    for (int i = 0; i < reread.definitions.Count(); ++i) {
        EXPECT_EQ(std::string(keys().definitions[i].command.c_str()), reread.definitions[i].command.c_str());
        EXPECT_EQ(keys().definitions[i].when, reread.definitions[i].when);
        EXPECT_EQ(keys().definitions[i].editable, reread.definitions[i].editable);
    }
}

TEST_F(KeysSelectorTest, ARowWithASecondComboStoresItsOwnCombosChoice)
{
    TPageKeysSelector* page = OpenPage();
    // A skin whose row holds another combo box besides the command's.
    auto* item = dynamic_cast<TPDAUIEngineElementBox*>(page->rpiRepeaterItem);
    ASSERT_NE(nullptr, item);
    // Adds a second combo to the row template. The page must still take each row's command from
    // its command combo.
    auto* other = new TPDAUIEngineElementComboBox();
    other->id = "cbbOther";
    item->AddChild(other, nullptr, nullptr);
    // Rows are built from the template, so they must be rebuilt after the template changes.
    page->BuildRows();
    Choose(page, 0, 550);
    Send(page, "ok");
    EXPECT_EQ(1, Pages());
    EXPECT_EQ("LumorEngCommand:550", std::string(keys().definitions[1].command.c_str()));
    EXPECT_NE(std::string::npos, testpaths::ReadAll(home.KeyMap()).find("LumorEngCommand:550"));
}

TEST_F(KeysSelectorTest, AKeyMapWithoutEditableKeysStillSavesOnOk)
{
    // With no editable key there are no rows, but "ok" still writes the whole map, including the
    // "say hi" definition.
    for (int i = 0; i < keys().definitions.Count(); ++i)
        keys().definitions[i].editable = false;
    TPageKeysSelector* page = OpenPage();
    EXPECT_TRUE(page->rows.empty());
    EXPECT_EQ(0, page->rptRepeater->CountVisibleChildren());
    Send(page, "ok");
    EXPECT_EQ(1, Pages());
    EXPECT_NE(std::string::npos, testpaths::ReadAll(home.KeyMap()).find("say hi"));
}

TEST_F(KeysSelectorTest, AFailedSaveSaysSoAndKeepsThePageOpen)
{
    // XDG_DATA_HOME is pointed at a plain file, so the key map's folder cannot be created beneath
    // it. DataHome's destructor still restores the original value.
    std::ofstream(home.dir / "plainfile") << "x";
    setenv("XDG_DATA_HOME", (home.dir / "plainfile").c_str(), 1);
    TPageKeysSelector* page = OpenPage();
    Choose(page, 0, 550);
    Send(page, "ok");
    TPageMessageBox* box = app.TopBox();
    ASSERT_NE(nullptr, box);
    // The file and why it could not be written.
    EXPECT_NE(std::string::npos, std::string(box->message.c_str()).find("ObKeys.cxml: cannot be saved (Not a directory)"))
        << box->message.c_str();
    EXPECT_TRUE(Logged("could not be saved"));
    // Answering the box only dismisses it. The page stays open and is not closing.
    Send(box, "yes");
    EXPECT_EQ(page, Top<TPageKeysSelector>());
    EXPECT_FALSE(page->closing);
}

// Cancel: at once without changes; with changes only after a yes to "{E318}".
TEST_F(KeysSelectorTest, CancelAfterChangesAsksFirst)
{
    // With no change, "cancel" closes the page without asking.
    TPageKeysSelector* page = OpenPage();
    Send(page, "cancel");
    EXPECT_EQ(1, Pages());

    page = OpenPage();
    Choose(page, 0, 550);
    Send(page, "cancel");
    TPageMessageBox* box = app.TopBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(std::string(app.ui->TranslateText("{E318}").c_str()), box->message.c_str());
    // "no" keeps the page open with its choices.
    Send(box, "no");
    EXPECT_EQ(page, Top<TPageKeysSelector>());
    Send(page, "cancel");
    Send(app.TopBox(), "yes");
    EXPECT_EQ(1, Pages());
    // Nothing was written: the definition and the folder are as they were.
    EXPECT_EQ("LumorEngCommand:12", std::string(keys().definitions[1].command.c_str()));
    EXPECT_FALSE(std::ifstream(home.KeyMap()).good());
}

// ---- toolbar buttons ----

class ToolbarSelectorTest : public DialogTest {
protected:
    // Gives trees 4 to 6 files inside treeDir, so "ok" can save them without touching the real
    // trees.
    ToolbarSelectorTest()
    {
        // The three toolbar trees with files of the test's own.
        for (int i = 4; i < 7; ++i) {
            TVectorComandas*& tree = app.engine.trees[i];
            // Each copy gets a callback that does nothing. The copy then receives the old tree's
            // commands in their original order.
            auto* saved = new TVectorComandas(treeDir / ("tree" + std::to_string(i) + ".xml"), [](TVectorComandas&) {});
            for (int k = 0; k < tree->Count(); ++k)
                saved->Anyade_Comanda(tree->Get(k)->Comanda());
            // The old tree is deleted, and the engine's slot is changed in place through the
            // reference.
            delete tree;
            tree = saved;
        }
        // On road, tree 4 is the one in force (see the ok test's cases).
        app.engine.config->onRoad = true;
    }
    TPageToolbarButtonsSelector* OpenPage() { return Open(new TPageToolbarButtonsSelector(&app)); }
    // Replaces a tree's commands in the given order. Duplicates are kept.
    void SetToolbar(int tree, std::initializer_list<int> commands)
    {
        TVectorComandas* t = app.engine.trees[tree];
        t->RemoveAll();
        for (int c : commands)
            t->Anyade_Comanda(c);
    }
    // Returns the first row with that command and check state, or nullptr if there is none.
    // Callers dereference the result directly.
    const TPageToolbarButtonsSelector::Row* RowOf(TPageToolbarButtonsSelector* page, int command, bool checked)
    {
        for (const auto& r : page->rows)
            if (r.command == command && r.check && r.check->checked == checked)
                return &r;
        return nullptr;
    }
    // The page's working copy of the toolbar, as a plain vector for comparisons.
    std::vector<int> Toolbar(TPageToolbarButtonsSelector* page)
    {
        std::vector<int> v;
        for (int i = 0; i < page->toolbar.Count(); ++i)
            v.push_back(page->toolbar[i]);
        return v;
    }
    // Passes the command straight to the page's OnCommand with the given source element. This
    // skips the element's own dispatch.
    void Run(TPageToolbarButtonsSelector* page, const char* name, TPDAUIEngineElement* source)
    {
        TPDAUIEngineCommand c(source, name);
        page->OnCommand(c);
        app.ui->Advance(60);
    }
    testpaths::TempDir treeDir;
};

TEST_F(ToolbarSelectorTest, CheckedRowsInToolbarOrderWithTheirMoveButtons)
{
    SetToolbar(4, {101, 102, 129});
    TPageToolbarButtonsSelector* page = OpenPage();
    ASSERT_NE(nullptr, page);
    // The row template itself stays hidden.
    EXPECT_FALSE(page->boxElementTemplate->visible);
    struct Case {
        int command;
        bool up, down;
    };
    // The first checked row has no "up" button and the last has no "down" button.
    const Case checked[] = {{101, false, true}, {102, true, true}, {129, true, false}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(checked[i].command);
        const auto& r = page->rows[i];
        EXPECT_EQ(checked[i].command, r.command);
        EXPECT_TRUE(r.check->checked);
        // A checked row's box sends "fieldUnchecked" when clicked, and an unchecked row's box
        // sends "fieldChecked".
        EXPECT_EQ("fieldUnchecked", std::string(r.check->onCommand.c_str()));
        EXPECT_EQ(std::string(app.engine.NomComanda(r.command).c_str()), r.check->label.c_str());
        EXPECT_EQ(checked[i].up, r.up->visible != 0);
        EXPECT_EQ(checked[i].down, r.down->visible != 0);
    }
    Vector<int> offered;
    app.engine.Set_Comandas_Disponibles_ToolBar_Orbeta_2(offered);
    // Every command the library offers gets exactly one row. The toolbar here holds only offered
    // commands, so the counts match.
    ASSERT_EQ((size_t)offered.Count(), page->rows.size());
    for (size_t i = 3; i < page->rows.size(); ++i) {
        const auto& r = page->rows[i];
        EXPECT_FALSE(r.check->checked);
        EXPECT_EQ("fieldChecked", std::string(r.check->onCommand.c_str()));
        EXPECT_FALSE(r.up->visible);
        EXPECT_FALSE(r.down->visible);
    }
}

TEST_F(ToolbarSelectorTest, CheckUncheckAndMoveWorkOnTheCopyOnly)
{
    SetToolbar(4, {101, 129, 102, 129});
    TPageToolbarButtonsSelector* page = OpenPage();
    // Unchecking a command that stands twice removes both; the focus goes to
    // the row now at the lowest place removed.
    Run(page, "fieldUnchecked", RowOf(page, 129, true)->check);
    EXPECT_EQ((std::vector<int>{101, 102}), Toolbar(page));
    EXPECT_EQ(page->rows[1].check, page->focusedElement);
    // A checked command is added at the end, and the focus follows it.
    Run(page, "fieldChecked", RowOf(page, 550, false)->check);
    EXPECT_EQ((std::vector<int>{101, 102, 550}), Toolbar(page));
    EXPECT_EQ(RowOf(page, 550, true)->check, page->focusedElement);
    // "moveUp" swaps with the previous place: {101, 102, 550} becomes {101, 550, 102}.
    Run(page, "moveUp", RowOf(page, 550, true)->up);
    EXPECT_EQ((std::vector<int>{101, 550, 102}), Toolbar(page));
    // Moving past either end leaves the order unchanged.
    Run(page, "moveUp", RowOf(page, 101, true)->check);  // already first
    Run(page, "moveDown", RowOf(page, 102, true)->check);  // already last
    EXPECT_EQ((std::vector<int>{101, 550, 102}), Toolbar(page));
    // The library's tree is untouched until "ok".
    EXPECT_EQ(4, app.engine.trees[4]->Count());
    EXPECT_TRUE(page->changed);
}

TEST_F(ToolbarSelectorTest, ArrowsOnAFocusedCheckBoxMoveItsCommand)
{
    SetToolbar(4, {101, 102, 129});
    TPageToolbarButtonsSelector* page = OpenPage();
    page->SetFocus(RowOf(page, 129, true)->check, true);
    // This key goes through the keys manager, while the right arrow below calls OnKeyDown
    // directly. Both paths must move the focused row's command.
    app.ui->Key(0x25, 30);  // left, through the keys manager to the focused check box
    app.ui->Advance(60);
    // Left moves 129 one place up, and the focus stays on its row.
    EXPECT_EQ((std::vector<int>{101, 129, 102}), Toolbar(page));
    EXPECT_EQ(RowOf(page, 129, true)->check, page->focusedElement);
    page->OnKeyDown(0x27, nullptr, nullptr);  // right
    app.ui->Advance(60);
    EXPECT_EQ((std::vector<int>{101, 102, 129}), Toolbar(page));
    // On an unchecked row the arrows move nothing, but count as a change.
    page->changed = false;
    page->SetFocus(RowOf(page, 550, false)->check, true);
    // The key is still reported as handled.
    unsigned char handled = 0;
    page->OnKeyDown(0x25, &handled, nullptr);
    EXPECT_TRUE(handled);
    EXPECT_EQ((std::vector<int>{101, 102, 129}), Toolbar(page));
    EXPECT_TRUE(page->changed);
}

TEST_F(ToolbarSelectorTest, OkRewritesAndSavesTheTreeInForceKeepingHiddenCommands)
{
    struct Case {
        bool onRoad;
        int rtngMode;
        int tree;
    };
    // On road the page edits tree 4. Off road, rtngMode 3 selects tree 6 and rtngMode 0 selects
    // tree 5.
    const Case cases[] = {{true, 3, 4}, {false, 3, 6}, {false, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        app.engine.config->onRoad = c.onRoad;
        app.engine.config->rtngMode = c.rtngMode;
        // A command the library no longer offers still gets a row, but a hidden one. It keeps its
        // place in the saved tree.
        const int hidden = 9999;  // no longer offered by the library
        SetToolbar(c.tree, {hidden, 101});
        TPageToolbarButtonsSelector* page = OpenPage();
        ASSERT_FALSE(page->rows[0].box->visible);
        EXPECT_EQ(hidden, page->rows[0].command);
        // 129 is appended after 101, so the tree becomes {hidden, 101, 129}.
        Run(page, "fieldChecked", RowOf(page, 129, false)->check);
        main.got.clear();
        Send(page, "ok");
        EXPECT_EQ(1, Pages());
        TVectorComandas* tree = app.engine.trees[c.tree];
        ASSERT_EQ(3, tree->Count());
        EXPECT_EQ(hidden, tree->Get(0)->Comanda());
        EXPECT_EQ(101, tree->Get(1)->Comanda());
        EXPECT_EQ(129, tree->Get(2)->Comanda());
        // Reading the tree's own file back proves that "ok" wrote it to disk.
        TVectorComandas reread(tree->File(), [](TVectorComandas&) {});
        ASSERT_TRUE(reread.Lee());
        EXPECT_EQ(3, reread.Count());
        EXPECT_NE(main.got.end(), std::find(main.got.begin(), main.got.end(), "lumorEngine_datosModificados"));
    }
}

TEST_F(ToolbarSelectorTest, CancelAfterChangesAsksAndResetRunsTheLibrarysReset)
{
    TPageToolbarButtonsSelector* page = OpenPage();
    Send(page, "cancel");
    EXPECT_EQ(1, Pages());
    page = OpenPage();
    Run(page, "fieldChecked", RowOf(page, 550, false)->check);
    Send(page, "cancel");
    ASSERT_NE(nullptr, app.TopBox());
    Send(app.TopBox(), "no");
    EXPECT_EQ(page, Top<TPageToolbarButtonsSelector>());
    Send(page, "cancel");
    Send(app.TopBox(), "yes");
    EXPECT_EQ(1, Pages());

    page = OpenPage();
    // Cleared so that only what "reset" runs is recorded.
    app.executed.clear();
    Send(page, "reset");
    // The only thing "reset" hands to the app is "612".
    EXPECT_EQ(std::vector<std::string>{"612"}, app.executed);
}

// ---- pictures ----

TEST_F(KeysSelectorTest, GoldenPicture)
{
    TPageKeysSelector* page = OpenPage();
    // Lets animations settle before the frame is compared.
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/keys_selector", 8, 40));
    // Nothing changed, so "cancel" closes the page without a question box.
    Send(page, "cancel");
}

TEST_F(ToolbarSelectorTest, GoldenPicture)
{
    SetToolbar(4, {101, 102, 129});
    TPageToolbarButtonsSelector* page = OpenPage();
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/toolbar_selector", 8, 40));
    Send(page, "cancel");
}

} // namespace
