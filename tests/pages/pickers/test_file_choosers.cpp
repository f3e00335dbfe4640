// The file and folder choosers over a folder tree of their own (the device
// root moved into a temporary folder): rows, patterns, restricted folders,
// the save and open questions, modal and modeless answers, hostile names.
#include "pickers_fixture.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "enginelib/base/Path.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "support/TestPaths.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"

namespace {
using namespace pickertest;

// Builds a folder tree in a temporary folder and makes it the device root, so request paths such
// as "\\Alpha\\" resolve inside it; the destructor restores the previous root.
class FileChooserTest : public PickerTest {
protected:
    // The old root is read in the initializer list, before the constructor body moves it.
    FileChooserTest() : savedRoot(Path::DeviceRoot())
    {
        // Parents are listed before their children because mkdir creates one level only; return
        // codes are not checked.
        for (const char* d : {"Alpha", "Alpha/Inner", "Maps", "data", "A", "A/B", "A/C", "A/B/D", "A/B/E", "X"})
            ::mkdir((dir / d).c_str(), 0755);
        // Mixed-case extensions and the leading "!" exercise case-insensitive matching and
        // sorting.
        for (const char* f : {"beta.gpx", "Gamma.GPX", "delta.kml", "notes.txt", "Alpha/!first.gpx",
                              "Alpha/zed.gpx", "Maps/city.vmap", "data/track.kml"})
            testpaths::Write(dir / f, "x");
        Path::SetDeviceRoot(dir.path());
    }
    ~FileChooserTest() override { Path::SetDeviceRoot(savedRoot); }

    // Fills a request and sends it through the engine, which reaches the page through PickerTest's
    // callback; restrict becomes 1 or 0.
    TPageFileOpen* OpenFiles(const char* folders, const char* filter, int mode = 0, int typeIndex = 0,
                             const char* path = "", bool restrict = false)
    {
        TOpenFileNameLumor r;
        r.mode = mode;
        r.folders = folders;
        r.filter = filter;
        r.typeIndex = typeIndex;
        r.path = path;
        r.title = "Open";
        r.restrictToFolders = restrict ? 1 : 0;
        app.engine.InvokeFileOpen(r);
        app.ui->Advance(100);
        return Top<TPageFileOpen>();
    }
    // Reads rowNames, the bare entry names, unlike the list labels, which can carry a card prefix
    // or an extra notice row.
    static std::vector<std::string> Rows(TPageFileOpen* page)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < page->rowNames.Count(); ++i)
            rows.push_back(page->rowNames[i].c_str());
        return rows;
    }
    // Each row is its indent and label, e.g. "2 D" for D two levels down.
    static std::vector<std::string> Rows(TPageFolderOpen* page)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < page->lstItems->items.Count(); ++i)
            rows.push_back(std::to_string(page->lstItems->items[i].indent) + " " +
                           page->lstItems->items[i].label.c_str());
        return rows;
    }
    // Selects the last row of that name; a name with no row leaves the selection as it was.
    void Choose(TPageFileOpen* page, const std::string& name)
    {
        for (int i = 0; i < page->rowNames.Count(); ++i)
            if (name == page->rowNames[i].c_str())
                page->lstElements->selectedIndex = i;
    }

    testpaths::TempDir dir;
    std::string savedRoot;
};

// ---- the list ----

TEST_F(FileChooserTest, RootHasNoParentRowAndGoingUpFromTheTopGivesTheRoot)
{
    TPageFileOpen* page = OpenFiles("\\", "All|*.*");
    ASSERT_NE(nullptr, page);
    EXPECT_FALSE(page->btnOpenFolderParent->enabled);
    // Folders and files sort together, ignoring case, and the root has no ".." row.
    EXPECT_EQ(std::vector<std::string>({"A", "Alpha", "beta.gpx", "data", "delta.kml", "Gamma.GPX", "Maps",
                                        "notes.txt", "X"}),
              Rows(page));
    // Ok on a folder row enters it; folders are kept with backslashes and a trailing separator.
    Choose(page, "Alpha");
    Send(page, "ok");
    EXPECT_STREQ("\\Alpha\\", page->currentFolder.c_str());
    EXPECT_TRUE(page->btnOpenFolderParent->enabled);
    Send(page, "openFolderParent");
    EXPECT_STREQ("\\", page->currentFolder.c_str());
    // The folder rows show the folder image, the files the file image.
    EXPECT_EQ(app.ui->resources.GetImage("commonFolder"), page->lstElements->items[0].image);
    EXPECT_EQ(app.ui->resources.GetImage("commonFile"), page->lstElements->items[2].image);
}

TEST_F(FileChooserTest, PatternTable)
{
    struct Case {
        int type;
        std::vector<std::string> rows;
    };
    // Four types; the last has a description but no patterns.
    const char* filter = "Tracks|*.gpx;*.kml|All|*.*|Notes|*.txt|No patterns";
    // Type 0 lists "Gamma.GPX", so patterns match without case; every type lists all folders.
    const Case cases[] = {
        {0, {"A", "Alpha", "beta.gpx", "data", "delta.kml", "Gamma.GPX", "Maps", "X"}},
        {1, {"A", "Alpha", "beta.gpx", "data", "delta.kml", "Gamma.GPX", "Maps", "notes.txt", "X"}},
        {2, {"A", "Alpha", "data", "Maps", "notes.txt", "X"}},
        // A type without its patterns takes every file rather than reading past the list.
        {3, {"A", "Alpha", "beta.gpx", "data", "delta.kml", "Gamma.GPX", "Maps", "notes.txt", "X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        TPageFileOpen* page = OpenFiles("\\", filter, 0, c.type);
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(c.type, page->cbbFileType->GetSelectedIndex());
        EXPECT_EQ(4, page->cbbFileType->listBox->items.Count());
        EXPECT_EQ(c.rows, Rows(page));
        // Each page is cancelled and given time to close, so the next OpenFiles finds the new page
        // on top.
        Send(page, "cancel");
        app.ui->Advance(100);
    }
}

TEST_F(FileChooserTest, ParentRowSortsAmongTheEntries)
{
    TPageFileOpen* page = OpenFiles("\\Alpha\\", "All|*.*");
    // ".." sorts by name: "!" comes before "." and both before letters.
    EXPECT_EQ(std::vector<std::string>({"!first.gpx", "..", "Inner", "zed.gpx"}), Rows(page));
    Choose(page, "..");
    Send(page, "ok");
    EXPECT_STREQ("\\", page->currentFolder.c_str());
}

// On a card every folder row, the way up included, names the card's kind.
TEST_F(FileChooserTest, FolderRowsOnACardNameItsKind)
{
    // Marks \Alpha as a card for this test only; it is unset after the second listing.
    setenv("ORBETA_FLASH_CARDS", "\\Alpha", 1);
    // Reads the list labels rather than rowNames, so the card prefix shows.
    const auto labels = [&](const char* folder) {
        TPageFileOpen* page = OpenFiles(folder, "All|*.*");
        std::vector<std::string> out;
        for (int i = 0; i < page->lstElements->items.Count(); ++i)
            out.push_back(page->lstElements->items[i].label.c_str());
        Send(page, "cancel");
        app.ui->Advance(100);
        return out;
    };
    // The way up from the card's top leaves the card.
    EXPECT_EQ(std::vector<std::string>({"!first.gpx", "..", "[Card] Inner", "zed.gpx"}), labels("\\Alpha\\"));
    const std::vector<std::string> inner = labels("\\Alpha\\Inner\\");
    unsetenv("ORBETA_FLASH_CARDS");
    EXPECT_NE(inner.end(), std::find(inner.begin(), inner.end(), "[Card] .."));
}

TEST_F(FileChooserTest, RestrictedFoldersShowThemselvesAboveAndNothingEscapesThem)
{
    // Mode 3 with two restricted folders separated by ";"; the page starts in the first, \Maps\.
    TPageFileOpen* page = OpenFiles("\\Maps\\;\\Alpha\\", "All|*.*", 3, 0, "", true);
    ASSERT_NE(nullptr, page);
    // Going up from a restricted folder shows the folder list instead of climbing.
    Send(page, "openFolderParent");
    EXPECT_TRUE(page->folderListShown);
    EXPECT_EQ(std::vector<std::string>({"\\Maps\\", "\\Alpha\\"}), Rows(page));  // given order, no ".."
    page->lstElements->selectedIndex = 1;
    Send(page, "ok");
    EXPECT_FALSE(page->folderListShown);
    EXPECT_STREQ("\\Alpha\\", page->currentFolder.c_str());

    // Names typed to climb out are refused.
    page->txtFile->value = "..\\..\\notes.txt";
    // The page staying on top means the typed name was not accepted.
    Send(page, "ok2");
    EXPECT_EQ(page, Top<TPageFileOpen>());
    // A typed folder outside the allowed ones leaves the current folder unchanged.
    page->txtFolder->value = "\\data\\";
    Send(page, "folderNameChanged");
    EXPECT_STREQ("\\Alpha\\", page->currentFolder.c_str());
    // Inside matches whole components: "\\Alphabet\\" is not under "\\Alpha\\", and a ".."
    // component is refused.
    EXPECT_TRUE(TPageFileOpen::Inside("\\Alpha\\Inner\\x.gpx", page->allowedFolders));
    EXPECT_FALSE(TPageFileOpen::Inside("\\Alpha\\..\\notes.txt", page->allowedFolders));
    EXPECT_FALSE(TPageFileOpen::Inside("\\Alphabet\\x", page->allowedFolders));
}

TEST_F(FileChooserTest, FoldersShowWithSlashes)
{
    struct Case {
        const char* folder;
        const char* shown;
    };
    // Backslashes become slashes and the trailing separator goes, except for the root; a path
    // already in slashes only loses its trailing slash, and an empty one stays empty.
    const Case cases[] = {
        {"\\Alpha\\", "/Alpha"},
        {"\\Alpha\\Inner", "/Alpha/Inner"},
        {"\\", "/"},
        {"/home/me/", "/home/me"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.shown, TPageFolderOpen::ShownFolder(c.folder).c_str()) << c.folder;

    // The text box and the restricted folders' rows.
    TPageFileOpen* page = OpenFiles("\\Maps\\;\\Alpha\\", "All|*.*", 3, 0, "", true);
    ASSERT_NE(nullptr, page);
    EXPECT_STREQ("/Maps", page->txtFolder->value.c_str());
    Send(page, "openFolderParent");
    ASSERT_TRUE(page->folderListShown);
    EXPECT_STREQ("/Alpha", page->lstElements->items[1].label.c_str());
    page->lstElements->selectedIndex = 0;
    Send(page, "ok");
    // Typed back, the shown folder is the device's, not this system's /Alpha.
    page->txtFolder->value = "/Alpha";
    Send(page, "folderNameChanged");
    EXPECT_STREQ("\\Alpha\\", page->currentFolder.c_str());
    EXPECT_STREQ("/Alpha", page->txtFolder->value.c_str());
}

TEST_F(FileChooserTest, TypeChangeTakesItsFolders)
{
    TPageFileOpen* page = OpenFiles("\\Alpha\\", "Tracks|*.gpx|Maps|*.vmap", 0, 0, "", false);
    // Folders per type are separated by "|": type 0 has none, type 1 starts in \Maps\.
    page->request.typeFolders = "|\\Maps\\";
    page->cbbFileType->SetSelectedIndex(1);
    Send(page, "fileTypeChanged");
    EXPECT_STREQ("\\Maps\\", page->currentFolder.c_str());
    EXPECT_EQ(std::vector<std::string>({"..", "city.vmap"}), Rows(page));
    // The combo box shows the chosen type's description.
    EXPECT_STREQ("Maps", page->cbbFileType->value.c_str());
}

// ---- answers ----

TEST_F(FileChooserTest, OpenModeAsksAboutAMissingFileAndAnswersAFoundOne)
{
    TPageFileOpen* page = OpenFiles("\\", "Tracks|*.gpx");
    // The name box is hidden in open mode, yet a name typed into it is still read by ok2.
    EXPECT_FALSE(page->boxFile->visible);
    page->txtFile->value = "nothing.gpx";
    Send(page, "ok2");
    TPageMessageBox* box = app.TopBox();
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->message.Contains("nothing.gpx"));
    EXPECT_STREQ("Open", box->title.c_str());
    // Answering yes to the missing-file question keeps the chooser open and answers nothing.
    Send(box, "yes");
    app.ui->Advance(100);
    EXPECT_EQ(page, Top<TPageFileOpen>());
    EXPECT_TRUE(Answers().empty());

    // Picking a file row opens it at once.
    Choose(page, "beta.gpx");
    Send(page, "ok");
    app.ui->Advance(100);
    EXPECT_EQ(1, Pages());
    EXPECT_EQ(std::vector<std::string>{"EndFileOpen 1 \\beta.gpx 0: answer"}, Answers());
}

TEST_F(FileChooserTest, SaveModeAsksBeforeOverwritingAFileOfThatNameWithAnyExtension)
{
    // Save mode with the "All" type and a proposed path in another folder; the page still opens in
    // \data\, where track.kml exists.
    TPageFileOpen* page = OpenFiles("\\data\\", "Tracks|*.gpx|All|*.*", 3, 1, "\\x\\y\\track.gpx");
    ASSERT_NE(nullptr, page);
    EXPECT_STREQ("track", page->txtFile->value.c_str());  // the proposed name, its name part only
    EXPECT_STREQ("ok2", page->btnOk->onCommand.c_str());
    Send(page, "ok2");
    TPageMessageBox* box = app.TopBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(TPageMessageBox::TypeYesNo, box->type);
    // No keeps the chooser open with nothing answered; a second ok2 asks again.
    Send(box, "no");
    app.ui->Advance(100);
    EXPECT_EQ(page, Top<TPageFileOpen>());
    EXPECT_TRUE(Answers().empty());
    Send(page, "ok2");
    box = app.TopBox();
    ASSERT_NE(nullptr, box);
    Send(box, "yes");
    app.ui->Advance(100);
    EXPECT_EQ(1, Pages());
    // The answer is the current folder joined to the typed name, with no extension added.
    EXPECT_EQ(std::vector<std::string>{"EndFileOpen 1 \\data\\track 1: answer"}, Answers());
}

TEST_F(FileChooserTest, ModelessCancelAnswersOnceAndModalUseNeverCallsEndFileOpen)
{
    // A modeless cancel records one answer, with result 0 and an empty path.
    TPageFileOpen* page = OpenFiles("\\", "All|*.*");
    Send(page, "cancel");
    app.ui->Advance(100);
    EXPECT_EQ(std::vector<std::string>{"EndFileOpen 0  0: answer"}, Answers());

    // Three endings of a modal page: cancelled, accepted, and dropped with no command at all; none
    // of them records an answer.
    for (const char* how : {"cancel", "accept", "dropped"}) {
        SCOPED_TRACE(how);
        app.engine.recorder.endAnswers.clear();
        TOpenFileNameLumor r;
        r.modal = 1;
        r.folders = "\\";
        r.filter = "All|*.*";
        // As a modal page: its opener reads it and deletes it, not the engine.
        auto* modal = new TPageFileOpen(&app, r);
        app.ui->OpenPage(modal);
        const auto command = [&](const char* name) {
            TPDAUIEngineCommand c(nullptr, name);
            modal->OnCommand(c);
        };
        if (std::string(how) == "cancel") {
            command("cancel");
        } else if (std::string(how) == "accept") {
            modal->txtFile->value = "beta.gpx";
            command("ok2");
            // The accepted path is read straight from the page's request, with the folder added to
            // the typed name.
            EXPECT_EQ(1, modal->result);
            EXPECT_STREQ("\\beta.gpx", modal->request.path.c_str());
        }
        // Removed from the stack, detached and deleted, in the same order as PickerTest's
        // destructor.
        app.ui->pages.RemoveAllEqual(modal);
        modal->Detach();
        delete modal;
        EXPECT_TRUE(Answers().empty());
    }
    // A modal request where nothing can wait for it is refused in the record.
    app.engine.recorder.endAnswers.clear();
    // A modal request with no page to wait on returns 0 and clears the result it was given.
    TOpenFileNameLumor r;
    r.modal = 1;
    r.result = 1;
    EXPECT_EQ(0, app.ShowFileOpen(r));
    EXPECT_EQ(0, r.result);
    EXPECT_TRUE(Answers().empty());
}

TEST_F(FileChooserTest, TheListCallbackMayChangeTheEntries)
{
    TOpenFileNameLumor r;
    r.folders = "\\";
    r.filter = "All|*.*";
    // Gets the entries before the rows are built and keeps only the first two; the data value is
    // the address of a counter.
    r.listCallback = [](intptr_t data, Vector<TStringNomFitx>& entries) {
        ++*reinterpret_cast<int*>(data);
        while (entries.Count() > 2)
            entries.Remove(entries.Count() - 1);
    };
    int calls = 0;
    r.listCallbackData = reinterpret_cast<intptr_t>(&calls);
    auto* page = new TPageFileOpen(&app, r);
    app.ui->OpenPage(page);
    app.ui->Advance(100);
    // The callback runs once for the one listing done when the page opens.
    EXPECT_EQ(1, calls);
    EXPECT_EQ(std::vector<std::string>({"A", "Alpha"}), Rows(page));
}

// A folder with nothing to pick says so below "..", in the user's language;
// one with a folder or a file of the chosen type does not.
TEST_F(FileChooserTest, AFolderWithNothingToPickSaysSo)
{
    const struct {
        const char* folder;
        const char* filter;
        int language;
        const char* notice;  // null: none
    } cases[] = {
        {"\\X\\", "All|*.*", 0, "No matching files"},
        {"\\Maps\\", "GPX|*.gpx", 0, "No matching files"},
        {"\\X\\", "All|*.*", 1, "Keine passenden Dateien"},
        {"\\gone\\", "All|*.*", 1, "Dieser Ordner kann nicht gelesen werden"},
        {"\\A\\", "GPX|*.gpx", 0, nullptr},
        {"\\Maps\\", "All|*.*", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.filter);
        // The language is set for each case and reset to 0 after the loop.
        app.engine.CambiaIdioma(c.language);
        TPageFileOpen* page = OpenFiles(c.folder, c.filter);
        ASSERT_NE(nullptr, page);
        const int rows = page->rowNames.Count();
        ASSERT_EQ(c.notice ? rows + 1 : rows, page->lstElements->items.Count());
        if (c.notice) {
            EXPECT_EQ(std::vector<std::string>({".."}), Rows(page));
            EXPECT_FALSE(page->lstElements->items[rows].enabled);
            EXPECT_STREQ(c.notice, page->lstElements->items[rows].label.c_str());
        }
        Send(page, "cancel");
        app.ui->Advance(100);
    }
    app.engine.CambiaIdioma(0);
}

TEST_F(FileChooserTest, HostileFolders)
{
    // Names in another encoding, a very long name, a link that loops, a folder
    // that cannot be read: listed without a crash or a hang, and said so.
    testpaths::Write(dir / "X/caf\xe9.gpx", "x");
    // A 254-character file name.
    testpaths::Write(dir / ("X/" + std::string(250, 'n') + ".gpx"), "x");
    // "loop" points at its own folder, so each entry adds another component without resolving the
    // link.
    ASSERT_EQ(0, ::symlink(".", (dir / "X/loop").c_str()));
    ASSERT_EQ(0, ::symlink("missing", (dir / "X/dangling").c_str()));
    TPageFileOpen* page = OpenFiles("\\X\\", "All|*.*");
    ASSERT_NE(nullptr, page);
    EXPECT_FALSE(page->unreadable);
    EXPECT_EQ(5, page->rowNames.Count());  // "..", both files, both links
    Choose(page, "loop");
    Send(page, "ok");
    Choose(page, "loop");
    Send(page, "ok");
    // Entering the link twice gives a path two components longer, not the same folder.
    EXPECT_STREQ("\\X\\loop\\loop\\", page->currentFolder.c_str());
    Send(page, "cancel");
    app.ui->Advance(100);

    page = OpenFiles("\\gone\\", "All|*.*");
    EXPECT_TRUE(page->unreadable);
    EXPECT_EQ(1, page->rowNames.Count());  // only ".."
    EXPECT_EQ(2, page->lstElements->items.Count());
    EXPECT_FALSE(page->lstElements->items[1].enabled);
    // Said in words of its own, not a text of the library's table meant for
    // something else.
    EXPECT_STREQ("This folder cannot be read", page->lstElements->items[1].label.c_str());

    // Filters from the library, however odd, read without a crash.
    for (const char* filter : {"", "|", "||||", "Only a description", "a|;;;|b"}) {
        SCOPED_TRACE(filter);
        Send(page, "cancel");
        app.ui->Advance(100);
        page = OpenFiles("\\", filter, 0, 7);
        ASSERT_NE(nullptr, page);
        EXPECT_GE(page->rowNames.Count(), 4);
    }
}

TEST_F(FileChooserTest, OpenFileFromTheMapPicksATrackThatTheLibraryOpens)
{
    ::mkdir((dir / "documents").c_str(), 0755);
    // The fixture track is copied into the device's documents folder, where the page opened by
    // this command lists it.
    testpaths::Write(dir / "documents/walk.gpx", testpaths::ReadAll(testpaths::Fixture("tracks/walk.gpx")));
    app.ExecuteCommand(554, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
    app.ui->Advance(100);
    TPageFileOpen* page = Top<TPageFileOpen>();
    ASSERT_NE(nullptr, page);
    EXPECT_STREQ("Open track", page->lblTitle->label.c_str());
    Choose(page, "walk.gpx");
    Send(page, "ok");
    app.ui->Advance(100);
    EXPECT_EQ(1, Pages());
    EXPECT_EQ(1u, app.engine.TracksAbiertos().size());
}

// ---- the folder chooser ----

class FolderChooserTest : public FileChooserTest {
protected:
    // Built directly rather than through the engine, so the test owns the opening and the start
    // folder.
    TPageFolderOpen* OpenFolders(const char* start)
    {
        auto* page = new TPageFolderOpen(&app, start);
        app.ui->OpenPage(page);
        app.ui->Advance(100);
        return page;
    }
};

TEST_F(FolderChooserTest, TheTreeOpensAlongThePathToTheCurrentFolder)
{
    // At the root the tree is flat and nothing is selected.
    TPageFolderOpen* page = OpenFolders("\\");
    EXPECT_FALSE(page->btnOpenFolderParent->enabled);
    EXPECT_EQ(std::vector<std::string>({"0 A", "0 Alpha", "0 data", "0 Maps", "0 X"}), Rows(page));
    EXPECT_EQ(-1, page->lstItems->selectedIndex);

    // The start is given without a trailing separator; the page stores it with one. The tree
    // expands along the path: B and C under A, D and E under B, and C after B's children.
    page = OpenFolders("\\A\\B");
    EXPECT_TRUE(page->btnOpenFolderParent->enabled);
    EXPECT_EQ(std::vector<std::string>(
                  {"0 A", "1 B", "2 D", "2 E", "1 C", "0 Alpha", "0 data", "0 Maps", "0 X"}),
              Rows(page));
    EXPECT_EQ(1, page->lstItems->selectedIndex);
    EXPECT_STREQ("\\A\\B\\", page->currentFolder.c_str());
    EXPECT_STREQ("/A/B", page->lblFolder->label.c_str());

    // A row two levels below becomes current, its own sub-folders (none) below it.
    page->lstItems->selectedIndex = 2;
    Send(page, "listBoxElementSelected");
    EXPECT_STREQ("\\A\\B\\D\\", page->currentFolder.c_str());
    EXPECT_EQ(2, page->lstItems->selectedIndex);
    EXPECT_EQ(std::vector<std::string>(
                  {"0 A", "1 B", "2 D", "2 E", "1 C", "0 Alpha", "0 data", "0 Maps", "0 X"}),
              Rows(page));

    // Up, and up again from the top level: the root.
    Send(page, "openFolderParent");
    EXPECT_STREQ("\\A\\B\\", page->currentFolder.c_str());
    Send(page, "openFolderParent");
    Send(page, "openFolderParent");
    EXPECT_STREQ("\\", page->currentFolder.c_str());

    // Ok answers the current folder, at first the one given.
    page = OpenFolders("\\Maps");
    // With a reply command set, ok answers; result and folder are read before the advance, while
    // the page still exists.
    page->replyCommand.name = "showFolderOpenEnd";
    TPDAUIEngineCommand ok(nullptr, "ok");
    page->OnCommand(ok);  // read before the engine deletes it
    EXPECT_EQ(1, page->result);
    EXPECT_STREQ("\\Maps\\", page->currentFolder.c_str());
    app.ui->Advance(100);

    // An empty start opens at the program's folder.
    TStringNomFitx exe;
    exe.Set_Path_Exe();
    TPageFolderOpen empty(&app, "");
    EXPECT_STREQ(exe.c_str(), empty.currentFolder.c_str());
    // Prefix keeps the first n components: 2 of "\\a\\b\\c\\" gives "\\a\\b\\", and 0 gives the
    // root.
    EXPECT_STREQ("\\a\\b\\", TPageFolderOpen::Prefix("\\a\\b\\c\\", 2).c_str());
    EXPECT_STREQ("\\", TPageFolderOpen::Prefix("\\a\\b\\c\\", 0).c_str());
}

TEST_F(FolderChooserTest, GoldenPictures)
{
    // Save mode with two types and a proposed name, drawn after a further 200 ms.
    TPageFileOpen* files = OpenFiles("\\", "Tracks|*.gpx;*.kml|All files|*.*", 3, 0, "route.gpx");
    ASSERT_NE(nullptr, files);
    app.ui->Advance(200);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/file_open", 8, 40));
    Send(files, "cancel");
    app.ui->Advance(100);
    OpenFolders("\\A\\B");
    app.ui->Advance(200);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/folder_open", 8, 40));
}

} // namespace

// The file choosers start in the device's documents folder: the build puts one
// beside every program, so a first "Open" lists a folder instead of saying it
// cannot be read.
TEST(DeviceFolders, TheDocumentsFolderIsBesideTheProgram)
{
    // Zero-initialised so st_mode is defined however stat returns.
    struct stat st {};
    ASSERT_EQ(0, ::stat((Path::ProgramFolder() + "/documents").c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}
