#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/TCairoFont.h"
#include "enginelib/nav/TMapView.h"
#include "enginelib/nav/TTrackPath.h"

class TTrackRutaBase;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// Draws the demo map into a bitmap with cairo (anti-aliased roads with round joins,
// names along the roads, the vehicle arrow), inside the view's rectangle only.
class TMapPainter {
public:
    struct Scene {
        bool night = false;
        bool fast = false;  // names are left out
        const TDemoRoute::Point* route = nullptr;  // the active route's polyline, or null
        int routePoints = 0;
        const TTrackRutaBase* track = nullptr;    // recorded track, or null
        // The checked tracks of the data (the user's own, opened from files), drawn in
        // order under the recorded one.
        struct TrackLine {
            const TTrackRutaBase* track = nullptr;
            unsigned rgb = 0;  // 0xRRGGBB
            double width = 2;  // pixels at scale 1
        };
        std::vector<TrackLine> tracks;
        std::vector<TDemoRoute::Point> cameras;
        TDemoRoute::Point home{0, 0};
        bool hasHome = false;
        TDemoRoute::Point destination{0, 0};
        bool hasDestination = false;
        TDemoRoute::Point vehicle{0, 0};
        double vehicleHeading = 0;  // degrees clockwise from north
        bool crosshair = false;
        double crosshairX = 0, crosshairY = 0;  // screen point
    };

    // The font for names ("" or an unreadable file: names are not drawn).
    explicit TMapPainter(const std::string& fontFile);
    TMapPainter(const TMapPainter&) = delete;
    TMapPainter& operator=(const TMapPainter&) = delete;

    // False when the bitmap cannot be drawn into (empty, 8 or 24 bits). The
    // last picture is kept with everything it was drawn from: asked again for
    // the same view and scene in the same kind of bitmap, it is copied instead
    // of drawn. With a clip only that part of the view's rectangle is painted
    // (the map stays where the whole rectangle puts it).
    bool Paint(TDibIG& target, const TMapView& view, const Scene& scene, const TRectIG* clip = nullptr);
    // How many times the map was really drawn (not copied).
    unsigned long Drawings() const { return drawings_; }

private:
    bool Draw(TDibIG& target, const TMapView& view, const Scene& scene, int left, int top, int right, int bottom);
    struct SurfaceFree {
        void operator()(cairo_surface_t* s) const;
    };
    // A track's path and, zoomed far out, its drawn coverage, kept while the
    // path, the box and the width stay the same.
    struct TrackLayer {
        TTrackPath path;
        std::unique_ptr<cairo_surface_t, SurfaceFree> mask;
        bool drawn = false;        // mask holds what the fields below say
        unsigned long builds = 0;  // path.Builds() when it was drawn
        double width = 0;
        TRectIG box;
        int x = 0, y = 0;  // the mask's place on the bitmap
    };
    // Draws what of a track the box shows in the current source colour.
    static void DrawTrack(cairo_t* cr, TrackLayer& layer, const TTrackRutaBase* track, const TMapView& view,
                          const TRectIG& box, double width);
    static void DrawTrackMask(TrackLayer& layer, const TRectIG& box, double width);
    bool SameAsKept(const TDibIG& target, const TMapView& view, const Scene& scene, const TRectIG& cut) const;
    void Keep(const TDibIG& target, const TMapView& view, const Scene& scene, const TRectIG& cut);

    struct Kept {
        bool valid = false;
        int bpp = 0;
        TRectIG cut;  // the rectangle drawn, cut to the bitmap
        TMapView view;
        Scene scene;  // its route and track pointers are not kept: route holds the points
        std::vector<TDemoRoute::Point> route;
        uint64_t trackVersion = 0;
        std::vector<uint64_t> trackVersions;  // of scene.tracks
        TDibIG picture;  // the cut rectangle's pixels, in the bitmap's format
    };
    TCairoFont font_;
    Kept kept_;
    TrackLayer trackLayer_;
    // The other tracks' layers, kept while they are drawn.
    std::vector<std::pair<const TTrackRutaBase*, std::unique_ptr<TrackLayer>>> layers_;
    unsigned long drawings_ = 0;
};
