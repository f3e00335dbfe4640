// The data tree page: the tree under a root as indented rows that open and
// close in place, the filter that keeps the matches with the folders leading to
// them, the path, the count, check marks, the button row, the views' Ok and the
// one final answer the library gets, and the rebuild on changed data.
#include <set>

#include "display/display_test_app.h"
#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TNavSimulation.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "menus_fixture.h"
#include "pages/dialogs/TPageInputBox.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "pages/menus/TPageArbolDeDatos.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"

namespace {
using namespace menustest;


class DataTreeTest : public MenusTest {
protected:
    DataTreeTest()
    {
        app.engine.SetCallbackListas(
            [](void* u, TElementoGPS* e, int flags, const TTipoObjetoGPS* types, EFlagsContextMenuElemGPS menu,
               const DString& title) { return static_cast<PagesApp*>(u)->ShowLists(e, flags, types, menu, title); },
            &app);
    }
    // The tree the library asks for with its list request.
    TPageArbolDeDatos* Ask(TElementoGPS* root, int flags, const TTipoObjetoGPS* types = nullptr, int menuFlags = 0)
    {
        app.engine.InvokeListas(root, flags, types, menuFlags, "Choose");
        ui.Advance(100);
        return page = dynamic_cast<TPageArbolDeDatos*>(ui.GetTopPage());
    }
    TDatos_LumorGPS& Data() { return *app.engine.GetDatos(); }
    TElementoGPS* MyData() { return Data().RaizMisDatos(); }
    TPageArbolDeDatos* OpenTree(TElementoGPS* root, int view = TPageArbolDeDatos::ViewBrowse, const TTipoObjetoGPS* types = nullptr,
                   bool ok = false, bool rootRow = false)
    {
        return page = Open(new TPageArbolDeDatos(&app, root, view, types, ok, DString(), rootRow));
    }
    // Each row as "<depth><label>", "-" before the hidden ones.
    std::vector<std::string> Rows(bool visibleOnly = false)
    {
        std::vector<std::string> out;
        for (int i = 0; i < page->lstItems->items.Count(); ++i) {
            const auto& row = page->lstItems->items[i];
            if (visibleOnly && !row.visible)
                continue;
            out.push_back(std::string(row.visible ? "" : "-") + std::to_string(row.indent) + row.label.c_str());
        }
        return out;
    }
    int RowNamed(const char* label)
    {
        for (int i = 0; i < page->lstItems->items.Count(); ++i)
            if (page->lstItems->items[i].label == label)
                return i;
        return -1;
    }
    void Select(const char* label)
    {
        const int at = RowNamed(label);
        ASSERT_GE(at, 0) << label;
        page->lstItems->selectedIndex = at;
        Send("listboxSelectedIndexChanged");
    }
    void Send(const char* name)
    {
        TPDAUIEngineCommand command(page, name);
        page->OnCommand(command);
    }
    const std::vector<std::string>& Answers() { return app.engine.recorder.endAnswers; }
    std::string Info() { return page->lblInfo->label.c_str(); }
    // The labels of the button row's children as "<command>".
    std::vector<std::string> Buttons()
    {
        std::vector<std::string> out;
        for (int i = 0; i < page->boxButtons->children.Count(); ++i) {
            TPDAUIEngineElement* e = page->boxButtons->children[i];
            out.push_back(e->id.IsEmpty() ? std::string(e->onCommand.c_str()) : std::string(e->id.c_str()));
        }
        return out;
    }
    TPageArbolDeDatos* page = nullptr;
};

TEST_F(DataTreeTest, LoadsTheRootsChildrenOpensAlongThePathAndCounts)
{
    OpenTree(MyData());
    // Hidden elements are never shown; closed folders show no children.
    EXPECT_EQ((std::vector<std::string>{"0Waypoints", "0Tracks", "0Routes", "0Maps", "-0Index", "0Archive"}),
              Rows());
    EXPECT_EQ("(5 items)", Info());
    EXPECT_STREQ("Data", page->lblTitle->label.c_str());
    EXPECT_EQ(0, page->lstItems->selectedIndex);
    EXPECT_EQ(page->lstItems, page->focusedElement);
    // Folders show the closed folder cell; the list does not own the images.
    EXPECT_NE(nullptr, page->lstItems->items[0].image);
    EXPECT_TRUE(page->lstItems->items[0].extra & TPageArbolDeDatos::RowFolder);

    // The root's own row first, its children one level in.
    auto* withRoot = Open(new TPageArbolDeDatos(&app, MyData(), TPageArbolDeDatos::ViewBrowse, nullptr, false, DString("Mine"), true));
    page = withRoot;
    EXPECT_EQ("0My data", Rows()[0]);
    EXPECT_EQ("1Waypoints", Rows()[1]);
    EXPECT_STREQ("Mine", page->lblTitle->label.c_str());

    // A path given before the tree is built opens the first name and selects the second.
    auto* pathed = new TPageArbolDeDatos(&app, MyData(), TPageArbolDeDatos::ViewBrowse, nullptr, false, DString(), false);
    pathed->path = "/Archive/2019";
    page = Open(pathed);
    EXPECT_EQ((std::vector<std::string>{"0Waypoints", "0Tracks", "0Routes", "0Maps", "0Archive", "12019"}),
              Rows(true));
    EXPECT_EQ(RowNamed("2019"), page->lstItems->selectedIndex);
    EXPECT_EQ("/Archive/2019", std::string(page->path.c_str()));
}

TEST_F(DataTreeTest, AnEmptyRootShowsNoRowsAndTheFocusOnCancelWhenAsked)
{
    TElementoGPS empty("Nothing");
    OpenTree(&empty, TPageArbolDeDatos::ViewChoose, nullptr, true);
    EXPECT_EQ(0, page->lstItems->items.Count());
    EXPECT_EQ("(0 items)", Info());
    EXPECT_EQ(page->btnCancel, page->focusedElement);
    EXPECT_FALSE(page->btnOk->enabled);
    page->Close(0);
    ui.Advance(100);
}

TEST_F(DataTreeTest, AnEmptyTreeSaysSoOverTheList)
{
    TElementoGPS empty("Nothing");
    OpenTree(&empty);
    TPDAUIEngineElement* notice = page->FindElement("lblEmpty", true);
    ASSERT_NE(nullptr, notice);
    EXPECT_TRUE(notice->visible);
    EXPECT_STREQ("The list is empty", notice->label.c_str());
    EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/data_tree_empty", 8, 40));
    page->Close(0);
    ui.Advance(100);
    OpenTree(MyData());
    EXPECT_FALSE(page->FindElement("lblEmpty", true)->visible);
}

TEST_F(DataTreeTest, TheDemoRequestsOpenTheWaypointsTheTreeHolds)
{
    // The same folder the data tree shows under My data.
    OpenTree(MyData());
    Select("Waypoints");
    Send("listBoxElementSelected");
    const int folder = RowNamed("Waypoints");
    ASSERT_GE(folder, 0);
    std::vector<std::string> held;
    for (int i = folder + 1; i < page->lstItems->items.Count() && page->lstItems->items[i].indent > 0; ++i)
        held.push_back(std::string("0") + page->lstItems->items[i].label.c_str());
    ASSERT_EQ(3u, held.size());
    page->Close(0);
    ui.Advance(100);
    for (int number : {9015, 9016}) {
        SCOPED_TRACE(number);
        app.engine.EjecutaComandaPeticion(number, "");
        ui.Advance(100);
        page = dynamic_cast<TPageArbolDeDatos*>(ui.GetTopPage());
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(held, Rows());
        EXPECT_EQ("(3 items)", Info());
        Send("cancel");
        ui.Advance(100);
        EXPECT_EQ(1, ui.GetPageCount());
    }
}

TEST_F(DataTreeTest, SelectingARowOpensItAndSelectingItAgainClosesExactlyWhatLiesUnderIt)
{
    OpenTree(MyData());
    Select("Archive");
    Send("listBoxElementSelected");
    EXPECT_EQ((std::vector<std::string>{"0Waypoints", "0Tracks", "0Routes", "0Maps", "-0Index", "0Archive",
                                        "12019"}),
              Rows());
    EXPECT_TRUE(page->lstItems->items[RowNamed("Archive")].extra & TPageArbolDeDatos::RowExpanded);
    Select("2019");
    Send("listBoxElementSelected");
    EXPECT_EQ("2Walk", Rows().back());
    EXPECT_EQ("(7 items)", Info());
    // Waypoints opened before Archive: its rows go in after it, not at the end.
    Select("Waypoints");
    Send("listBoxElementSelected");
    EXPECT_EQ("1Bridge", Rows()[1]);
    // Closing Archive takes 2019 and Walk, and leaves Waypoints' rows.
    Select("Archive");
    Send("listBoxElementSelected");
    EXPECT_EQ("0Archive", Rows().back());
    EXPECT_EQ("1Bridge", Rows()[1]);
    EXPECT_EQ(RowNamed("Archive"), page->lstItems->selectedIndex);
    // The element keeps its state: 2019 stays open inside the closed Archive.
    Select("Archive");
    Send("listBoxElementSelected");
    EXPECT_EQ("2Walk", Rows().back());
}

TEST_F(DataTreeTest, TheFilterKeepsTheMatchesAndTheFoldersThatLeadToThem)
{
    OpenTree(MyData());
    page->filter = "walk";
    page->lstItems->RemoveAll();
    page->ExpandElement(MyData());
    // "Walk" lies in closed folders; "Morning walk" in Tracks.
    EXPECT_EQ((std::vector<std::string>{"0Tracks", "1Morning walk", "0Archive", "12019", "2Walk"}), Rows(true));
    EXPECT_EQ("(5 items)", Info());
    // The folders shown to lead to a match stay open; those searched in vain do not.
    EXPECT_TRUE(page->lstItems->items[RowNamed("Archive")].extra & TPageArbolDeDatos::RowExpanded);
    EXPECT_FALSE(page->lstItems->items[RowNamed("Waypoints")].extra & TPageArbolDeDatos::RowExpanded);
    EXPECT_EQ(-1, RowNamed("Bridge"));
    // A filter that matches nothing shows nothing.
    page->filter = "ZZZ";
    page->lstItems->RemoveAll();
    page->ExpandElement(MyData());
    EXPECT_TRUE(Rows(true).empty());
    EXPECT_EQ("(0 items)", Info());
}

TEST_F(DataTreeTest, TheFilterButtonAsksForTheTextAndTellsItIsApplied)
{
    OpenTree(MyData());
    app.engine.config->dataTreeFilter = "old";
    Send("filterSelect");
    auto* input = dynamic_cast<TPageInputBox*>(ui.GetTopPage());
    ASSERT_NE(nullptr, input);
    EXPECT_STREQ("old", input->txtValue->value.c_str());
    input->txtValue->value = " summit ";
    TPDAUIEngineCommand ok(input, "ok");
    input->OnCommand(ok);
    ui.Advance(100);
    EXPECT_STREQ("summit", page->filter.c_str());
    EXPECT_STREQ("summit", app.engine.config->dataTreeFilter.c_str());
    EXPECT_EQ((std::vector<std::string>{"0Waypoints", "1Summit"}), Rows(true));
    // The notice closes by itself after a second.
    auto* notice = dynamic_cast<TPageMessageBox*>(ui.GetTopPage());
    ASSERT_NE(nullptr, notice);
    EXPECT_STREQ("Filter applied", notice->message.c_str());
    EXPECT_EQ(1, notice->modalFlag);  // it answers no request of the library
    ui.Advance(1500);
    EXPECT_EQ(page, ui.GetTopPage());
    EXPECT_TRUE(Answers().empty());
}

TEST_F(DataTreeTest, CheckingAndUncheckingCallTheElementAndRefreshTheRows)
{
    TElementoGPS* tracks = Data().CarpetaTracks();
    OpenTree(tracks);
    const int morning = RowNamed("Morning walk");
    ASSERT_GE(morning, 0);
    EXPECT_TRUE(page->lstItems->items[morning].showCheckBox);
    EXPECT_TRUE(page->lstItems->items[morning].checked);
    const int harbour = RowNamed("Harbour loop");
    page->lstItems->selectedIndex = harbour;
    Send("listBoxElementCheckedUnchecked");
    TElementoGPS* loop = static_cast<TElementoGPS*>(page->lstItems->items[RowNamed("Harbour loop")].data);
    EXPECT_TRUE(loop->EstaChequeado());
    EXPECT_TRUE(page->lstItems->items[RowNamed("Harbour loop")].checked);
    // Unchecking: the element hears it, row 0 is selected.
    page->lstItems->selectedIndex = RowNamed("Harbour loop");
    Send("listBoxElementCheckedUnchecked");
    EXPECT_FALSE(loop->EstaChequeado());
    EXPECT_FALSE(page->lstItems->items[RowNamed("Harbour loop")].checked);
    EXPECT_FALSE(page->busy);
    // In the choosing view rows have no check box.
    OpenTree(tracks, TPageArbolDeDatos::ViewChoose);
    EXPECT_FALSE(page->lstItems->items[0].showCheckBox);
}

// A track opened from a file is a row of the tracks wherever they are listed,
// checked; unchecking its row takes it off the map.
TEST_F(DataTreeTest, ATrackOpenedFromAFileIsARowWhoseCheckShowsItOnTheMap)
{
    TLumorGPSEngineInterface& engine = app.engine;
    IDCdir map;
    map.SetSize(400, 240);
    auto paint = [&] {
        engine.visor->RepintateI(map, TRectIG(0, 0, 400, 240), false);
        const TDibIG& d = map.GetBackBuffer();
        return std::vector<uint8_t>(d.Row(0), d.Row(0) + (size_t)d.Width() * d.AbsHeight() * d.BytesPerPixel());
    };
    const std::vector<uint8_t> without = paint();
    // Across the map around the car, 100 m each way.
    const TDemoRoute::Point car = engine.simulation->Car().position;
    std::string gpx = "<gpx><trk><name>Canal walk</name><trkseg>";
    for (const TDemoRoute::Point& p : {TDemoRoute::Point{car.x - 300, car.y + 100}, TDemoRoute::Point{car.x + 300, car.y + 100}}) {
        double lat, lon;
        TDemoRoute::ToLatLon(p, lat, lon);
        gpx += "<trkpt lat=\"" + std::to_string(lat) + "\" lon=\"" + std::to_string(lon) + "\"/>";
    }
    testpaths::TempDir dir;
    testpaths::Write(dir / "canal.gpx", gpx + "</trkseg></trk></gpx>");
    ASSERT_TRUE(engine.AbreDocumento(dir / "canal.gpx"));
    const std::vector<uint8_t> with = paint();
    EXPECT_FALSE(with == without);

    // Under My data's Tracks, and in the tracks' own root.
    OpenTree(MyData());
    Select("Tracks");
    Send("listBoxElementSelected");
    EXPECT_GE(RowNamed("Canal walk"), 0);
    OpenTree(engine.GetRaizDatos(802));
    const int row = RowNamed("Canal walk");
    ASSERT_GE(row, 0);
    EXPECT_TRUE(page->lstItems->items[row].showCheckBox);
    EXPECT_TRUE(page->lstItems->items[row].checked);
    auto* track = static_cast<TElementoGPS*>(page->lstItems->items[row].data);
    EXPECT_EQ(engine.TracksAbiertos()[0], track);
    ui.Advance(100);
    EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/data_tree_opened_track", 8, 40));

    page->lstItems->selectedIndex = row;
    Send("listBoxElementCheckedUnchecked");
    EXPECT_FALSE(track->EstaChequeado());
    EXPECT_FALSE(page->lstItems->items[RowNamed("Canal walk")].checked);
    EXPECT_TRUE(paint() == without);
    page->lstItems->selectedIndex = RowNamed("Canal walk");
    Send("listBoxElementCheckedUnchecked");
    EXPECT_TRUE(track->EstaChequeado());
    EXPECT_TRUE(paint() == with);
}

TEST_F(DataTreeTest, TheButtonRowHoldsTheCommandsAndTheFiltersBeforeTheLastTwo)
{
    OpenTree(Data().CarpetaTracks());
    Select("Morning walk");
    // A track: its commands as template clones; the tracks' root adds the category filter.
    EXPECT_EQ((std::vector<std::string>{"btnCancel", "menuItemClicked", "menuItemClicked", "menuItemClicked",
                                        "menuItemClicked", "filterSelect", "filterTrackCategoriesSelect",
                                        "btnItemButtonTemplate", "btnOk"}),
              Buttons());
    auto* first = dynamic_cast<TPDAUIEngineElementMenuItem*>(page->boxButtons->children[1]);
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->visible);
    EXPECT_STREQ("commonCommand157", first->imageName.c_str());
    EXPECT_STREQ("commonCommand157Pressed", first->imagePressedName.c_str());
    // Choosing again replaces the buttons rather than adding to them.
    Select("Harbour loop");
    EXPECT_EQ(9u, Buttons().size());
    // The map root offers no filter.
    OpenTree(Data().RaizMapas());
    Select("demo.map");
    const std::vector<std::string> buttons = Buttons();
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), "filterSelect"), 0);
    // A button runs its command with the page's reply.
    OpenTree(Data().CarpetaTracks());
    Select("Morning walk");
    Tap(page->boxButtons->children[1]);
    ASSERT_FALSE(app.executed.empty());
    EXPECT_EQ(157, app.executed.back().id);
    EXPECT_EQ("menuItemClickedEnd", app.executed.back().reply);
}

TEST_F(DataTreeTest, EachViewAnswersTheLibraryExactlyOnceHoweverThePageGoes)
{
    static const TTipoObjetoGPS waypoints[] = {TipoBaliza, -1};
    enum Way { OkOnRow, CancelIt, ClosedFromOutside };
    const int chooseOne = 0x80 | 0x10 | 0x1, chooseChecked = 0x80 | 0x1;
    struct Case {
        int flags;
        const TTipoObjetoGPS* types;
        const char* row;
        Way way;
        const char* answer;  // the library's one answer
        bool closes;         // at once (else it is closed from outside later)
    };
    const Case cases[] = {
        {chooseOne, nullptr, "Bridge", OkOnRow, "EndLists 1 chosen: answer", true},
        {chooseOne, waypoints, "Bridge", OkOnRow, "EndLists 1 chosen: answer", true},
        // A type not in the list: Ok does nothing.
        {chooseOne, waypoints, "Morning walk", OkOnRow, "EndLists 0: answer", false},
        // A checked element is needed: the morning walk is, the harbour loop not.
        {chooseChecked, nullptr, "Morning walk", OkOnRow, "EndLists 1 chosen: answer", true},
        {chooseChecked, nullptr, "Harbour loop", OkOnRow, "EndLists 0: answer", false},
        {chooseOne, nullptr, "Bridge", CancelIt, "EndLists 0: answer", true},
        {chooseChecked, nullptr, nullptr, ClosedFromOutside, "EndLists 0: answer", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + (c.row ? c.row : ""));
        app.engine.recorder.endAnswers.clear();
        ASSERT_NE(nullptr, Ask(Data().RaizCargados(), c.flags, c.types));
        EXPECT_EQ((c.flags & 0x10) ? TPageArbolDeDatos::ViewChoose : TPageArbolDeDatos::ViewChooseChecked,
                  page->view);
        for (const char* folder : {"Waypoints", "Tracks"})
            page->ExpandElement(static_cast<TElementoGPS*>(page->lstItems->items[RowNamed(folder)].data));
        if (c.row) {
            Select(c.row);
            // Choosing one: Ok is on for any row; choosing a checked one: only for one Ok takes.
            EXPECT_EQ((c.flags & 0x10) || c.answer[9] == '1', page->btnOk->enabled != 0);
        }
        if (c.way == OkOnRow)
            Send("ok");
        else if (c.way == CancelIt)
            Send("cancel");
        else
            ui.ClosePagesUntilFirst();
        EXPECT_EQ(c.closes ? 1 : 0, page->closing);
        if (!c.closes) {
            EXPECT_TRUE(Answers().empty());
            ui.ClosePagesUntilFirst();
        }
        ui.Advance(100);
        EXPECT_EQ(1, ui.GetPageCount());
        // However it went, the library had one word, and the final one.
        EXPECT_EQ(std::vector<std::string>{c.answer}, Answers());
        Data().CarpetaBalizas()->flag &= ~TElementoGPS::kFlagExpanded;
        Data().CarpetaTracks()->flag &= ~TElementoGPS::kFlagExpanded;
    }
}

TEST_F(DataTreeTest, OkThatShowsOnTheMapStaysAndTheLibraryMayKeepThePageOpen)
{
    ASSERT_NE(nullptr, Ask(Data().CarpetaBalizas(), 0x80 | 0x10 | 0x1, nullptr, 0x10));
    EXPECT_EQ(0x12, page->contextMenuFlags);
    Select("Bridge");
    Send("ok");
    EXPECT_EQ(157, app.executed.back().id);
    EXPECT_EQ(page->lstItems->items[RowNamed("Bridge")].data, app.engine.visor->current);
    EXPECT_FALSE(page->closing);
    EXPECT_TRUE(Answers().empty());

    // The library keeps the page open: the accepted choice was not the last
    // word, so the page closed later still gives a final one.
    page->contextMenuFlags = 2;
    app.engine.keepListsOpen = true;
    Send("ok");
    EXPECT_FALSE(page->closing);
    EXPECT_EQ((std::vector<std::string>{"EndLists 1 chosen: answer"}), Answers());
    EXPECT_EQ(page->lstItems->items[RowNamed("Bridge")].data, page->chosen);
    app.engine.keepListsOpen = false;
    Send("cancel");
    ui.Advance(100);
    ASSERT_EQ(2u, Answers().size());
    EXPECT_EQ(0u, Answers()[1].find("EndLists 0"));
}

TEST_F(DataTreeTest, ChangedDataRebuildsTheTreeKeepingWhatWasOpen)
{
    OpenTree(MyData());
    Select("Waypoints");
    Send("listBoxElementSelected");
    const size_t before = Rows().size();
    Data().NuevaBaliza("Harbour", TDemoRoute::Point{100, 100});
    Send("lumorEngine_datosModificados");
    EXPECT_EQ(before + 1, Rows().size());
    EXPECT_GE(RowNamed("Harbour"), 0);
    // A deleted element's row goes at the next rebuild, and the owner-draw hook
    // leaves a stale row alone meanwhile.
    TElementoGPS* harbour = static_cast<TElementoGPS*>(page->lstItems->items[RowNamed("Harbour")].data);
    ASSERT_TRUE(app.engine.EliminaElemento(harbour));
    IDC* dc = ui.GetDC();
    EXPECT_EQ(1, TPageArbolDeDatos::DrawItemCallback(page, dc, 0, 0, 10, 10, 1, RowNamed("Harbour"), 0, 1));
    EXPECT_EQ(0, TPageArbolDeDatos::DrawItemCallback(page, dc, 0, 0, 10, 10, 1, RowNamed("Bridge"), 0, 1));
    Send("lumorEngine_datosModificados");
    EXPECT_EQ(-1, RowNamed("Harbour"));
    EXPECT_EQ(before, Rows().size());
}

TEST_F(DataTreeTest, GoldenMyDataWithOpenFolders)
{
    OpenTree(MyData(), TPageArbolDeDatos::ViewBrowse, nullptr, false, true);
    Select("Tracks");
    Send("listBoxElementSelected");
    Select("Morning walk");
    ui.Advance(100);
    EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/data_tree", 8, 40));
}

} // namespace

namespace {
using namespace menustest;

// A view folder that shows the folder holding it: opened, or searched, the
// tree stops at a depth instead of going on for ever.
TEST_F(MenusTest, AFolderThatShowsItsOwnHolderOpensToABoundedDepth)
{
    TCarpetaGPS holder("Holder");
    auto* view = new TCarpetaGPS("Mirror", TipoCarpeta, false);
    holder.Anyade(view);
    view->Anyade(&holder);
    holder.flag |= TElementoGPS::kFlagExpanded;
    view->flag |= TElementoGPS::kFlagExpanded;
    TCarpetaGPS root("Root");
    root.Anyade(&holder);
    auto* page = Open(new TPageArbolDeDatos(&app, &root, TPageArbolDeDatos::ViewBrowse, nullptr, false, DString(),
                                            false));
    const int open = page->lstItems->items.Count();
    EXPECT_GT(open, 10);
    EXPECT_LT(open, 200);
    page->filter = "nothing like it";
    page->lstItems->RemoveAll();
    page->ExpandElement(&root);
    EXPECT_LT(page->lstItems->items.Count(), 200);
    page->Close(0);
    ui.Advance(100);
    view->Quita(&holder);
    root.Quita(&holder);
}
} // namespace

namespace {
using namespace menustest;

// Choosing an unchecked row checks it first, and the check selects it again:
// it opens once, its rows are not put in twice.
TEST_F(MenusTest, ChoosingAnUncheckedRowChecksAndOpensItOnce)
{
    TElementoGPS* tracks = app.engine.GetDatos()->CarpetaTracks();
    auto* page = Open(new TPageArbolDeDatos(&app, tracks, TPageArbolDeDatos::ViewBrowse, nullptr, false, DString(),
                                            false));
    int at = -1;
    for (int i = 0; i < page->lstItems->items.Count(); ++i)
        if (page->lstItems->items[i].label == "Harbour loop")
            at = i;
    ASSERT_GE(at, 0);
    ASSERT_FALSE(page->lstItems->items[at].checked);
    // As a tap does: the selection moves, then the row is chosen.
    page->lstItems->selectedIndex = at;
    TPDAUIEngineCommand moved(page, "listboxSelectedIndexChanged");
    page->OnCommand(moved);
    TPDAUIEngineCommand chosen(page, "listBoxElementSelected");
    page->OnCommand(chosen);
    std::set<void*> seen;
    int points = 0;
    for (int i = 0; i < page->lstItems->items.Count(); ++i) {
        EXPECT_TRUE(seen.insert(page->lstItems->items[i].data).second) << page->lstItems->items[i].label.c_str();
        points += page->lstItems->items[i].indent == 1;
    }
    EXPECT_GT(points, 0);  // the loop's points, once
    EXPECT_TRUE(static_cast<TElementoGPS*>(page->lstItems->items[at].data)->EstaChequeado());
    page->Close(0);
    ui.Advance(100);
}
} // namespace
