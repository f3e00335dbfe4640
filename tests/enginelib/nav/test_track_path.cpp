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

// ---- thinning ----

using MapPt = TDemoRoute::Point;

double MapDistance(const MapPt& p, const MapPt& a, const MapPt& b)
{
    return SegmentDistance({p.x, p.y}, {a.x, a.y}, {b.x, b.y});
}

// Random points passed and line ends round a start: the fan lets a line
// through only when it passes within the tolerance of every point passed,
// and lets through every line that does and goes as far as the farthest.
TEST(LineFan, AgreesWithMeasuringEveryPointPassed)
{
    unsigned seed = 7;
    auto random = [&](double from, double to) {
        seed = seed * 1103515245u + 12345u;
        return from + (to - from) * ((seed >> 8 & 0xffffff) / double(0xffffff));
    };
    int reached = 0, refused = 0;
    for (int round = 0; round < 4000; ++round) {
        const MapPt start{random(-50, 50), random(-50, 50)};
        const double r = random(0.1, 3);
        // Points roughly along a heading, some wide of it, some behind.
        const double heading = random(-M_PI, M_PI), spread = random(0, 0.6);
        std::vector<MapPt> passed;
        TLineFan fan;
        fan.Start(start, r);
        double farthest = 0;
        const int n = 1 + round % 6;
        for (int i = 0; i < n; ++i) {
            const double d = random(0, 40), a = heading + random(-spread, spread);
            passed.push_back({start.x + d * std::cos(a), start.y + d * std::sin(a)});
            fan.Pass(passed.back());
            farthest = std::max(farthest, d);
        }
        const double d = random(0, 60), a = heading + random(-spread, spread);
        const MapPt end{start.x + d * std::cos(a), start.y + d * std::sin(a)};
        double worst = 0;
        for (const MapPt& p : passed)
            worst = std::max(worst, MapDistance(p, start, end));
        if (std::fabs(worst - r) < 1e-9 * (1 + r))
            continue;  // too close to call in doubles
        const bool reaches = fan.Reaches(end);
        SCOPED_TRACE(round);
        if (reaches) {
            EXPECT_LT(worst, r);
        } else if (d >= farthest) {
            EXPECT_GT(worst, r);
            ++refused;
        }
        reached += reaches;
    }
    // Both answers were tried often.
    EXPECT_GT(reached, 300);
    EXPECT_GT(refused, 300);
}

TEST(LineFan, Boundaries)
{
    const struct {
        const char* name;
        std::vector<MapPt> passed;
        MapPt end;
        bool reaches;
    } rows[] = {
        {"nothing passed", {}, {-3, 4}, true},
        {"back at the start", {}, {0, 0}, true},
        {"passed within the tolerance of the start, any way", {{0.6, -0.7}}, {-5, 0}, true},
        {"passed beyond the tolerance of the start, the other way", {{0.8, -0.7}}, {-5, 0}, false},
        {"passed 0.99 beside the line", {{10, 0.99}}, {20, 0}, true},
        {"passed 1.01 beside the line", {{10, 1.01}}, {20, 0}, false},
        {"passed on either side", {{10, 0.9}, {15, -0.9}}, {20, 0}, true},
        {"passed behind", {{-10, 0}}, {20, 0}, false},
        {"a hairpin: the end short of a point passed", {{10, 0}}, {5, 0}, false},
        // The reach asked is what the worst direction needs, sqrt(10^2 - 1).
        {"the end as far as a point passed needs", {{10, 0}}, {9.95, 0}, true},
        {"the end a little short of that", {{10, 0}}, {9.94, 0}, false},
        {"two points a quarter turn apart", {{5, 5.5}, {-5, 5.5}}, {-10, 11}, false},
        {"westward", {{-10, -0.5}, {-20, 0.5}}, {-30, 0}, true},
        {"southward", {{0, -10}, {0.9, -5}}, {0, -20}, true},
        // Close to the start a point allows from a quarter turn back to just
        // below the first point's direction.
        {"an arc reaching round behind, within it", {{10, 0}, {0.5421, -1.0195}}, {20, -1}, true},
        {"an arc reaching round behind, beyond it", {{10, 0}, {0.5421, -1.0195}}, {20, 0}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TLineFan fan;
        fan.Start({0, 0}, 1);
        for (const MapPt& p : row.passed)
            fan.Pass(p);
        EXPECT_EQ(row.reaches, fan.Reaches(row.end));
    }
}

// The lines an outline draws, in map metres: its pieces' segments and the tail.
std::vector<std::pair<MapPt, MapPt>> Lines(const TTrackOutline& o)
{
    std::vector<std::pair<MapPt, MapPt>> out;
    for (size_t i = 1; i < o.points.size(); ++i)
        if (o.joined[i])
            out.emplace_back(o.points[i - 1], o.points[i]);
    if (o.hasTail)
        out.emplace_back(o.tailFrom, o.tailTo);
    return out;
}

std::vector<MapPt> Straight(int n, double step, double heading)
{
    std::vector<MapPt> out;
    for (int i = 0; i < n; ++i)
        out.push_back({1000 + i * step * std::cos(heading), -500 + i * step * std::sin(heading)});
    return out;
}

// There and back, the way back `apart` metres beside the way there.
std::vector<MapPt> Hairpin(double apart)
{
    std::vector<MapPt> out;
    for (int i = 0; i <= 2000; ++i)
        out.push_back({i * 0.1, 0});
    for (int i = 0; i <= 2000; ++i)
        out.push_back({200 - i * 0.1, apart});
    return out;
}

std::vector<MapPt> Zigzag(int n, double step, double amplitude)
{
    std::vector<MapPt> out;
    for (int i = 0; i < n; ++i)
        out.push_back({i * step, i % 2 ? amplitude : -amplitude});
    return out;
}

std::vector<MapPt> Circle(double radius, double step)
{
    std::vector<MapPt> out;
    const int n = (int)(2 * M_PI * radius / step);
    for (int i = 0; i <= n; ++i)
        out.push_back({radius * std::cos(i * step / radius), radius * std::sin(i * step / radius)});
    return out;
}

std::vector<MapPt> Scattered(int n, double from, double size)
{
    std::vector<MapPt> out;
    unsigned seed = 99;
    auto random = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8 & 0xffffff) / double(0x1000000);
    };
    for (int i = 0; i < n; ++i) {
        const double x = from + size * random();
        out.push_back({x, from + size * random()});
    }
    return out;
}

// A straight line replaces as many points as stay within half a pixel of it,
// whatever their number: every point of the track stays that near what is
// drawn (a road driven again may be left to the line drawn the first time,
// half a pixel more), the first and last points are drawn, and a line that
// may be straight is.
TEST(TrackOutline, ThinsToWhatAPixelShows)
{
    constexpr double kMetresPerPixel = 2;
    constexpr double r = TTrackOutline::kThinning * kMetresPerPixel;
    const struct {
        const char* name;
        std::function<std::vector<MapPt>()> track;
        double tolerance;  // metres
        size_t maxLines;
    } rows[] = {
        {"100,000 points in a straight line", [=] { return Straight(100000, 0.7, 0.3); }, r, 1},
        {"straight going west", [=] { return Straight(5000, 1.3, M_PI); }, r, 1},
        {"straight going south-west", [=] { return Straight(5000, 1.3, -2.5); }, r, 1},
        {"a zigzag within half a pixel", [=] { return Zigzag(5000, 0.5, r / 2.2); }, r, 1},
        {"a zigzag wider than a pixel", [=] { return Zigzag(300, 4, 3 * r); }, r, 299},
        {"a hairpin back beside itself", [=] { return Hairpin(4 * r); }, r, 3},
        {"a hairpin back along itself", [=] { return Hairpin(0); },
         r + TTrackOutline::kNear * kMetresPerPixel, 2},
        {"a circle", [=] { return Circle(200, 0.2); }, r, 36},
        {"all within half a pixel of the first", [=] { return Scattered(2000, 10, r / std::sqrt(2.0)); }, r, 1},
        {"all in one pixel", [=] { return Scattered(2000, 10, kMetresPerPixel); }, r, 8},
        {"two points", [=] { return std::vector<MapPt>{{0, 0}, {5, 5}}; }, r, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<MapPt> points = row.track();
        std::vector<TPuntoTrack> puntos;
        for (const MapPt& p : points)
            puntos.push_back({p, 0, 0, 0});
        TTrack track("thinned");
        track.AsignaPuntos(puntos);
        TTrackOutline outline;
        outline.Update(track, kMetresPerPixel);
        const auto lines = Lines(outline);
        ASSERT_FALSE(lines.empty());
        EXPECT_LE(lines.size(), row.maxLines);
        EXPECT_EQ(points.front().x, lines.front().first.x);
        EXPECT_EQ(points.front().y, lines.front().first.y);
        EXPECT_EQ(points.back().x, lines.back().second.x);
        EXPECT_EQ(points.back().y, lines.back().second.y);
        double worst = 0;
        for (const MapPt& p : points) {
            double best = HUGE_VAL;
            for (const auto& line : lines)
                best = std::min(best, MapDistance(p, line.first, line.second));
            worst = std::max(worst, best);
        }
        EXPECT_LE(worst, row.tolerance * (1 + 1e-9));
    }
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

// Zoomed far out the painter keeps the track's coverage while the car creeps
// across a pixel; what it shows still depends only on the view and the track:
// after each step the picture is what a painter that never drew before gives.
TEST(TrackPath, FarOutTheKeptTrackIsWhatAFreshPainterDraws)
{
    const double far = 50;  // metres a pixel
    TMapView view = View(0, 1, far);
    std::unique_ptr<TTrack> track = TrackThrough(view, {{20, 20}, {60, 100}, {100, 25}, {140, 95}, {180, 30}});
    TMapPainter::Scene scene;
    scene.track = track.get();
    scene.vehicle = {-100000, -100000};
    TMapPainter painter("");
    TDibIG warm;
    ASSERT_TRUE(warm.Crea(kW, kH, 16));
    ASSERT_TRUE(painter.Paint(warm, view, scene));
    const struct {
        const char* step;
        double dx, dy;  // pixels the map moves
        bool movePoint;
    } steps[] = {
        {"a twentieth of a pixel", 0.05, 0, false},
        {"another twentieth", 0.05, 0.05, false},
        {"a third of a pixel", 0.33, 0, false},
        {"exactly an eighth", 0.125, -0.125, false},
        {"three pixels", 3, 2, false},
        {"a point moved in place", 0, 0, true},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.step);
        view.centre.x -= st.dx * far;
        view.centre.y += st.dy * far;
        if (st.movePoint) {
            std::vector<TPuntoTrack> points = track->Puntos();
            points[2].at.y -= 10 * far;
            track->AsignaPuntos(points);
        }
        ASSERT_TRUE(painter.Paint(warm, view, scene));
        TMapPainter fresh("");
        TDibIG cold;
        ASSERT_TRUE(cold.Crea(kW, kH, 16));
        ASSERT_TRUE(fresh.Paint(cold, view, scene));
        EXPECT_TRUE(std::equal(warm.Row(0), warm.Row(0) + (size_t)kW * kH * 2, cold.Row(0)));
    }
}

} // namespace
