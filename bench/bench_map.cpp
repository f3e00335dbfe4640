// The map at the display's pace: the viewer painting a full 800 x 480 map at three
// zoom levels, beside cairo drawing the same roads and names straight onto the
// same kind of surface in the same run; the map with recorded tracks of growing
// length, a long one against the same map without it, the map with a track
// opened from a file, and what preparing a track for a zoom costs.
#include <benchmark/benchmark.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "enginelib/draw/IDC.h"
#include "enginelib/nav/Debug.h"
#include "enginelib/nav/TDemoMap.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TNavSimulation.h"
#include "enginelib/nav/TTrackPath.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "nav_library.h"

namespace {
const int kW = 800, kH = 480;
const std::string kFont = std::string(ORBETA_SOURCE_DIR) + "/skins/default/DejaVuSans.ttf";

void BM_RepintateI(benchmark::State& state)
{
    BenchNavLibrary lib;
    TLumorGPSEngineInterface& f = lib.f;
    f.visor->fontFile = kFont;
    f.visor->zoomLevel = (int)state.range(0);
    enginelib::Debug::JumpTo("A.M2", -100);
    IDCdir dc;
    dc.SetSize(kW, kH);
    for (auto _ : state)
        f.visor->RepintateI(dc, TRectIG(0, 0, kW, kH), false);
}
BENCHMARK(BM_RepintateI)->Arg(2)->Arg(4)->Arg(9)->Unit(benchmark::kMicrosecond);

// A recorded drive of n points 10 m apart that ends at the car, its heading
// wandering as a road's does: a long track lies mostly outside the map.
TTrack* RecordedDrive(TDemoRoute::Point end, int n)
{
    std::vector<TDemoRoute::Point> back;
    TDemoRoute::Point at = end;
    double heading = 0;
    unsigned seed = 12345;
    for (int i = 0; i < n; ++i) {
        back.push_back(at);
        seed = seed * 1103515245u + 12345u;
        heading += ((seed >> 16 & 0x7fff) / 32767.0 - 0.5) * 0.2;
        at.x -= 10 * std::sin(heading);
        at.y -= 10 * std::cos(heading);
    }
    auto* track = new TTrack("Recorded track");
    for (size_t i = back.size(); i-- > 0;)
        track->AnyadePunto({back[i], 10.0 * (back.size() - 1 - i), 0, 0});
    return track;
}

// The demo drive recorded lap after lap, a point every 10 m: a long track
// lies over the same roads again and again, much of it on the map.
TTrack* RecordedLaps(int n)
{
    const TDemoRoute& route = TDemoRoute::Get();
    auto* track = new TTrack("Recorded track");
    double s = 0;
    for (int i = 0, leg = 0; i < n; ++i, s += 10) {
        if (s > route.leg(leg).length)
            s -= route.leg(leg).length, leg = 1 - leg;
        track->AnyadePunto({route.PositionAt(leg, s), 10.0 * i, 0, 0});
    }
    return track;
}

TTrack* Recorded(const TLumorGPSEngineInterface& f, int points, bool laps)
{
    return !points ? nullptr : laps ? RecordedLaps(points) : RecordedDrive(f.simulation->Car().position, points);
}

// The viewer at the start zoom or another, 100 m before the roundabout with a
// recorded track, painted once: the first paint after the track or the zoom
// changed prepares the track for that zoom (BM_TrackOutline measures it).
struct TrackScreen {
    // opened: the track is not recorded but opened from a GPX file.
    TrackScreen(int points, bool laps, int zoom, bool opened = false)
    {
        f.visor->fontFile = kFont;
        f.visor->zoomLevel = zoom;
        enginelib::Debug::JumpTo("A.M2", -100);
        start = f.simulation->Now();
        delete f.recordedTrack;
        f.recordedTrack = Recorded(f, points, laps);
        if (opened && f.recordedTrack) {
            Open(*f.recordedTrack);
            delete f.recordedTrack;
            f.recordedTrack = nullptr;
        }
        dc.SetSize(kW, kH);
        f.visor->RepintateI(dc, TRectIG(0, 0, kW, kH), false);
    }
    // The car drives on (the map follows it, so every frame draws), a frame
    // at a time, round a stretch of 10 s.
    void Drive() { f.simulation->SetTime(start + (++frame % 250) * 0.04); }
    void Paint() { f.visor->RepintateI(dc, TRectIG(0, 0, kW, kH), false); }
    // The track written as a GPX file in a folder of its own, opened, and the folder removed.
    void Open(const TTrack& track)
    {
        char pattern[] = "/tmp/orbeta-bench-track-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        const std::string file = std::string(pattern) + "/track.gpx";
        if (FILE* out = std::fopen(file.c_str(), "w")) {
            std::fputs("<gpx version=\"1.1\"><trk><name>Opened</name><trkseg>\n", out);
            for (const TPuntoTrack& p : track.Puntos()) {
                double lat, lon;
                TDemoRoute::ToLatLon(p.at, lat, lon);
                std::fprintf(out, "<trkpt lat=\"%.9f\" lon=\"%.9f\"/>\n", lat, lon);
            }
            std::fputs("</trkseg></trk></gpx>\n", out);
            std::fclose(out);
            f.AbreDocumento(file);
        }
        std::remove(file.c_str());
        rmdir(pattern);
    }
    BenchNavLibrary lib;
    TLumorGPSEngineInterface& f = lib.f;
    IDCdir dc;
    double start = 0;
    int frame = 0;
};

// The whole map drawn while the car drives, with a recorded track of 0, 10,000
// and 100,000 points, at the start zoom and zoomed far out; the track a long
// drive away or laps of the demo drive.
void BM_RepintateTrack(benchmark::State& state)
{
    TrackScreen screen((int)state.range(0), state.range(2) != 0, (int)state.range(1));
    for (auto _ : state) {
        screen.Drive();
        screen.Paint();
    }
    state.counters["drawn"] = (double)(screen.f.visor->MapDrawings() - 1) / std::max(1, screen.frame);
}
BENCHMARK(BM_RepintateTrack)
    ->ArgNames({"points", "zoom", "laps"})
    ->ArgsProduct({{0, 10000, 100000}, {4, 13}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A recorded track of 100,000 points against the floor: the same map, car and
// zoom painted without it, frame by frame in turn (which goes first
// alternating), so both meet the same machine. "floor" and "track" are the
// paints' times, "ratio" what the track multiplies the paint by.
void BM_RepintateTrackOverFloor(benchmark::State& state)
{
    TrackScreen screen(100000, state.range(1) != 0, (int)state.range(0));
    TLumorGPSEngineInterface& f = screen.f;
    // Heading up the map turns with the car: nothing drawn can be kept.
    f.visor->northUp = state.range(2) == 0;
    TTrack* track = f.recordedTrack;
    double floor = 0, withTrack = 0;
    for (auto _ : state) {
        screen.Drive();
        for (int turn = 0; turn < 2; ++turn) {
            const bool shown = (turn + screen.frame) % 2 == 0;
            f.recordedTrack = shown ? track : nullptr;
            const auto start = std::chrono::steady_clock::now();
            screen.Paint();
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            (shown ? withTrack : floor) += took.count();
        }
    }
    f.recordedTrack = track;
    const double frames = std::max(1, screen.frame);
    state.counters["floor_us"] = floor / frames;
    state.counters["track_us"] = withTrack / frames;
    state.counters["ratio"] = floor > 0 ? withTrack / floor : 0;
    state.counters["drawn"] = (double)(f.visor->MapDrawings() - 1) / (2 * frames);
}
BENCHMARK(BM_RepintateTrackOverFloor)
    ->ArgNames({"zoom", "laps", "headingUp"})
    ->ArgsProduct({{4, 13}, {0, 1}, {0}})
    ->Args({4, 0, 1})
    ->Args({13, 0, 1})
    ->Unit(benchmark::kMicrosecond);

// The same with the track opened from a file instead of recorded: it too
// costs what of it is on the map.
void BM_RepintateOpenedTrack(benchmark::State& state)
{
    TrackScreen screen((int)state.range(0), state.range(2) != 0, (int)state.range(1), true);
    if (state.range(0) && screen.f.TracksAbiertos().size() != 1)
        state.SkipWithError("the track did not open");
    for (auto _ : state) {
        screen.Drive();
        screen.Paint();
    }
}
BENCHMARK(BM_RepintateOpenedTrack)
    ->ArgNames({"points", "zoom", "laps"})
    ->ArgsProduct({{0, 100000}, {4, 13}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// While recording: the track takes a point at the car before every frame.
void BM_RepintateRecording(benchmark::State& state)
{
    TrackScreen screen((int)state.range(0), true, 4);
    TLumorGPSEngineInterface& f = screen.f;
    TTrack* track = f.recordedTrack ? f.recordedTrack : (f.recordedTrack = new TTrack("Recorded track"));
    for (auto _ : state) {
        screen.Drive();
        track->AnyadePunto({f.simulation->Car().position, 0, 0, 0});
        screen.Paint();
    }
}
BENCHMARK(BM_RepintateRecording)->ArgName("points")->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// What a new track or another zoom costs once: the track prepared for the zoom.
void BM_TrackOutline(benchmark::State& state)
{
    BenchNavLibrary lib;
    enginelib::Debug::JumpTo("A.M2", -100);
    std::unique_ptr<TTrack> track(Recorded(lib.f, (int)state.range(0), state.range(2) != 0));
    const double metresPerPixel = TVisor_LumorGPS_Comun::kZoomTable[state.range(1)];
    for (auto _ : state) {
        TTrackOutline outline;
        outline.Update(*track, metresPerPixel);
        benchmark::DoNotOptimize(outline.points.data());
    }
}
BENCHMARK(BM_TrackOutline)
    ->ArgNames({"points", "zoom", "laps"})
    ->ArgsProduct({{10000, 100000}, {4, 13}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same roads, casings, route and names, drawn with cairo alone.
void BM_CairoDirect(benchmark::State& state)
{
    static const double kZoom[] = {0.25, 0.5, 1, 2, 3, 5, 8, 12, 20, 35, 60, 100, 150, 200};
    const double mpp = kZoom[state.range(0)];
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    FT_New_Face(lib, kFont.c_str(), 0, &face);
    cairo_font_face_t* cface = cairo_ft_font_face_create_for_ft_face(face, 0);
    const double cx = 300, cy = 600;  // where the viewer's car is: 100 m before the roundabout
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.94, 0.92, 0.87);
        cairo_paint(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (int pass = 0; pass < 2; ++pass)
            for (const TDemoMap::Road& road : TDemoMap::Get().Roads()) {
                for (size_t i = 0; i < road.points.size(); ++i) {
                    const double x = kW / 2 + (road.points[i].x - cx) / mpp, y = kH * 0.7 - (road.points[i].y - cy) / mpp;
                    i ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
                }
                cairo_set_source_rgb(cr, pass ? 1 : 0.55, pass ? 1 : 0.55, pass ? 1 : 0.55);
                const double w = TDemoMap::Width(road.kind);
                const double width = mpp <= 5 ? w : std::max(1.5, w * std::sqrt(5 / mpp));
                cairo_set_line_width(cr, width + (pass ? 0 : 2));
                cairo_stroke(cr);
            }
        cairo_set_font_face(cr, cface);
        cairo_set_font_size(cr, 12);
        for (const TDemoMap::Road& road : TDemoMap::Get().Roads()) {
            if (!road.name[0])
                continue;
            const auto& a = road.points[0];
            const auto& b = road.points[1];
            cairo_save(cr);
            cairo_translate(cr, kW / 2 + ((a.x + b.x) / 2 - cx) / mpp, kH * 0.7 - ((a.y + b.y) / 2 - cy) / mpp);
            cairo_rotate(cr, std::atan2(-(b.y - a.y), b.x - a.x));
            cairo_move_to(cr, 0, 0);
            cairo_text_path(cr, road.name);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_line_width(cr, 3);
            cairo_stroke_preserve(cr);
            cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_font_face_destroy(cface);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoDirect)->Arg(2)->Arg(4)->Arg(9)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
