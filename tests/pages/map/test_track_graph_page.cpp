// The track-graph page: opened by commands 755 and 865 for the map's current
// track or route, with its title and an interactive graph of that track.
#include <memory>

#include "display/display_test_app.h"
#include "pages/map/TPageTrackGraph.h"
#include "display/usercontrols/TUserControlGraficas_2011B.h"
#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TGraficas_2011B.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"

namespace {

// Only the app is built here. Each test opens its pages through commands.
class TrackPageTest : public ::testing::Test {
protected:
    // Pops track-graph pages off the top and stops at the first page of any other kind.
    ~TrackPageTest() override
    {
        // The page is the engine's once opened; close what the test left open.
        while (app.ui->GetPageCount() > 0 && dynamic_cast<TPageTrackGraph*>(app.ui->GetTopPage()))
            app.ui->ClosePage(app.ui->GetTopPage(), true);
    }
    // Null when the top page is not a track-graph page, such as when no command opened one.
    TPageTrackGraph* Top() const { return dynamic_cast<TPageTrackGraph*>(app.ui->GetTopPage()); }

    displaytest::DisplayApp app;
};

TEST_F(TrackPageTest, CommandsOpenItForTheCurrentTrackOrRoute)
{
    // A track copied from the points of route 1, so that command 865 has a track that holds data.
    std::unique_ptr<TTrack> track(new TTrack("driven"));
    track->AsignaPuntos(app.engine.routes[1]->Puntos());
    struct Case {
        int command;
        TTrackRutaBase* object;
    };
    // Command 755 is run with a route as the current object and 865 with a track. ExecuteCommand
    // returns false even though it opens the page.
    for (const Case c : {Case{755, app.engine.routes[0]}, Case{865, track.get()}}) {
        app.engine.visor->current = c.object;
        EXPECT_FALSE(app.ExecuteCommand(c.command, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
        TPageTrackGraph* page = Top();
        ASSERT_NE(nullptr, page) << c.command;
        EXPECT_EQ(c.object, page->source);
        ASSERT_NE(nullptr, page->graph);
        EXPECT_EQ(page->boxContainer, page->graph->parent);
        EXPECT_EQ(2, page->graph->viewMode);
        EXPECT_EQ(c.object, page->graph->TrackShown());
        EXPECT_EQ(page->lblTitle->label, "Altitude profile (km/m)");
        // A frame is drawn before the widths are checked, since the graph's layout is only checked
        // after a frame.
        app.ui->Frame();
        EXPECT_GT(page->graph->width, 300);
        EXPECT_GT(page->graph->Graph()->getWidth(), 0);
        // The page is closed so that the next case's Top is the page it opens.
        app.ui->ClosePage(page, true);
    }
    app.engine.visor->current = nullptr;
}

TEST_F(TrackPageTest, NothingOpensForAnotherObject)
{
    TBaliza mark("mark", TDemoRoute::Point(), false);
    const int pages = app.ui->GetPageCount();
    // With no current object, or with a mark that is neither track nor route, no page opens and
    // the count stays the same.
    for (TElementoGPS* object : {(TElementoGPS*)nullptr, (TElementoGPS*)&mark}) {
        app.engine.visor->current = object;
        EXPECT_FALSE(app.ExecuteCommand(755, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
        EXPECT_EQ(pages, app.ui->GetPageCount());
    }
    app.engine.visor->current = nullptr;
}

TEST_F(TrackPageTest, CancelClosesWithZeroAndTheReplyReachesTheOpener)
{
    exectest::RecPage opener(app.ui);
    app.ui->OpenPage(&opener);
    app.engine.visor->current = app.engine.routes[0];
    // The reply names the opener, so the page's close should reach it as "trackGraphEnd".
    TPDAUIEngineCommand reply(&opener, "trackGraphEnd");
    app.ExecuteCommand(755, &reply, -1, nullptr, nullptr, 0, nullptr, nullptr);
    TPageTrackGraph* page = Top();
    ASSERT_NE(nullptr, page);

    // Commands the page does not know are left unhandled.
    TPDAUIEngineCommand other(page, "lumorEngine_loadGraphData");
    page->OnCommand(other);
    EXPECT_EQ(0, other.handled);
    TPDAUIEngineCommand cancel(page, "cancel");
    page->OnCommand(cancel);
    EXPECT_EQ(1, cancel.handled);
    EXPECT_TRUE(page->closing);
    EXPECT_EQ(0, page->result);
    // Advancing the clock lets the close complete; then the opener is on top again and has
    // received the reply with result 0.
    app.ui->Advance(100);
    EXPECT_EQ(&opener, app.ui->GetTopPage());
    ASSERT_FALSE(opener.got.empty());
    EXPECT_EQ("trackGraphEnd", opener.got.back().name);
    EXPECT_EQ(0, opener.got.back().result);
    app.ui->pages.RemoveAllEqual(&opener);
    app.engine.visor->current = nullptr;
}

} // namespace
