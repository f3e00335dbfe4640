// The recorded track on the map: only what a view shows is stroked, thinned
// and without roads driven again, yet it draws what the whole track draws
// (within antialiasing); what was built is kept until the track's version or
// the view changes.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/TMapPainter.h"
#include "enginelib/nav/TTrackPath.h"
#include "enginelib/nav/TTrackRutaBase.h"

#include <gtest/gtest.h>

namespace {
using Pt = TTrackPath::Point;
using Pieces = std::vector<std::vector<Pt>>;

const int kW = 200, kH = 120;
const double kWidth = 2;

TMapView View(double rotation = 0, double squash = 1, double metresPerPixel = 1)
{
    TMapView v;
    v.rect = TRectIG(0, 0, kW, kH);
    v.anchorX = 100, v.anchorY = 60;
    v.metresPerPixel = metresPerPixel;
    v.rotation = rotation;
    v.squash = squash;
    return v;
}

// A track through the given screen points of a view.
std::unique_ptr<TTrack> TrackThrough(const TMapView& view, const std::vector<Pt>& screen)
{
    std::vector<TPuntoTrack> points;
    for (const Pt& p : screen) {
        TDemoRoute::Point at;
        if (std::isfinite(p.x))
            view.ToMap(p.x, p.y, at.x, at.y);
        else
            at = {p.x, p.y};
        points.push_back({at, 0, 0, 0});
    }
    std::unique_ptr<TTrack> track(new TTrack("track"));
    track->AsignaPuntos(points);
    return track;
}

Pieces PiecesOf(const TTrackPath& path)
{
    Pieces out;
    const auto& starts = path.Starts();
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : path.Points().size();
        out.emplace_back(path.Points().begin() + starts[i], path.Points().begin() + end);
    }
    return out;
}

// Coverage of the pieces stroked as the map strokes the track, one byte a pixel.
std::vector<uint8_t> Stroke(const Pieces& pieces)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kW, kH);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, kWidth);
    for (const auto& piece : pieces)
        for (size_t i = 0; i < piece.size(); ++i)
            i ? cairo_line_to(cr, piece[i].x, piece[i].y) : cairo_move_to(cr, piece[i].x, piece[i].y);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::vector<uint8_t> out;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < kH; ++y)
        out.insert(out.end(), data + y * cairo_image_surface_get_stride(surface),
                   data + y * cairo_image_surface_get_stride(surface) + kW);
    cairo_surface_destroy(surface);
    return out;
}

int Ink(const std::vector<uint8_t>& a)
{
    int n = 0;
    for (uint8_t v : a)
        n += v > 0;
    return n;
}

// Pixels more than half covered in a with nothing much in b around them
// (the pixel and its eight neighbours): a line missing or moved by more than
// a pixel shows; one moved or thinned by less does not.
int Uncovered(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (a[y * kW + x] < 128)
                continue;
            int most = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < kW && y + dy >= 0 && y + dy < kH)
                        most = std::max<int>(most, b[(y + dy) * kW + x + dx]);
            n += most < 64;
        }
    return n;
}

int MaxDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

double SegmentDistance(const Pt& p, const Pt& a, const Pt& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::max(0.0, std::min(1.0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2)) : 0;
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

double DistanceTo(const Pt& p, const Pieces& pieces)
{
    double best = HUGE_VAL;
    for (const auto& piece : pieces)
        for (size_t i = 0; i < piece.size(); ++i)
            best = std::min(best, SegmentDistance(p, piece[i], piece[i + 1 < piece.size() ? i + 1 : i]));
    return best;
}

std::vector<Pt> Dense()
{
    // 4000 points wobbling by 0.3 pixel along one line.
    std::vector<Pt> out;
    for (int i = 0; i < 4000; ++i)
        out.push_back({10 + i * 0.045, 60 + 0.3 * std::sin(i * 1.7)});
    return out;
}

std::vector<Pt> BackAndForth()
{
    // The same 160 pixels driven 30 times each way, a point every 0.7 pixel.
    std::vector<Pt> out;
    for (int lap = 0; lap < 60; ++lap)
        for (int i = 0; i <= 228; ++i)
            out.push_back({lap % 2 ? 180 - i * 0.7 : 20 + i * 0.7, 40 + (lap % 3) * 0.1});
    return out;
}

std::vector<Pt> Laps()
{
    // A block driven round 40 times, a point every 3 pixels, each lap starting
    // a little further on: the corners are cut differently every lap.
    std::vector<Pt> out;
    const double perimeter = 2 * (160 + 80);
    for (int lap = 0; lap < 40; ++lap)
        for (double s = lap * 0.7; s < perimeter + lap * 0.7; s += 3) {
            double d = std::fmod(s, perimeter);
            if (d < 160)
                out.push_back({20 + d, 20});
            else if ((d -= 160) < 80)
                out.push_back({180, 20 + d});
            else if ((d -= 80) < 160)
                out.push_back({180 - d, 100});
            else
                out.push_back({20, 100 - (d - 160)});
        }
    return out;
}

struct Row {
    const char* name;
    std::function<std::vector<Pt>()> screen;
    Pieces reference;  // empty: the whole track as one line
    double rotation, squash;
    bool cutOnly;        // nothing thinned: the same picture but for the rasteriser's steps
    size_t maxDrawn;     // points stroked at most
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

const Row kRows[] = {
    {"wholly inside", [] { return std::vector<Pt>{{20, 20}, {60, 90}, {120, 30}, {180, 100}, {150, 110}}; }, {}, 0, 1,
     true, 5},
    {"wholly outside", [] { return std::vector<Pt>{{-50, -50}, {-20, -80}, {250, -30}, {300, 200}}; }, {}, 0, 1, true,
     0},
    {"crossing with both ends outside",
     [] { return std::vector<Pt>{{-300, 40}, {500, 80}, {500, 300}, {-200, -150}}; }, {}, 0, 1, true, 4},
    {"crossing a turned and squashed view",
     [] { return std::vector<Pt>{{-100, 30}, {300, 90}, {150, 200}, {40, -40}, {60, 50}}; }, {}, 30, 0.6, true, 8},
    {"ends far out", [] { return std::vector<Pt>{{-1e8, 60}, {1e8, 61}}; }, {{{-1000, 60.5}, {1000, 60.5}}}, 0, 1,
     true, 2},
    {"dense points within a pixel", Dense, {}, 0, 1, false, 300},
    {"the same line back and forth", BackAndForth, {}, 0, 1, false, 20},
    {"laps of a block", Laps, {}, 0, 1, false, 600},
    {"two points within half a pixel", [] { return std::vector<Pt>{{50, 50}, {50.2, 50.1}}; }, {}, 0, 1, true, 2},
    {"one point", [] { return std::vector<Pt>{{50, 50}}; }, {}, 0, 1, true, 0},
    {"no points", [] { return std::vector<Pt>{}; }, {}, 0, 1, true, 0},
    {"a point nowhere breaks the line",
     [] { return std::vector<Pt>{{20, 20}, {80, 40}, {kNaN, kNaN}, {120, 40}, {180, 100}}; },
     {{{20, 20}, {80, 40}}, {{120, 40}, {180, 100}}}, 0, 1, true, 4},
};

TEST(TrackPath, DrawsWhatTheWholeTrackDrawsWithinAntialiasing)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const TMapView view = View(row.rotation, row.squash);
        const std::vector<Pt> screen = row.screen();
        std::unique_ptr<TTrack> track = TrackThrough(view, screen);
        // The reference: every point through the view, one line, uncut.
        Pieces reference = row.reference;
        if (reference.empty()) {
            reference.emplace_back();
            for (const TPuntoTrack& p : track->Puntos()) {
                Pt s;
                view.ToScreen(p.at.x, p.at.y, s.x, s.y);
                reference.back().push_back(s);
            }
        }
        TTrackPath path;
        path.Build(track.get(), view, view.rect, kWidth / 2 + 2);
        const Pieces drawn = PiecesOf(path);
        EXPECT_LE(path.Points().size(), row.maxDrawn);
        const std::vector<uint8_t> want = Stroke(reference), got = Stroke(drawn);
        EXPECT_EQ(Ink(want) == 0, Ink(got) == 0);
        // Cairo covers a pixel in steps of a fifteenth or so: a line cut
        // elsewhere may land a step apart.
        if (row.cutOnly)
            EXPECT_LE(MaxDiff(want, got), 20);
        EXPECT_EQ(0, Uncovered(want, got));
        EXPECT_EQ(0, Uncovered(got, want));
        // Every point of the track inside the view lies within a pixel of
        // what is stroked.
        if (Ink(want))
            for (const Pt& p : screen)
                if (p.x >= 0 && p.x <= kW && p.y >= 0 && p.y <= kH)
                    ASSERT_LE(DistanceTo(p, drawn), 1.0) << p.x << "," << p.y;
    }
}

// Points too far out for the screen's numbers leave the segments they end,
// and only those, undrawn.
TEST(TrackPath, PointsBeyondTheScreensNumbersAreLeftOut)
{
    const TMapView view = View(30, 0.6);
    const double huge = std::numeric_limits<double>::max() / 1.1;
    std::vector<TPuntoTrack> points;
    for (const TDemoRoute::Point& at : std::vector<TDemoRoute::Point>{{-20, 0}, {20, 0}, {huge, -huge}, {0, 10}, {0, -10}})
        points.push_back({at, 0, 0, 0});
    TTrack track("far");
    track.AsignaPuntos(points);
    TTrackPath path;
    path.Build(&track, view, view.rect, 3);
    for (const Pt& p : path.Points())
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    const Pieces drawn = PiecesOf(path);
    ASSERT_EQ(2u, drawn.size());
    Pt from, to;
    view.ToScreen(-20, 0, from.x, from.y);
    view.ToScreen(0, -10, to.x, to.y);
    EXPECT_NEAR(from.x, drawn[0].front().x, 1e-9);
    EXPECT_NEAR(to.y, drawn[1].back().y, 1e-9);
}

// Each step changes one thing; the path kept from before must then be what a
// path built afresh gives, and nothing changed keeps it without building.
TEST(TrackPath, KeptUntilTheTrackOrTheViewChanges)
{
    TMapView view = View();
    std::unique_ptr<TTrack> other = TrackThrough(view, {{10, 10}, {190, 110}});
    std::unique_ptr<TTrack> owned = TrackThrough(view, Laps());
    TTrack* track = owned.get();
    TRectIG box = view.rect;
    TPuntoTrack moved{};
    const struct {
        const char* name;
        std::function<void()> change;
        bool builds;
    } steps[] = {
        {"first", [] {}, true},
        {"nothing", [] {}, false},
        {"a point added", [&] { track->AnyadePunto({{-60, -30}, 0, 0, 0}); }, true},
        {"a point moved, as many points",
         [&] {
             std::vector<TPuntoTrack> points = track->Puntos();
             moved = points[5];
             points[5].at.y += 7;
             track->AsignaPuntos(points);
         },
         true},
        {"nothing again", [] {}, false},
        {"moved", [&] { view.centre.x += 13.5; }, true},
        {"anchor", [&] { view.anchorY += 4; }, true},
        {"zoomed", [&] { view.metresPerPixel = 0.5; }, true},
        {"zoomed out", [&] { view.metresPerPixel = 3; }, true},
        {"turned", [&] { view.rotation = 20; }, true},
        {"squashed", [&] { view.squash = 0.6; }, true},
        {"box", [&] { box = TRectIG(10, 10, 150, 100); }, true},
        {"another track", [&] { track = other.get(); }, true},
        {"emptied", [&] { track->AsignaPuntos({}); }, true},
        {"refilled", [&] { track->AsignaPuntos(owned->Puntos()); }, true},
    };
    TTrackPath kept;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const unsigned long before = kept.Builds();
        kept.Build(track, view, box, 3);
        EXPECT_EQ(before + (step.builds ? 1 : 0), kept.Builds());
        TTrackPath fresh;
        fresh.Build(track, view, box, 3);
        EXPECT_EQ(PiecesOf(fresh).size(), PiecesOf(kept).size());
        EXPECT_TRUE(Stroke(PiecesOf(fresh)) == Stroke(PiecesOf(kept)));
    }
}

// Points added at the end are taken on from where the outline stopped: the
// same outline as one built from the whole track at once.
TEST(TrackPath, AppendedPointsContinueTheOutline)
{
    const TMapView view = View(0, 1, 2);
    const std::vector<Pt> screen = Laps();
    std::unique_ptr<TTrack> whole = TrackThrough(view, screen);
    TTrack growing("growing");
    TTrackOutline step;
    for (size_t i = 0; i < whole->Puntos().size(); ++i) {
        growing.AnyadePunto(whole->Puntos()[i]);
        if (i % 37 == 0 || i + 1 == whole->Puntos().size())
            step.Update(growing, 2);
    }
    TTrackOutline once;
    once.Update(*whole, 2);
    EXPECT_EQ(1u, step.Restarts());
    ASSERT_EQ(once.points.size(), step.points.size());
    for (size_t i = 0; i < once.points.size(); ++i) {
        EXPECT_EQ(once.points[i].x, step.points[i].x);
        EXPECT_EQ(once.points[i].y, step.points[i].y);
        EXPECT_EQ(once.joined[i], step.joined[i]);
    }
    EXPECT_EQ(once.hasTail, step.hasTail);
    // The boxes a view looks up grew with the points.
    ASSERT_EQ(once.index.size(), step.index.size());
    for (size_t i = 0; i < once.index.size(); ++i) {
        EXPECT_EQ(once.index[i].x1, step.index[i].x1);
        EXPECT_EQ(once.index[i].y1, step.index[i].y1);
        EXPECT_EQ(once.index[i].x2, step.index[i].x2);
        EXPECT_EQ(once.index[i].y2, step.index[i].y2);
    }
    // Laps drawn once: far fewer points than the track has.
    EXPECT_LT(once.points.size(), whole->Puntos().size() / 10);
}

TEST(TrackVersion, EveryChangeOfThePointsIsANewVersion)
{
    TTrack a("a"), b("b");
    EXPECT_NE(a.Version(), b.Version());
    const uint64_t first = a.Version(), lineage = a.Lineage();
    a.AnyadePunto({{1, 2}, 0, 0, 0});
    EXPECT_NE(first, a.Version());
    EXPECT_EQ(lineage, a.Lineage());  // added at the end: the same line goes on
    const uint64_t added = a.Version();
    a.AsignaPuntos(a.Puntos());  // the same points again still count as a change
    EXPECT_NE(added, a.Version());
    EXPECT_NE(lineage, a.Lineage());
    EXPECT_TRUE(a.Anyade({5, 5}, 0, 0, 0));
    EXPECT_FALSE(a.Anyade({6, 6}, 4, 0, 0));  // under 10 m driven: no point, no change
    const uint64_t kept = a.Version();
    EXPECT_FALSE(a.Anyade({6, 6}, 9, 0, 0));
    EXPECT_EQ(kept, a.Version());
    EXPECT_NE(b.Version(), a.Version());
}

// The painter keeps its picture by the track's version: a point moved in
// place (the same number of points) draws again, and matches a painter
// that never saw the track before.
TEST(TrackPath, PainterDrawsAgainWhenAPointMovesInPlace)
{
    TMapView view = View();
    std::unique_ptr<TTrack> track = TrackThrough(view, {{20, 20}, {100, 90}, {180, 30}});
    TMapPainter::Scene scene;
    scene.track = track.get();
    scene.vehicle = {-1000, -1000};
    TDibIG warm, cold;
    ASSERT_TRUE(warm.Crea(kW, kH, 32));
    ASSERT_TRUE(cold.Crea(kW, kH, 32));
    TMapPainter painter("");
    ASSERT_TRUE(painter.Paint(warm, view, scene));
    const std::vector<uint8_t> before(warm.Row(0), warm.Row(0) + (size_t)kW * kH * 4);
    std::vector<TPuntoTrack> points = track->Puntos();
    points[1].at.y -= 30;
    track->AsignaPuntos(points);
    ASSERT_TRUE(painter.Paint(warm, view, scene));
    EXPECT_EQ(2u, painter.Drawings());
    TMapPainter fresh("");
    ASSERT_TRUE(fresh.Paint(cold, view, scene));
    const std::vector<uint8_t> after(warm.Row(0), warm.Row(0) + (size_t)kW * kH * 4);
    EXPECT_FALSE(before == after);
    EXPECT_TRUE(after == std::vector<uint8_t>(cold.Row(0), cold.Row(0) + (size_t)kW * kH * 4));
}

} // namespace
