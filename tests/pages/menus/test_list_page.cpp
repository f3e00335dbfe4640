// The engine list page: rows from an element's children and their display
// fields, the context menu for a row or the list, and the one answer the
// library gets from each kind of list, however the page goes.
#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "display/display_test_app.h"
#include "menus_fixture.h"
#include "pages/menus/TPageListas.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"

namespace {
using namespace menustest;

// Tests for the engine list page, reached through the library's list callback: the fixture sends
// InvokeListas to PagesApp::ShowLists, advances the UI so the page opens, and takes the top page
// as a TPageListas. The tests check rows built from a parent element's children, the count label
// and the empty notice, context-menu separators and command replies. They also check that each
// list kind leaves exactly one end answer in the recorder, however the page closes. A last test
// skips the fixture and drives the application's executor directly with command ids and a reply
// command.
class ListPageTest : public MenusTest {
protected:
    // The captureless lambda gets the PagesApp back from the user pointer given as &app and
    // forwards each list request, with its flags, types, menu flags and title, to ShowLists.
    ListPageTest()
    {
        app.engine.SetCallbackListas(
            [](void* u, TElementoGPS* e, int flags, const TTipoObjetoGPS* types, EFlagsContextMenuElemGPS menu,
               const DString& title) { return static_cast<PagesApp*>(u)->ShowLists(e, flags, types, menu, title); },
            &app);
    }
    // The list the library asks for: the route's points, of a kind.
    TPageListas* Ask(int kind)
    {
        // The kind goes in as the flags argument, with no type filter, no context-menu flags and
        // "Points" as the title.
        app.engine.InvokeListas(Route(), kind, nullptr, 0, "Points");
        // The page opens only once the UI advances; a null result from the cast below means the
        // top page is not a list page.
        ui.Advance(100);
        return page = dynamic_cast<TPageListas*>(ui.GetTopPage());
    }
    // The fixture's first route is the parent of every list that Ask opens.
    TElementoGPS* Route() { return app.engine.routes[0]; }
    // What the library was answered, as its recorder wrote it.
    const std::vector<std::string>& Answers() { return app.engine.recorder.endAnswers; }
    TPageListas* page = nullptr;
};

TEST_F(ListPageTest, RowsShowTheChildrensIconAndFieldsUnderTheParentsName)
{
    // Kind 3 is one of the kinds that answer with a chosen row, as the case table in the next test
    // shows.
    ASSERT_NE(nullptr, Ask(3));
    EXPECT_STREQ(Route()->GetNombre().c_str(), page->lblTitle->label.c_str());
    VectorP<TElementoGPS> points(10, 10, false);
    Route()->Hijos(points);
    ASSERT_GT(points.Count(), 2);
    ASSERT_EQ(points.Count(), page->lstItems->items.Count());
    // Three fields: the first is the label, the other two the description.
    const auto& row = page->lstItems->items[1];
    EXPECT_STREQ("Point 2", row.label.c_str());
    // The expected description is rebuilt from the point's own distance and altitude fields,
    // joined with ", ", so the check follows whatever text those fields give.
    TValCampo distance, altitude;
    points[1]->Retorna_Val_Campo(CampoDistancia, distance);
    points[1]->Retorna_Val_Campo(CampoAltitud, altitude);
    DString description(distance.texto);
    description << ", " << altitude.texto;
    EXPECT_STREQ(description.c_str(), row.description.c_str());
    EXPECT_NE(nullptr, row.image);
    EXPECT_EQ(points[1], row.data);
    EXPECT_EQ(0, page->lstItems->selectedIndex);
    EXPECT_TRUE(page->btnCancel->visible);
    EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/list_route_points", 8, 40));
}

TEST_F(ListPageTest, EachKindOfListAnswersTheLibraryOnceHoweverItCloses)
{
    enum Way { ChooseRow, Cancel, ClosingCommand, ClosedFromOutside };
    struct Case {
        int kind;
        Way way;
        const char* answer;
    };
    // Each case pairs a list kind with a way of ending the page; the answer is the single entry
    // the recorder must hold afterwards. Kinds 1 to 3 report the chosen row. Kind 0 opens a
    // context menu instead and kind 4 only shows rows, so both answer 0.
    const Case cases[] = {
        {0, ChooseRow, "EndLists 0: answer"},  // its context menu opens; the list is closed later
        {1, ChooseRow, "EndLists 1 chosen: answer"},
        {2, ChooseRow, "EndLists 1 chosen: answer"},
        {3, ChooseRow, "EndLists 1 chosen: answer"},
        {4, ChooseRow, "EndLists 0: answer"},  // rows are only shown
        {0, Cancel, "EndLists 0: answer"},
        {2, Cancel, "EndLists 0: answer"},
        {1, ClosingCommand, "EndLists 0: answer"},
        {0, ClosedFromOutside, "EndLists 0: answer"},
        {3, ClosedFromOutside, "EndLists 0: answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " way " + std::to_string(c.way));
        app.engine.recorder.endAnswers.clear();
        ASSERT_NE(nullptr, Ask(c.kind));
        EXPECT_TRUE(page->btnCancel->visible);  // kinds 0 to 3 show it; the skin shows it for the others
        // Command 12 stands for one that closes menus; its reply with result 1 ends the page, and
        // the case expects answer 0.
        TItemComanda closes(12, "Menu");  // a command that closes menus
        switch (c.way) {
        case ChooseRow: {
            page->lstItems->selectedIndex = 1;
            TPDAUIEngineCommand chosen(page->lstItems, "listBoxElementSelected", 10, 10);
            page->OnCommand(chosen);
            break;
        }
        case Cancel: {
            TPDAUIEngineCommand cancel(nullptr, "cancel");
            page->OnCommand(cancel);
            // The second cancel must add nothing: the check after the switch demands exactly one
            // answer.
            page->OnCommand(cancel);  // a second cancel answers nothing more
            break;
        }
        case ClosingCommand: {
            TPDAUIEngineCommand done(page, "menuItemClickedEnd", reinterpret_cast<intptr_t>(&closes));
            done.result = 1;
            page->OnCommand(done);
            break;
        }
        case ClosedFromOutside:
            break;
        }
        // The Advance lets the chosen way take effect; ClosePagesUntilFirst then closes whatever
        // is still open, which is the only thing that ends the ClosedFromOutside cases.
        ui.Advance(100);
        // Whatever is left open goes the way every page above the first goes.
        ui.ClosePagesUntilFirst();
        // The longer Advance lets the closing finish before the page count and the answers are
        // read.
        ui.Advance(200);
        EXPECT_EQ(1, ui.GetPageCount());
        EXPECT_EQ(std::vector<std::string>{c.answer}, Answers());
        // Besides the single answer, no request of the library may be left unanswered.
        EXPECT_TRUE(app.engine.recorder.Unanswered().empty());
    }
}

TEST_F(ListPageTest, AnEmptyListOffersTheParentsContextMenu)
{
    VectorP<TElementoGPS> none(1, 1, false);
    TElementoGPS empty("Empty");
    app.engine.InvokeListas(&empty, 0, nullptr, 0, "Empty");
    ui.Advance(100);
    page = dynamic_cast<TPageListas*>(ui.GetTopPage());
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(page->lstItems->items.IsEmpty());
    // Choosing on an empty list, at 200,100, must open the context menu for the parent itself and
    // make it the viewer's current element.
    TPDAUIEngineCommand selected(page->lstItems, "listBoxElementSelected", 200, 100);
    page->OnCommand(selected);
    EXPECT_TRUE(page->ctmContextMenu->IsOpenPopup());
    EXPECT_EQ(&empty, app.engine.visor->current);
    page->Close(0);
    ui.Advance(100);
}

TEST_F(ListPageTest, AListCountsItsRowsAndSaysWhenItHasNone)
{
    // A list only shown (kind 4, as the loaded data's) keeps its way back.
    TElementoGPS empty("Empty");
    // For the route the expected count comes from its own children; the empty element has none, so
    // it must show "(0 items)" and the empty notice, for a shown-only kind 4 as for kind 1.
    const struct {
        TElementoGPS* parent;
        int kind;
        const char* count;
    } cases[] = {{Route(), 4, nullptr}, {Route(), 0, nullptr}, {&empty, 4, "(0 items)"}, {&empty, 1, "(0 items)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.parent->GetNombre().c_str()) + " " + std::to_string(c.kind));
        app.engine.InvokeListas(c.parent, c.kind, nullptr, 0, "List");
        ui.Advance(100);
        page = dynamic_cast<TPageListas*>(ui.GetTopPage());
        ASSERT_NE(nullptr, page);
        VectorP<TElementoGPS> children(10, 10, false);
        c.parent->Hijos(children);
        const std::string count = c.count ? c.count : "(" + std::to_string(children.Count()) + " items)";
        ASSERT_NE(nullptr, page->lblInfo);
        EXPECT_EQ(count, page->lblInfo->label.c_str());
        EXPECT_TRUE(page->btnCancel->visible);
        TPDAUIEngineElement* notice = page->FindElement("lblEmpty", true);
        ASSERT_NE(nullptr, notice);
        // The notice is visible exactly when the parent has no children.
        EXPECT_EQ(children.Count() == 0, notice->visible != 0);
        EXPECT_STREQ("The list is empty", notice->label.c_str());
        if (c.parent == &empty && c.kind == 4)
            EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/list_empty", 8, 40));
        TPDAUIEngineCommand cancel(nullptr, "cancel");
        page->OnCommand(cancel);
        ui.Advance(100);
        EXPECT_EQ(1, ui.GetPageCount());
    }
}

TEST_F(ListPageTest, TheDemoListShowsTheWaypointsTheDataTreeHolds)
{
    TElementoGPS* waypoints = app.engine.GetDatos()->CarpetaBalizas();
    VectorP<TElementoGPS> held(10, 10, false);
    waypoints->Hijos(held);
    ASSERT_EQ(3, held.Count());
    // Request 9017 must list the waypoint folder's three children, in the same order as Hijos
    // returns them.
    app.engine.EjecutaComandaPeticion(9017, "");
    ui.Advance(100);
    page = dynamic_cast<TPageListas*>(ui.GetTopPage());
    ASSERT_NE(nullptr, page);
    ASSERT_EQ(3, page->lstItems->items.Count());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(held[i], page->lstItems->items[i].data) << i;
    EXPECT_STREQ("(3 items)", page->lblInfo->label.c_str());
    page->Close(0);
    ui.Advance(100);
}

TEST_F(ListPageTest, ContextMenusKeepOneSeparatorBetweenItemsAndNoneAtTheEnd)
{
    ASSERT_NE(nullptr, Ask(0));
    TVectorComandas tree;
    // Command 10 acts as a separator here: one leads, two stand together between 151 and 157, and
    // one ends the tree.
    for (int n : {10, 151, 10, 10, 157, 10})
        tree.Anyade_Comanda(n);
    page->BuildMenuItems(page->ctmContextMenu, &tree, 0, false, false, "menuItemClicked");
    ASSERT_EQ(6, page->ctmContextMenu->children.Count());
    // For sep, 151, sep, sep, 157, sep the expected pattern keeps the first separator and the one
    // after 151, hides the second of the pair and hides the trailing one.
    const bool visible[] = {true, true, true, false, true, false};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(visible[i], page->ctmContextMenu->children[i]->visible != 0) << i;
    auto* show = dynamic_cast<TPDAUIEngineElementMenuItem*>(page->ctmContextMenu->children[4]);
    ASSERT_NE(nullptr, show);
    EXPECT_STREQ("menuItemClicked", show->onCommand.c_str());
    EXPECT_NE(nullptr, show->image);  // its tool-bar icon
}

TEST_F(ListPageTest, AFailedCommandLeavesTheListAndADoneOneRefillsIt)
{
    ASSERT_NE(nullptr, Ask(0));
    // The row count is taken first, because a reply with result 0 must leave both the rows and the
    // open page as they were.
    const int rows = page->lstItems->items.Count();
    TItemComanda properties(151, "Properties");
    TPDAUIEngineCommand failed(page, "menuItemClickedEnd", reinterpret_cast<intptr_t>(&properties));
    failed.result = 0;
    page->OnCommand(failed);
    EXPECT_FALSE(page->closing);
    EXPECT_EQ(rows, page->lstItems->items.Count());
    // A command chosen in its menu runs with the reply back to the list.
    TPDAUIEngineElementMenuItem item;
    // The item carries the command record in userData; clicking it must run command 151 through
    // the app with menuItemClickedEnd as the reply, and leave the page open.
    item.userData = reinterpret_cast<intptr_t>(&properties);
    TPDAUIEngineCommand clicked(&item, "menuItemClicked");
    page->OnCommand(clicked);
    ASSERT_EQ(1u, app.executed.size());
    EXPECT_EQ(151, app.executed[0].id);
    EXPECT_EQ("menuItemClickedEnd", app.executed[0].reply);
    EXPECT_FALSE(page->closing);
}

TEST_F(ListPageTest, ARequestForNoPageIsAnsweredAtOnce)
{
    // Flag 0x40 asks for no page: none is pushed and answer 0 is recorded at once, with no Advance
    // needed.
    app.engine.InvokeListas(Route(), 0x40, nullptr, 0, "None");
    EXPECT_EQ(1, ui.GetPageCount());
    EXPECT_EQ(std::vector<std::string>{"EndLists 0: answer"}, Answers());
}

} // namespace

namespace {

// The executor's list rows, on the application's own executor.
TEST(ListCommands, LoadedDataAndRoutePointsOpenTheirLists)
{
    // A display app and a recording main page take the place of the menus fixture, so the
    // application's own executor handles the ids.
    displaytest::DisplayApp app;
    exectest::RecMain main(&app);
    app.ui->OpenPage(&main);
    struct Case {
        int id;
        int kind;
    };
    // Id 247 must open kind 4 on the engine's list element; id 870 must open kind 2 on the current
    // route.
    for (const Case& c : {Case{247, 4}, Case{870, 2}}) {
        SCOPED_TRACE(c.id);
        app.engine.visor->current = app.engine.routes[0];
        // The reply carries 7 as its first value; the page opened by 870 keeps it, while the one
        // opened by 247 has 0 there.
        TPDAUIEngineCommand reply(&main, "listEnd", 7, 0);
        app.ExecuteCommand(c.id, &reply, -1, nullptr, nullptr, 0, nullptr, nullptr);
        auto* list = dynamic_cast<TPageListas*>(app.ui->GetTopPage());
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(c.kind, list->listKind);
        EXPECT_EQ(c.id == 247 ? app.engine.GetListaElemento() : app.engine.routes[0], list->parentElement);
        EXPECT_STREQ("listEnd", list->replyCommand.name.c_str());
        EXPECT_EQ(c.id == 247 ? 0 : 7, list->replyCommand.value1);
        EXPECT_GT(list->lstItems->items.Count(), 0);
        list->Close(0);
        app.ui->Advance(100);
    }
    // main is a local object, and it is taken off the page list before the test returns.
    app.ui->pages.RemoveAllEqual(&main);
}

} // namespace
