// The map toolbar page: a command tree as a menu; it runs the chosen item,
// closes on the reply or when the library's data change, asks before the quit
// item quits, and passes replies on to the page below.
#include <string>
#include <vector>

#include "display/display_test_app.h"
#include "pages/map/TPageMapToolbar.h"
#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TVectorComandas.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"

namespace {
using exectest::RecMain;

// Each test gets a fresh fixture. It holds a small tree of commands 101, 506 and 3007, and 3007's
// submenu holds 102. The recording main page is opened first and the toolbar over it, so main is
// the page below the toolbar.
class MapToolbarTest : public ::testing::Test {
protected:
    // main takes &app, which works because app is declared before main and so is constructed
    // first.
    MapToolbarTest() : main(&app)
    {
        zoomIn = tree.Anyade_Comanda(101);
        quitItem = tree.Anyade_Comanda(506);
        TItemComanda* more = tree.Anyade_Comanda(3007, true);
        // deep is one level down, so ItemFor cannot find it, but a reply naming it must still
        // close the toolbar.
        deep = more->CreaSubMenu().Anyade_Comanda(102);
        app.ui->OpenPage(&main);
        toolbar = new TPageMapToolbar(&app, &tree);
        app.ui->OpenPage(toolbar);
        // Recorder calls and log are cleared after setup, so the tests see only what they cause;
        // the count of "may quit 506" queries depends on this.
        app.engine.recorder.calls.clear();
        app.engine.recorder.log.clear();
    }
    ~MapToolbarTest() override
    {
        // Each page is taken off the stack before anything is deleted. Only the toolbar is
        // heap-owned; main is a member and is only removed.
        app.ui->pages.RemoveAllEqual(toolbar);
        delete toolbar;
        app.ui->pages.RemoveAllEqual(&main);
    }

    // Scans only the menu's direct children and skips elements that are not menu items. It matches
    // each item's userData, read as a TItemComanda, by command number, and returns null when no
    // top-level item has that number.
    TPDAUIEngineElementMenuItem* ItemFor(int number)
    {
        for (int i = 0; i < toolbar->mnuMenu->children.Count(); ++i) {
            auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(toolbar->mnuMenu->children[i]);
            if (item && reinterpret_cast<TItemComanda*>(item->userData)->Comanda() == number)
                return item;
        }
        return nullptr;
    }
    // A reply as a page opened from the toolbar would send it.
    bool Reply(const char* name, intptr_t data, unsigned char result)
    {
        // Sent straight to OnCommand with no sender. The data carries a pointer value and result
        // carries the accept byte (0 refused, 1 accepted).
        TPDAUIEngineCommand c(nullptr, name, data);
        c.result = result;
        toolbar->OnCommand(c);
        return c.handled != 0;
    }

    displaytest::DisplayApp app;
    RecMain main;
    TVectorComandas tree;
    TItemComanda* zoomIn = nullptr;
    TItemComanda* quitItem = nullptr;
    TItemComanda* deep = nullptr;
    TPageMapToolbar* toolbar = nullptr;
};

TEST_F(MapToolbarTest, ListsTheTreeWithTheMenuFocused)
{
    ASSERT_NE(nullptr, toolbar->lblTitle);
    ASSERT_NE(nullptr, toolbar->btnCancel);
    ASSERT_NE(nullptr, toolbar->mnuMenu);
    EXPECT_NE(nullptr, ItemFor(101));
    EXPECT_NE(nullptr, ItemFor(506));
    EXPECT_NE(nullptr, ItemFor(3007));
    EXPECT_EQ(toolbar->mnuMenu, toolbar->focusedElement);
    EXPECT_EQ(0, toolbar->closing);
}

TEST_F(MapToolbarTest, ChoosingAnItemRunsItAndClosesOnItsReply)
{
    TPDAUIEngineElementMenuItem* item = ItemFor(101);
    ASSERT_NE(nullptr, item);
    const int zoom = app.engine.visor->zoomLevel;
    // Raising the item's own onCommand string goes down the same path as a tap on it.
    item->RaiseCommand(item->onCommand.c_str(), 0, 0, false);
    EXPECT_EQ(std::vector<std::string>{"101"}, app.executed);
    // Running 101 lowers the visor's zoom level by exactly one.
    EXPECT_EQ(zoom - 1, app.engine.visor->zoomLevel);
    EXPECT_EQ(1, toolbar->closing);
    EXPECT_EQ(1, toolbar->result);
    // The reply was this page's: the main page heard nothing of it.
    EXPECT_TRUE(main.got.empty());
}

TEST_F(MapToolbarTest, ClosesWithOneOnAnyReplyOfItsItemAndZeroOnCancel)
{
    // A reply whose data is an item of the tree, here the nested 102, is handled and closes with
    // result 1 even though its own result byte is 0.
    EXPECT_TRUE(Reply("menuItemClickedEnd", reinterpret_cast<intptr_t>(deep), 0));
    EXPECT_EQ(1, toolbar->closing);
    EXPECT_EQ(1, toolbar->result);

    // closing is reset so the cancel's effect is seen on its own.
    toolbar->closing = 0;
    TPDAUIEngineCommand cancel(nullptr, "cancel");
    toolbar->OnCommand(cancel);
    EXPECT_EQ(1, toolbar->closing);
    EXPECT_EQ(0, toolbar->result);
}

TEST_F(MapToolbarTest, DataModifiedClosesAtOnce)
{
    app.BroadcastDataModified(nullptr);
    EXPECT_EQ(1, toolbar->closing);
    EXPECT_EQ(1, toolbar->result);
}

TEST_F(MapToolbarTest, OtherRepliesAndThePageBelow)
{
    TGeoCode place;
    struct Row {
        const char* name;
        intptr_t data;
        unsigned char result;
        bool quitAllowed;
        bool handled;
        bool closes;
        bool quits;
    };
    // Every row sends "showSomethingEnd". Without data the reply is not handled. With data and
    // result 0 it is handled, but the page stays open. Accepted, it closes with result 1. Only the
    // quit item, accepted while quitting is allowed, also sets the quit flag and logs the shutdown
    // line.
    const Row rows[] = {
        {"no data: unhandled, kept", 0, 1, true, false, false, false},
        {"data, refused: kept", reinterpret_cast<intptr_t>(zoomIn), 0, true, true, false, false},
        {"an item accepted: closes", reinterpret_cast<intptr_t>(zoomIn), 1, true, true, true, false},
        {"an object of another kind accepted: closes", reinterpret_cast<intptr_t>(&place), 1, true, true, true,
         false},
        {"the quit item, allowed: quits", reinterpret_cast<intptr_t>(quitItem), 1, true, true, true, true},
        {"the quit item, refused by the library: kept", reinterpret_cast<intptr_t>(quitItem), 1, false, true, false,
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // All per-row state is reset so that no row sees the effect of an earlier one.
        toolbar->closing = 0;
        toolbar->result = 0;
        app.ui->quit = 0;
        main.got.clear();
        app.engine.recorder.log.clear();
        // This is the visor's answer when the page asks whether it may quit for item 506.
        app.engine.visor->quitAllowed = r.quitAllowed;
        EXPECT_EQ(r.handled, Reply("showSomethingEnd", r.data, r.result));
        EXPECT_EQ(r.closes ? 1 : 0, toolbar->closing);
        if (r.closes) {
            EXPECT_EQ(1, toolbar->result);
        }
        EXPECT_EQ(r.quits ? 1 : 0, app.ui->quit);
        // The shutdown line must be the last log entry, and it appears only in the row that quits.
        const bool logged = !app.engine.recorder.log.empty() &&
                            app.engine.recorder.log.back() == "----> SHUTDOWN TPageContextMenu::OnLoad";
        EXPECT_EQ(r.quits, logged);
        // Whatever happened, the page below heard it too.
        EXPECT_EQ(std::vector<std::string>{"showSomethingEnd"}, main.got);
    }
    // The close query was asked for the quit item only.
    int queries = 0;
    // The calls are never cleared inside the loop. The two quit-item rows ask once each, which
    // gives 2, and no other row asks.
    for (const std::string& c : app.engine.recorder.calls)
        queries += c == "may quit 506";
    EXPECT_EQ(2, queries);
}

TEST_F(MapToolbarTest, WithTheQuitFlagSetAnAcceptedReplyCloses)
{
    // With the quit flag already set, an accepted quit-item reply just closes. The loop below
    // checks that no close query was made.
    app.ui->quit = 1;
    EXPECT_TRUE(Reply("showSomethingEnd", reinterpret_cast<intptr_t>(quitItem), 1));
    EXPECT_EQ(1, toolbar->closing);
    for (const std::string& c : app.engine.recorder.calls)
        EXPECT_NE("may quit 506", c);
    app.ui->quit = 0;
}

// With another page above the toolbar, the reply comes back unhandled and main hears nothing.
TEST_F(MapToolbarTest, NotOnTopItDoesNotPassRepliesToItself)
{
    // A page above the toolbar: the page below the top is the toolbar itself.
    RecMain above(&app);
    app.ui->OpenPage(&above);
    EXPECT_FALSE(Reply("showSomethingEnd", 0, 1));
    EXPECT_TRUE(main.got.empty());
    app.ui->pages.RemoveAllEqual(&above);
}

TEST(MapToolbarPicture, TheOnRoadToolbarTreeOverTheMainPage)
{
    displaytest::DisplayApp app;
    RecMain main(&app);
    app.ui->OpenPage(&main);
    // Built from the app's tree at index 4 rather than the fixture's tree, so the picture shows a
    // full tree.
    auto* toolbar = new TPageMapToolbar(&app, app.engine.trees[4]);
    app.ui->OpenPage(toolbar);
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "display/page_map_toolbar", 2, 0));
    app.ui->pages.RemoveAllEqual(toolbar);
    delete toolbar;
    app.ui->pages.RemoveAllEqual(&main);
}

} // namespace
