// The profile graph control: which track it shows, its zoom buttons and
// pointer zoom, the picture without data and with a profile.
#include <memory>

#include "display/usercontrols/TUserControlGraficas_2011B.h"
#include "enginelib/nav/TGraficas_2011B.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TValCampo.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "support/GoldenImage.h"
#include "test_graph_host.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"

namespace {
using graphtest::Hosted;
using Graph = TUserControlGraficas_2011B;

class GraphTest : public Hosted {
protected:
    GraphTest()
    {
        // No route, no recording: the library has no profile to offer.
        app.engine.simulation->navigation = TNavSimulation::FreeDriving;
        app.ui->skinSettings.theme1.GetStockColor("chart.background", chart);
    }

    // Builds a graph of the given view over `source` (null for none) and places it at the host's
    // origin; the 400×200 default is the size that the pixel scans and golden images below assume.
    Graph* Make(int view, TTrackRutaBase* source, int width = 400, int height = 200)
    {
        return Place(new Graph(&app, source, view), 0, 0, width, height);
    }
    // Stores a forced value for an engine field, keyed by field number. A later call for the same
    // field replaces the earlier one. The object must outlive the graph's reads, so tests keep it
    // in a `unique_ptr` for their whole length.
    void Force(int field, void* object, double value = 0)
    {
        TValCampo v;
        v.objeto = object;
        v.valor = value;
        app.engine.fields.forced[field] = v;
    }
    // The centre of a child of the control, on the screen.
    void TapOn(TPDAUIEngineElement* e, int kind = 0)
    {
        // Midpoint by integer halving: a rect of left 10, right 31 gives x = 20. Press and release
        // land on the same spot with the same kind, so the control sees a tap, not a drag.
        const TRectIG r = e->GetScreenRect();
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        app.ui->Press(x, y, kind);
        app.ui->Release(x, y, kind);
    }
    // The engine's first route, used as a source that has profile points.
    TRuta* Route() { return app.engine.routes[0]; }

    // Filled from the skin's `"chart.background"` colour; the no-data scan counts any pixel of
    // this colour as background.
    TColorIG chart = TColoresIG::F_White;
};

TEST_F(GraphTest, WithoutDataOnlyTheNoDataTextIsDrawn)
{
    // View 2 with no source, so the control has no track to show.
    Graph* graph = Make(2, nullptr);
    app.ui->Frame();
    EXPECT_EQ(nullptr, graph->TrackShown());
    EXPECT_FALSE(graph->IsAvailable());
    // With the default 400×200 size, the box 100 < x < 300, 80 < y < 120 is the middle fifth of
    // the height and middle half of the width. Any non-background pixel outside it is counted as
    // stray.
    int textPixels = 0, strayPixels = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) {
            if (app.ui->PixelAt(x, y) == chart)
                continue;
            // The text stands in the middle; nothing else (no buttons, no axes).
            (y > 80 && y < 120 && x > 100 && x < 300 ? textPixels : strayPixels)++;
        }
    EXPECT_GT(textPixels, 30);
    EXPECT_EQ(0, strayPixels);
    EXPECT_TRUE(golden::Matches(*graphtest::Snapshot(graph, TColorIG(0, 0, 0)), "display/graph_no_data", 2, 4));
}

TEST_F(GraphTest, TheCurrentTrackComesFirstThenField355ThenField356)
{
    Graph* graph = Make(0, nullptr);
    // `track` copies the route's points, so both objects carry the same profile and differ only by
    // identity.
    std::unique_ptr<TRuta> route(TRuta::DeLaEtapa(1));
    std::unique_ptr<TTrack> track(new TTrack("field 355"));
    track->AsignaPuntos(route->Puntos());
    EXPECT_EQ(nullptr, graph->TrackShown());

    Force(356, route.get());
    graph->LoadTrackData();
    EXPECT_EQ(route.get(), graph->TrackShown());
    EXPECT_TRUE(graph->IsAvailable());

    // Field 356 stays forced, so this shows that field 355's track wins over field 356's route
    // when both answer.
    Force(355, track.get());
    graph->LoadTrackData();
    EXPECT_EQ(track.get(), graph->TrackShown());

    // Recording while a route is followed: the navigation's own track.
    app.engine.simulation->navigation = TNavSimulation::Demo;
    app.engine.visor->recording = 1;
    if (!app.engine.recordedTrack)
        app.engine.recordedTrack = new TTrack("recorded");
    // Out parameters of `LoadTrackData`; while recording, `time` receives the simulation's local
    // time.
    long long time = 0;
    double value = 0;
    graph->LoadTrackData(time, value);
    EXPECT_EQ(app.engine.recordedTrack, graph->TrackShown());
    EXPECT_EQ(app.engine.simulation->LocalTime(), time);
    EXPECT_EQ(app.engine.recordedTrack, graph->Graph()->GetActualTrack());

    // Field 309 gives the slider position when it answers.
    Force(309, nullptr, 1234.0);
    // With field 309 forced, `LoadTrackData` returns true and `value` is the forced 1234.0.
    EXPECT_TRUE(graph->LoadTrackData(time, value));
    EXPECT_EQ(1234.0, value);

    // Recording stops: back to field 355's track; without field 309 no slider value.
    app.engine.visor->recording = 0;
    app.engine.fields.forced.erase(309);
    app.engine.simulation->navigation = TNavSimulation::FreeDriving;
    // Without field 309, `LoadTrackData` returns false, sets `value` to -1 and `time` to 0.
    EXPECT_FALSE(graph->LoadTrackData(time, value));
    EXPECT_EQ(-1.0, value);
    EXPECT_EQ(track.get(), graph->TrackShown());
    EXPECT_EQ(0, time);
}

// A source given to the constructor is kept even though field 356 offers another route.
TEST_F(GraphTest, AGraphWithASourceKeepsIt)
{
    std::unique_ptr<TRuta> other(TRuta::DeLaEtapa(1));
    Force(356, other.get());
    Graph* graph = Make(2, Route());
    graph->LoadTrackData();
    EXPECT_EQ(Route(), graph->TrackShown());
    EXPECT_EQ(Route(), graph->Graph()->GetActualTrack());
}

TEST_F(GraphTest, ZoomingInShowsTheResetButtonAndResettingHidesIt)
{
    Graph* graph = Make(2, Route());
    app.ui->Frame();
    ASSERT_TRUE(graph->btnGraficasZoomIn->visible);
    ASSERT_TRUE(graph->btnGraficasZoomOut->visible);
    EXPECT_FALSE(graph->btnGraficasZoomReset->visible);

    TapOn(graph->btnGraficasZoomIn);
    EXPECT_TRUE(graph->Graph()->IsZoomed());
    EXPECT_TRUE(graph->btnGraficasZoomReset->visible);
    // A frame is painted between the taps, so the reset tap reads the button's rect after a paint.
    app.ui->Frame();

    TapOn(graph->btnGraficasZoomReset);
    EXPECT_FALSE(graph->Graph()->IsZoomed());
    EXPECT_FALSE(graph->btnGraficasZoomReset->visible);

    TapOn(graph->btnGraficasZoomOut);
    EXPECT_TRUE(graph->Graph()->IsZoomed());
    EXPECT_TRUE(graph->btnGraficasZoomReset->visible);
}

TEST_F(GraphTest, ZoomBeforeTheFirstPaintDoesNothing)
{
    Graph* graph = Make(2, Route());
    // A width of 0 means the graph has not been painted yet.
    ASSERT_EQ(0, graph->Graph()->getWidth());
    graph->ZoomIn();
    graph->ZoomOut();
    EXPECT_FALSE(graph->Graph()->IsZoomed());
    EXPECT_FALSE(graph->btnGraficasZoomReset->visible);
    // The first paint shows the whole profile.
    app.ui->Frame();
    EXPECT_FALSE(graph->Graph()->IsZoomed());
    EXPECT_GT(graph->Graph()->getWidth(), 0);
}

TEST_F(GraphTest, AMiddleTapResetsTheZoomAndAMiddleDragZoomsToTheSpan)
{
    Graph* graph = Make(2, Route());
    app.ui->Frame();
    graph->ZoomIn();
    ASSERT_TRUE(graph->Graph()->IsZoomed());

    // Kind 15 with press and release at one point is a tap. It clears the zoom, hides the reset
    // button and leaves `pressedButton` at -1.
    app.ui->Press(200, 120, 15);
    app.ui->Release(200, 120, 15);
    EXPECT_FALSE(graph->Graph()->IsZoomed());
    EXPECT_FALSE(graph->btnGraficasZoomReset->visible);
    EXPECT_EQ(-1, graph->pressedButton);

    app.ui->Frame();
    // A kind-15 drag from x 120 to x 260 zooms in on that span instead of panning.
    app.ui->Press(120, 120, 15);
    app.ui->Move(200, 120);
    app.ui->Move(260, 120);
    app.ui->Release(260, 120, 15);
    EXPECT_TRUE(graph->Graph()->IsZoomed());
    EXPECT_TRUE(graph->btnGraficasZoomReset->visible);
}

TEST_F(GraphTest, DragsPanInTheInteractiveViewsOnly)
{
    struct Case {
        int view;
        bool pans;
    };
    // Panning is detected through `IsZoomed`, because a drag leaves the graph zoomed. View 0 must
    // stay unzoomed; views 1 and 2 must pan.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
        Graph* graph = Make(c.view, Route());
        app.ui->Frame();
        app.ui->Press(150, 120);
        app.ui->Move(200, 120);
        app.ui->Move(260, 110);
        app.ui->Release(260, 110);
        EXPECT_EQ(c.pans, graph->Graph()->IsZoomed()) << "view " << c.view;
        // Each graph is removed before the next case, so the next press reaches the new control at
        // the same place.
        host->RemoveChild(graph);
    }
}

TEST_F(GraphTest, TheStaticViewKeepsItsButtonsHidden)
{
    Graph* graph = Make(0, Route());
    for (TPDAUIEngineElement* b : {graph->btnGraficasZoomIn, graph->btnGraficasZoomOut, graph->btnGraficasZoomReset})
        EXPECT_FALSE(b->visible);
    app.ui->Frame();
    // A `"zoomIn"` command through `OnCommand` still zooms the static view; only its buttons stay
    // hidden, even after a repaint.
    TPDAUIEngineCommand zoom(graph, "zoomIn");
    graph->OnCommand(zoom);
    EXPECT_TRUE(graph->Graph()->IsZoomed());
    app.ui->Frame();
    for (TPDAUIEngineElement* b : {graph->btnGraficasZoomIn, graph->btnGraficasZoomOut, graph->btnGraficasZoomReset})
        EXPECT_FALSE(b->visible);
}

TEST_F(GraphTest, ATitleLabelOfThePageTakesTheAxes)
{
    auto* title = new TPDAUIEngineElementLabel();
    Place(title, 0, 210, 400, 30);
    // The fourth constructor argument is the title label's numeric id. After a frame, the graph
    // writes its axes text into that label.
    Graph* graph = Place(new Graph(&app, Route(), 2, title->numericId), 0, 0, 400, 200);
    app.ui->Frame();
    EXPECT_EQ(title->label, "Altitude (km/m)");
    EXPECT_NE(nullptr, graph->TrackShown());
}

TEST_F(GraphTest, AProfile)
{
    Graph* graph = Make(2, Route());
    app.ui->Frame();
    EXPECT_TRUE(golden::Matches(*graphtest::Snapshot(graph, TColorIG(0, 0, 0)), "display/graph_profile", 2, 8));
}

// What of the profile picture grows with the UI scale: the room left for the
// axis labels, the labels' height and the profile line's thickness.
struct GraphLook {
    // Read from the graph after a snapshot at the chosen scale.
    int plotWidth = 0, plotHeight = 0;
    int labelHeight = 0;  // tallest run of label grey down a column left of the plot
    int line = 0;         // profile line green down the plot's middle column
};

// At scale 1 the plot loses 46 pixels of width and 28 of height to the axis room. At scale 2 these
// double to 92 and 56.
TEST_F(GraphTest, MarginsTextAndLinesFollowTheUIScale)
{
    Graph* graph = Make(2, Route(), 400, 200);
    // The control's content: the graph draws there.
    const int left = graph->padding.left, top = graph->padding.top;
    // The content size inside the padding; all the pixel scans below stay inside it.
    const int width = 400 - left - graph->padding.right, height = 200 - top - graph->padding.bottom;
    auto look = [&](float scale) {
        app.ui->skinSettings.uiScale = scale;
        std::unique_ptr<TDibIG> shot = graphtest::Snapshot(graph, TColorIG(0, 0, 0));
        GraphLook g;
        g.plotWidth = graph->Graph()->getWidth();
        g.plotHeight = graph->Graph()->getHeight();
        // The columns left of the plot, less 6 pixels per unit of scale. At scale 1 that is (width
        // − (width − 46)) − 6 = 40 columns; at scale 2 it is 92 − 12 = 80.
        const int margin = width - g.plotWidth - (int)(6 * scale);
        for (int x = left; x < left + margin; ++x) {
            int run = 0;
            for (int y = top; y < top + height; ++y) {
                const TColorIG c = shot->GetPixel(x, y);
                // The numbers: grey, dark on a light chart, light on a dark one.
                const bool grey = std::abs(c.R() - c.G()) < 16 && std::abs(c.G() - c.B()) < 16 && c.R() > 35 && c.R() < 250;
                // A non-grey pixel resets the run, so `labelHeight` is the longest unbroken
                // vertical grey stretch in any margin column.
                run = grey ? run + 1 : 0;
                g.labelHeight = std::max(g.labelHeight, run);
            }
        }
        for (int y = top; y < top + height; ++y) {
            // One column half way across the plot, where the profile line must cross.
            const TColorIG c = shot->GetPixel(left + margin + g.plotWidth / 2, y);
            // Counts strongly green pixels, so a thicker line at a larger scale gives a larger
            // count.
            g.line += c.G() > 92 && c.R() < 64 && c.B() < 64;
        }
        return g;
    };
    const GraphLook one = look(1.0f);
    EXPECT_EQ(width - 46, one.plotWidth);
    EXPECT_EQ(height - 28, one.plotHeight);
    ASSERT_GT(one.labelHeight, 4);
    ASSERT_GT(one.line, 0);
    const GraphLook two = look(2.0f);
    EXPECT_EQ(width - 92, two.plotWidth);
    EXPECT_EQ(height - 56, two.plotHeight);
    // Integer arithmetic: a label height of 9 at scale 1 requires at least 13 at scale 2.
    EXPECT_GE(two.labelHeight, one.labelHeight * 3 / 2);
    EXPECT_GE(two.line, one.line * 3 / 2);
    // The scale is the graph's only while it paints.
    TDibIG dib;
    ASSERT_TRUE(dib.Crea(400, 200, 32));
    IDC dc;
    dc.BeginPaintDib(&dib);
    graph->Paint(&dc, 0, 0);
    // At this point `uiScale` is still 2.0 from the last `look`, yet the context reports 1.0 after
    // `Paint`.
    EXPECT_FLOAT_EQ(1.0f, dc.GetScale());
    dc.EndPaintDib();
    // Restores the default scale so that later paints in the fixture are not scaled.
    app.ui->skinSettings.uiScale = 1.0f;
}

TEST_F(GraphTest, ASharedGraphStaysWithItsOwner)
{
    TGraficas_2011B* shared = app.engine.graph;
    ASSERT_NE(nullptr, shared);
    // The fifth argument hands the engine's own graph to the control instead of a new one.
    Graph* graph = Place(new Graph(&app, Route(), 1, 0, shared), 0, 0, 400, 200);
    app.ui->Frame();
    graph->ZoomIn();
    ASSERT_TRUE(shared->IsZoomed());
    // Removing the view-1 control must leave the shared graph unzoomed and still owned by the
    // engine.
    host->RemoveChild(graph);
    // The view-1 control gives the shared graph back unzoomed.
    EXPECT_FALSE(shared->IsZoomed());
    EXPECT_EQ(shared, app.engine.graph);
}

} // namespace
