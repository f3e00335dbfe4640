/*
 * Paints a map scene into a 16- or 32-bit top-down TDibIG bitmap with cairo, and skips the drawing
 * when nothing has changed. Paint cuts the view rectangle to the bitmap and the optional clip. If
 * the bitmap depth, view and every scene input match the last full drawing, and the kept cut
 * contains the new one, it copies pixels from the kept picture. Otherwise Draw paints every layer
 * and Keep records the pixels and inputs for the next call. Tracks are drawn through TrackLayer
 * objects that outlive a call. From kFarMetresPerPixel out, each layer keeps an A8 coverage mask
 * that is only redrawn when its path, width or box changes.
 */
#include "enginelib/nav/TMapPainter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/CairoSurface.h"
#include "enginelib/nav/TDemoMap.h"
#include "enginelib/nav/TTrackRutaBase.h"

namespace {
// Used for full circles and for folding label angles.
const double kPi = 3.14159265358979323846;
// From this zoom out a track is a thin scribble over whole towns: it is drawn
// with the coarser anti-aliasing (a third of the cost on a line that crosses
// itself row after row, and no visible difference on a line that thin), at its
// place rounded to a quarter pixel, and its coverage is kept while that place
// stays, so a car creeping across a pixel does not draw it again every frame.
const double kFarMetresPerPixel = 20;
// With 4 steps a place rounds to a quarter pixel, e.g. 10.37 becomes round(41.48) / 4 = 41 / 4 =
// 10.25.
const double kFarPlaceSteps = 4;  // per pixel

// Each entry is an RGB triple in 0..1, handed to cairo through Rgb.
struct Palette {
    double background[3], sky[3], casing[3], motorway[3], road[3], rural[3], route[3], track[3], text[3],
        halo[3], vehicle[3];
};
// Draw picks kDay or kNight by scene.night.
const Palette kDay = {{0.94, 0.92, 0.87}, {0.72, 0.84, 0.95}, {0.55, 0.55, 0.55}, {0.96, 0.64, 0.25},
                      {1, 1, 1},          {0.99, 0.93, 0.6},  {0.2, 0.45, 0.9},   {0.75, 0.2, 0.6},
                      {0.15, 0.15, 0.15}, {1, 1, 1},          {0.85, 0.1, 0.1}};
const Palette kNight = {{0.12, 0.14, 0.18}, {0.05, 0.06, 0.12}, {0.05, 0.05, 0.05}, {0.7, 0.45, 0.15},
                        {0.35, 0.37, 0.42}, {0.45, 0.42, 0.28}, {0.3, 0.6, 1.0},    {0.85, 0.4, 0.75},
                        {0.9, 0.9, 0.9},    {0.1, 0.1, 0.12},   {1.0, 0.3, 0.3}};

// Screen rectangle for label placement; Overlaps is strict, so boxes that only share an edge do
// not overlap.
struct Box {
    double x1, y1, x2, y2;
    bool Overlaps(const Box& o) const { return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2; }
};

void Rgb(cairo_t* cr, const double* c) { cairo_set_source_rgb(cr, c[0], c[1], c[2]); }

// Adds the points, mapped to the screen, as one open subpath for the caller to stroke; an empty
// list adds nothing.
void Polyline(cairo_t* cr, const TMapView& view, const std::vector<TDemoRoute::Point>& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        double x, y;
        view.ToScreen(points[i].x, points[i].y, x, y);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
}

// Pixels shrink with distance; roads thin out when zoomed far out.
double WidthAt(const TMapView& view, TDemoMap::RoadClass kind)
{
    const double w = TDemoMap::Width(kind);
    // Up to 5 m per pixel the road keeps its nominal width; further out it shrinks by sqrt(5 /
    // metresPerPixel) down to 1.5, then takes the view scale. E.g. w = 8 at 20 m/px gives 8 * 0.5
    // = 4; at 500 m/px 8 * 0.1 = 0.8 is raised to 1.5.
    return view.scale * (view.metresPerPixel <= 5 ? w : std::max(1.5, w * std::sqrt(5 / view.metresPerPixel)));
}
} // namespace

// Draw leaves road names out while font_ has no face.
TMapPainter::TMapPainter(const std::string& fontFile) : font_(fontFile) {}

namespace {
// Exact coordinate equality, with no tolerance.
bool SamePoint(const TDemoRoute::Point& a, const TDemoRoute::Point& b) { return a.x == b.x && a.y == b.y; }

bool SamePoints(const TDemoRoute::Point* a, size_t na, const TDemoRoute::Point* b, size_t nb)
{
    if (na != nb)
        return false;
    for (size_t i = 0; i < na; ++i)
        if (!SamePoint(a[i], b[i]))
            return false;
    return true;
}

// A missing track reads as version 0.
uint64_t VersionOf(const TTrackRutaBase* track) { return track ? track->Version() : 0; }

// Versions are never given twice: equal ones are the same points of the same track.
bool SameTracks(const std::vector<TMapPainter::Scene::TrackLine>& kept, const std::vector<uint64_t>& versions,
                const std::vector<TMapPainter::Scene::TrackLine>& now)
{
    // Keep pushes one version per kept track line, so equal counts keep versions[i] in range.
    // Lines are compared by version, colour and width, not point by point.
    if (kept.size() != now.size())
        return false;
    for (size_t i = 0; i < now.size(); ++i)
        if (versions[i] != VersionOf(now[i].track) || kept[i].rgb != now[i].rgb || kept[i].width != now[i].width)
            return false;
    return true;
}
} // namespace

// True only when the kept picture can stand for a fresh drawing: same depth, new cut inside the
// kept cut, same view and every scene input equal. A null route or a non-positive count compares
// as zero points against the kept copy.
bool TMapPainter::SameAsKept(const TDibIG& target, const TMapView& view, const Scene& scene, const TRectIG& cut) const
{
    const Scene& k = kept_.scene;
    const size_t routePoints = scene.route && scene.routePoints > 0 ? (size_t)scene.routePoints : 0;
    const TRectIG& k0 = kept_.cut;
    // Containment is what makes the sub-rectangle copy in Paint read only inside the kept picture.
    const bool inside = k0.left <= cut.left && k0.top <= cut.top && k0.right >= cut.right && k0.bottom >= cut.bottom;
    return kept_.valid && kept_.bpp == target.Bpp() && inside && kept_.view.SameAs(view) &&
           k.night == scene.night && k.fast == scene.fast &&
           SamePoints(kept_.route.data(), kept_.route.size(), scene.route, routePoints) &&
           kept_.trackVersion == VersionOf(scene.track) && SameTracks(k.tracks, kept_.trackVersions, scene.tracks) &&
           SamePoints(k.cameras.data(), k.cameras.size(), scene.cameras.data(), scene.cameras.size()) &&
           k.hasHome == scene.hasHome && SamePoint(k.home, scene.home) && k.hasDestination == scene.hasDestination &&
           SamePoint(k.destination, scene.destination) && SamePoint(k.vehicle, scene.vehicle) &&
           k.vehicleHeading == scene.vehicleHeading && k.crosshair == scene.crosshair &&
           k.crosshairX == scene.crosshairX && k.crosshairY == scene.crosshairY;
}

// Marked invalid first, so a failed allocation leaves no stale picture to match later.
void TMapPainter::Keep(const TDibIG& target, const TMapView& view, const Scene& scene, const TRectIG& cut)
{
    kept_.valid = false;
    const int bytes = target.BytesPerPixel();
    // The picture is only reallocated when the cut size or the depth changes.
    if (!kept_.picture.IsEmpty() && (kept_.picture.Width() != cut.Width() || kept_.picture.AbsHeight() != cut.Height() ||
                                     kept_.picture.Bpp() != target.Bpp()))
        kept_.picture.Libera();
    if (kept_.picture.IsEmpty() && !kept_.picture.Crea(cut.Width(), cut.Height(), target.Bpp()))
        return;
    // Row y comes from bitmap row cut.top + y, starting cut.left pixels in; at 32 bpp with left 10
    // that is 40 bytes.
    for (int y = 0; y < cut.Height(); ++y)
        std::memcpy(kept_.picture.Row(y), target.Row(cut.top + y) + (size_t)cut.left * bytes, (size_t)cut.Width() * bytes);
    kept_.bpp = target.Bpp();
    kept_.cut = cut;
    kept_.view = view;
    kept_.scene = scene;
    // The kept scene outlives the caller's buffers, so its pointers are dropped. The route is
    // copied into kept_.route and tracks are remembered by version only.
    kept_.scene.route = nullptr;
    kept_.scene.routePoints = 0;
    kept_.scene.track = nullptr;
    kept_.trackVersion = VersionOf(scene.track);
    kept_.trackVersions.clear();
    for (Scene::TrackLine& line : kept_.scene.tracks) {
        kept_.trackVersions.push_back(VersionOf(line.track));
        line.track = nullptr;
    }
    kept_.route.assign(scene.route, scene.route + (scene.route && scene.routePoints > 0 ? scene.routePoints : 0));
    kept_.valid = true;
}

// Returns false for an empty or bottom-up bitmap, for depths other than 32 and 16, or when drawing
// fails.
bool TMapPainter::Paint(TDibIG& target, const TMapView& view, const Scene& scene, const TRectIG* clip)
{
    if (target.IsEmpty() || target.IsBottomUp() || (target.Bpp() != 32 && target.Bpp() != 16))
        return false;
    // The rectangle, cut to the bitmap and the clip.
    int left = std::max(0, view.rect.left), top = std::max(0, view.rect.top);
    int right = std::min(target.Width(), view.rect.right), bottom = std::min(target.AbsHeight(), view.rect.bottom);
    if (clip) {
        left = std::max(left, clip->left);
        top = std::max(top, clip->top);
        right = std::min(right, clip->right);
        bottom = std::min(bottom, clip->bottom);
    }
    // With nothing to paint, a surface is still made and released, so the result tells whether the
    // bitmap can take one; the kept picture stays as it is.
    if (right <= left || bottom <= top) {
        cairo_surface_t* surface = CreateCairoSurface(target);
        if (!surface)
            return false;
        cairo_surface_destroy(surface);
        return true;
    }
    const TRectIG cut(left, top, right, bottom);
    if (SameAsKept(target, view, scene, cut)) {
        const int bytes = target.BytesPerPixel();
        // Offsets into the kept picture. With a kept cut at (0,0) and a cut at left 20, top 30,
        // rows start at kept row 30 and 80 bytes in at 32 bpp.
        const size_t from = (size_t)(left - kept_.cut.left) * bytes;
        for (int y = 0; y < cut.Height(); ++y)
            std::memcpy(target.Row(top + y) + (size_t)left * bytes, kept_.picture.Row(top - kept_.cut.top + y) + from,
                        (size_t)cut.Width() * bytes);
        target.Touch();
        return true;
    }
    // A full drawing is kept, so the next identical Paint copies instead.
    if (!Draw(target, view, scene, left, top, right, bottom))
        return false;
    Keep(target, view, scene, cut);
    return true;
}

// Deleter for the unique_ptr that owns a layer's mask surface.
void TMapPainter::SurfaceFree::operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }

namespace {
// Starts holds each piece's first point index, and a piece runs to the next start or to the end.
// E.g. starts {0,5} over 9 points gives points 0..4 and 5..8, each its own subpath so pieces are
// never joined.
void AddPieces(cairo_t* cr, const TTrackPath& path)
{
    const std::vector<TTrackPath::Point>& pts = path.Points();
    const std::vector<size_t>& starts = path.Starts();
    for (size_t piece = 0; piece < starts.size(); ++piece) {
        const size_t end = piece + 1 < starts.size() ? starts[piece + 1] : pts.size();
        cairo_move_to(cr, pts[starts[piece]].x, pts[starts[piece]].y);
        for (size_t i = starts[piece] + 1; i < end; ++i)
            cairo_line_to(cr, pts[i].x, pts[i].y);
    }
}
} // namespace

// The stroke colour is set by the caller before this call.
void TMapPainter::DrawTrack(cairo_t* cr, TrackLayer& layer, const TTrackRutaBase* track, const TMapView& view,
                            const TRectIG& box, double width)
{
    // Only what shows, thinned: a long track costs what is on the map. The
    // margin keeps the round ends of cut pieces outside.
    const double margin = width / 2 + 2;
    // Near in, the path is built in the real view and stroked directly each time; any far-out mask
    // is dropped.
    if (view.metresPerPixel < kFarMetresPerPixel) {
        layer.mask.reset();
        layer.drawn = false;
        layer.path.Build(track, view, box, margin);
        AddPieces(cr, layer.path);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
        return;
    }
    // The same view with its centre at the map's origin and the origin's place
    // rounded: the path stays the same while that place does.
    const TMapView::Affine m = view.ScreenAffine();
    // Because the centre is the origin and its screen place is rounded, a pan smaller than a
    // quarter pixel gives the same placed view, and so the same path.
    TMapView placed = view;
    placed.centre = {0, 0};
    placed.anchorX = std::round(m.x0 * kFarPlaceSteps) / kFarPlaceSteps;
    placed.anchorY = std::round(m.y0 * kFarPlaceSteps) / kFarPlaceSteps;
    layer.path.Build(track, placed, box, margin);
    // The mask is redrawn on first use, when the path's Builds() count differs from the recorded
    // one, or when the width or box changed.
    if (!layer.drawn || layer.builds != layer.path.Builds() || layer.width != width || !(layer.box == box))
        DrawTrackMask(layer, box, width);
    // No mask means nothing shows or the surface failed; the track is then not drawn.
    if (layer.mask)
        cairo_mask_surface(cr, layer.mask.get(), layer.x, layer.y);
}

// State is recorded before any early return, so an empty or failed mask is not retried until the
// path, width or box changes.
void TMapPainter::DrawTrackMask(TrackLayer& layer, const TRectIG& box, double width)
{
    layer.drawn = true;
    layer.builds = layer.path.Builds();
    layer.width = width;
    layer.box = box;
    // The mask covers the pieces inside the box.
    const std::vector<TTrackPath::Point>& pts = layer.path.Points();
    // The bounds start inverted so that the points alone set them. They are widened by half the
    // width plus a pixel and cut to the box. E.g. points from x 100 to 300 with width 4 give reach
    // 3 and columns 97 to 303.
    double x1 = box.right, y1 = box.bottom, x2 = box.left, y2 = box.top;
    for (const TTrackPath::Point& p : pts) {
        x1 = std::min(x1, p.x), y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
    }
    const double reach = width / 2 + 1;
    const int left = (int)std::max<double>(box.left, std::floor(x1 - reach));
    const int top = (int)std::max<double>(box.top, std::floor(y1 - reach));
    const int right = (int)std::min<double>(box.right, std::ceil(x2 + reach));
    const int bottom = (int)std::min<double>(box.bottom, std::ceil(y2 + reach));
    if (pts.size() < 2 || right <= left || bottom <= top) {
        layer.mask.reset();
        return;
    }
    cairo_surface_t* kept = layer.mask.get();
    // A mask of the same size is cleared and reused instead of being allocated again.
    const bool reuse = kept && cairo_image_surface_get_width(kept) == right - left &&
                       cairo_image_surface_get_height(kept) == bottom - top;
    if (!reuse)
        layer.mask.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, right - left, bottom - top));
    // cairo reports a failed image surface through its status rather than a null pointer.
    if (cairo_surface_status(layer.mask.get()) != CAIRO_STATUS_SUCCESS) {
        layer.mask.reset();
        return;
    }
    layer.x = left, layer.y = top;
    cairo_t* mc = cairo_create(layer.mask.get());
    if (reuse) {
        cairo_set_operator(mc, CAIRO_OPERATOR_CLEAR);
        cairo_paint(mc);
        cairo_set_operator(mc, CAIRO_OPERATOR_OVER);
    }
    // Shifts box coordinates into the mask, whose origin is at (left, top).
    cairo_translate(mc, -left, -top);
    cairo_set_line_cap(mc, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(mc, CAIRO_LINE_JOIN_ROUND);
    cairo_set_antialias(mc, CAIRO_ANTIALIAS_FAST);
    AddPieces(mc, layer.path);
    cairo_set_line_width(mc, width);
    cairo_stroke(mc);
    cairo_destroy(mc);
    // Pending drawing is flushed before the surface is used as a mask.
    cairo_surface_flush(layer.mask.get());
}

bool TMapPainter::Draw(TDibIG& target, const TMapView& view, const Scene& scene, int left, int top, int right,
                       int bottom)
{
    cairo_surface_t* surface = CreateCairoSurface(target);
    if (!surface)
        return false;
    // drawings_ counts full drawings; copies from the kept picture do not add to it.
    ++drawings_;
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_clip(cr);
    const Palette& p = scene.night ? kNight : kDay;

    Rgb(cr, p.background);
    cairo_paint(cr);
    // Above the horizon the rectangle gets sky, and the map below is then clipped so roads and
    // marks never cover the sky.
    if (view.horizon > view.rect.top) {
        Rgb(cr, p.sky);
        cairo_rectangle(cr, left, top, right - left, view.horizon - top);
        cairo_fill(cr);
        cairo_rectangle(cr, left, view.horizon, right - left, bottom - view.horizon);
        cairo_clip(cr);
    }

    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const TDemoMap& map = TDemoMap::Get();
    const double s = view.scale;  // widths, names and marks
    // Casings first, then fills, so crossings join cleanly.
    for (int pass = 0; pass < 2; ++pass)
        for (const TDemoMap::Road& road : map.Roads()) {
            const double w = WidthAt(view, road.kind);
            Polyline(cr, view, road.points);
            if (pass == 0) {
                Rgb(cr, p.casing);
                // The casing is 2 * s wider, so it shows s on each side of the fill.
                cairo_set_line_width(cr, w + 2 * s);
            } else {
                Rgb(cr, road.kind == TDemoMap::Motorway ? p.motorway : road.kind == TDemoMap::Rural ? p.rural : p.road);
                cairo_set_line_width(cr, w);
            }
            cairo_stroke(cr);
        }
    // A route needs at least two points to make a line.
    if (scene.route && scene.routePoints > 1) {
        Polyline(cr, view, std::vector<TDemoRoute::Point>(scene.route, scene.route + scene.routePoints));
        Rgb(cr, p.route);
        cairo_set_line_width(cr, 3 * s);
        cairo_stroke(cr);
    }
    const TRectIG box(left, top, right, bottom);
    {
        // Each track keeps its layer while it is drawn; one no longer shown lets it go.
        std::vector<std::pair<const TTrackRutaBase*, std::unique_ptr<TrackLayer>>> drawn;
        for (const Scene::TrackLine& line : scene.tracks) {
            if (!line.track)
                continue;
            // Layers are matched by track pointer and moved out. If a track is listed twice, its
            // second line finds a null layer and gets a fresh one.
            auto kept = std::find_if(layers_.begin(), layers_.end(), [&](const auto& e) { return e.first == line.track; });
            if (kept != layers_.end() && kept->second)
                drawn.emplace_back(line.track, std::move(kept->second));
            else
                drawn.emplace_back(line.track, std::make_unique<TrackLayer>());
            // Width is clamped to 1..8 before scaling. rgb packs 0xRRGGBB, e.g. 0x3366CC gives
            // 0.2, 0.4, 0.8.
            const double width = std::max(1.0, std::min(line.width, 8.0));
            cairo_set_source_rgb(cr, (line.rgb >> 16 & 0xFF) / 255.0, (line.rgb >> 8 & 0xFF) / 255.0,
                                 (line.rgb & 0xFF) / 255.0);
            DrawTrack(cr, *drawn.back().second, line.track, view, box, width * s);
        }
        // Layers of tracks not in this scene are freed here.
        layers_ = std::move(drawn);
    }
    if (scene.track) {
        Rgb(cr, p.track);
        // The scene's own track has a layer of its own and is drawn 2 * s wide.
        DrawTrack(cr, trackLayer_, scene.track, view, box, 2 * s);
    }
    // Cameras: a red ring with a white middle; waypoints: small blue diamonds.
    for (const TDemoRoute::Point& c : scene.cameras) {
        double x, y;
        view.ToScreen(c.x, c.y, x, y);
        cairo_arc(cr, x, y, 7 * s, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
        cairo_set_line_width(cr, 2.5 * s);
        cairo_stroke(cr);
    }
    // Waypoints come from the map itself, not from the scene.
    for (const TDemoMap::Place& w : map.Waypoints()) {
        double x, y;
        view.ToScreen(w.at.x, w.at.y, x, y);
        cairo_move_to(cr, x, y - 6 * s);
        cairo_line_to(cr, x + 5 * s, y);
        cairo_line_to(cr, x, y + 6 * s);
        cairo_line_to(cr, x - 5 * s, y);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.1, 0.35, 0.8);
        cairo_fill(cr);
    }
    if (scene.hasHome) {
        // Home: a small red house.
        double x, y;
        view.ToScreen(scene.home.x, scene.home.y, x, y);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The house is drawn in units of s: 16 wide, from 8 above the point to 7 below.
        cairo_scale(cr, s, s);
        cairo_move_to(cr, -8, 0);
        cairo_line_to(cr, 0, -8);
        cairo_line_to(cr, 8, 0);
        cairo_line_to(cr, 6, 0);
        cairo_line_to(cr, 6, 7);
        cairo_line_to(cr, -6, 7);
        cairo_line_to(cr, -6, 0);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.75, 0.2, 0.15);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    if (scene.hasDestination) {
        double x, y;
        view.ToScreen(scene.destination.x, scene.destination.y, x, y);
        cairo_save(cr);
        // A 22-unit pole rising from the point, with a green pennant at its top.
        cairo_translate(cr, x, y);
        cairo_scale(cr, s, s);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -22);
        cairo_stroke(cr);
        cairo_move_to(cr, 0, -22);
        cairo_line_to(cr, 14, -17);
        cairo_line_to(cr, 0, -12);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.1, 0.7, 0.2);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Names along the longest visible piece of each road, upright.
    if (!scene.fast && font_.Face()) {
        // Boxes of names already drawn; among clashing names, the road earlier in Roads() wins.
        std::vector<Box> placed;
        double vx, vy;
        view.ToScreen(scene.vehicle.x, scene.vehicle.y, vx, vy);
        const Box vehicleBox{vx - 16 * s, vy - 16 * s, vx + 16 * s, vy + 16 * s};
        cairo_set_font_face(cr, font_.Face());
        cairo_set_font_size(cr, 12 * s);
        for (const TDemoMap::Road& road : map.Roads()) {
            if (!road.name[0])
                continue;
            double best = 0, bx = 0, by = 0, angle = 0;
            for (size_t i = 0; i + 1 < road.points.size(); ++i) {
                double x1, y1, x2, y2;
                view.ToScreen(road.points[i].x, road.points[i].y, x1, y1);
                view.ToScreen(road.points[i + 1].x, road.points[i + 1].y, x2, y2);
                // Only the part inside the rectangle counts.
                const double cx1 = std::max<double>(left, std::min<double>(right, x1)), cx2 = std::max<double>(left, std::min<double>(right, x2));
                const double cy1 = std::max<double>(top, std::min<double>(bottom, y1)), cy2 = std::max<double>(top, std::min<double>(bottom, y2));
                const double len = std::hypot(cx2 - cx1, cy2 - cy1);
                if (len > best) {
                    best = len;
                    bx = (cx1 + cx2) / 2, by = (cy1 + cy2) / 2;
                    angle = std::atan2(y2 - y1, x2 - x1);
                    // The angle is folded into -90..90 degrees so text never reads upside down,
                    // e.g. 150 degrees becomes -30.
                    if (angle > kPi / 2)
                        angle -= kPi;
                    if (angle < -kPi / 2)
                        angle += kPi;
                }
            }
            cairo_text_extents_t ext;
            cairo_text_extents(cr, road.name, &ext);
            // The segment must be longer than the text plus 10 * s.
            if (best < ext.x_advance + 10 * s)
                continue;
            // Whole names only, none over another or over the car.
            const double hw = (std::fabs(std::cos(angle)) * ext.x_advance + std::fabs(std::sin(angle)) * ext.height) / 2 + 2 * s;
            const double hh = (std::fabs(std::sin(angle)) * ext.x_advance + std::fabs(std::cos(angle)) * ext.height) / 2 + 2 * s;
            const Box box{bx - hw, by - hh, bx + hw, by + hh};
            if (box.x1 < left || box.y1 < top || box.x2 > right || box.y2 > bottom || box.Overlaps(vehicleBox))
                continue;
            bool free = true;
            for (const Box& other : placed)
                free = free && !box.Overlaps(other);
            if (!free)
                continue;
            placed.push_back(box);
            cairo_save(cr);
            cairo_translate(cr, bx, by);
            cairo_rotate(cr, angle);
            // Centres the text on the segment's midpoint along its run, with the baseline at
            // height / 2 - s.
            cairo_move_to(cr, -ext.x_advance / 2, ext.height / 2 - s);
            cairo_text_path(cr, road.name);
            Rgb(cr, p.halo);
            cairo_set_line_width(cr, 3 * s);
            // The halo is stroked under the fill so names stay readable over roads.
            cairo_stroke_preserve(cr);
            Rgb(cr, p.text);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
    // The vehicle: an arrow pointing along its heading on the screen.
    {
        double x, y;
        view.ToScreen(scene.vehicle.x, scene.vehicle.y, x, y);
        // Heading is taken relative to the view's rotation, in radians. At 0 the tip, at y -14,
        // points up the screen.
        const double a = (scene.vehicleHeading - view.rotation) * kPi / 180;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // squash flattens the arrow vertically along with the map.
        cairo_scale(cr, s, s * view.squash);
        cairo_rotate(cr, a);
        cairo_move_to(cr, 0, -14);
        cairo_line_to(cr, 10, 10);
        cairo_line_to(cr, 0, 4);
        cairo_line_to(cr, -10, 10);
        cairo_close_path(cr);
        Rgb(cr, p.vehicle);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    if (scene.crosshair) {
        // The horizon clip is dropped and only the rectangle kept, so the crosshair can reach into
        // the sky.
        cairo_reset_clip(cr);
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        cairo_clip(cr);
        // Whole pixels: a one-pixel line sits on a pixel's middle.
        const double lw = std::max(1.0, std::round(s)), half = std::fmod(lw, 2) / 2, arm = 12 * s;
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, lw);
        cairo_move_to(cr, scene.crosshairX - arm, scene.crosshairY + half);
        cairo_line_to(cr, scene.crosshairX + arm, scene.crosshairY + half);
        cairo_move_to(cr, scene.crosshairX + half, scene.crosshairY - arm);
        cairo_line_to(cr, scene.crosshairX + half, scene.crosshairY + arm);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    // Drawing is flushed into the bitmap's memory before the surface is released.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    target.Touch();
    return true;
}
