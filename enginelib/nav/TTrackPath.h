#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "enginelib/draw/Geometry.h"
#include "enginelib/nav/TDemoRoute.h"
#include "enginelib/nav/TMapView.h"

class TTrackRutaBase;

// The straight lines from one point that pass within a distance of every
// point passed so far: those whose direction lies in an arc narrower than a
// half turn and that reach far enough. Each point passed narrows them at the
// same cost, however many came before.
class TLineFan {
public:
    void Start(const TDemoRoute::Point& from, double tolerance);
    void Pass(const TDemoRoute::Point& p);
    // Whether the line from the start to p passes within the tolerance of
    // every point passed (never when it does not; now and then not when it
    // does, as the reach asked is the most any direction in the arc needs).
    bool Reaches(const TDemoRoute::Point& p) const;

private:
    TDemoRoute::Point from_{0, 0};
    double r_ = 0;
    bool aimed_ = false;
    TDemoRoute::Point axis_{0, 0};  // the first point that narrowed the arc, from the start
    double low_ = 0, high_ = 0;     // the arc's edges as slopes across the axis
    double reach2_ = 0;             // how far the line must go, squared
};

// A track as one zoom shows it, in map metres: thinned (a straight line
// replaces however many points it passes within kThinning pixels of; the
// first and last points always stay) and without the segments that pass
// within kNear pixels of segments kept before (the same road driven again). What it draws stays
// within a pixel of the track, in any view at that zoom, turned or squashed.
// Points added to the track's end are taken on from where it stopped.
class TTrackOutline {
public:
    static constexpr double kThinning = 0.5;  // pixels
    static constexpr double kNear = 0.5;      // pixels
    static constexpr size_t kBlock = 64;      // segments per box of the index

    void Update(const TTrackRutaBase& track, double metresPerPixel);

    // Point i continues the piece of point i - 1 when joined[i] is set.
    std::vector<TDemoRoute::Point> points;
    std::vector<uint8_t> joined;
    // The line from the last point kept to the track's last point, while it
    // may still go on: drawn as well, after the last piece when it joins it.
    bool hasTail = false, tailJoined = false;
    TDemoRoute::Point tailFrom{0, 0}, tailTo{0, 0};
    // Boxes around each kBlock segments: a view skips the boxes it does not meet.
    struct Box {
        double x1, y1, x2, y2;
    };
    std::vector<Box> index;
    // How many times it was started over (a new track, a changed one or another zoom).
    unsigned long Restarts() const { return restarts_; }

private:
    void Reset(const TTrackRutaBase& track, double metresPerPixel);
    void Take(const TDemoRoute::Point& p);
    void Emit(const TDemoRoute::Point& p);
    bool Covered(const TDemoRoute::Point& a, const TDemoRoute::Point& b) const;
    void Remember(size_t segment);
    void Reindex();

    uint64_t lineage_ = 0;
    double metresPerPixel_ = 0;
    size_t indexed_ = 0;  // points the index was built over
    size_t taken_ = 0;  // track points taken so far
    bool started_ = false, drawing_ = false, pending_ = false;
    TDemoRoute::Point last_{0, 0}, pendingPoint_{0, 0};  // the last point kept; the line's end so far
    TLineFan fan_;                                        // the lines from last_ that pass the points skipped
    double bucket_ = 1;  // metres
    std::unordered_map<uint64_t, std::vector<uint32_t>> buckets_;  // kept segments by bucket
    mutable std::vector<uint64_t> keys_;                            // scratch for Covered
    mutable std::vector<std::pair<double, double>> spans_;
    unsigned long restarts_ = 0;
};

// The part of a track a view shows, as screen polylines ready to stroke: the
// track's outline for the view's zoom, cut to the drawn box widened by a
// margin, so inside the box the pieces draw what the whole track draws. The
// pieces are kept while the track's version, the view and the box stay the
// same; a moved view costs the points near it, not the whole track.
class TTrackPath {
public:
    struct Point {
        double x, y;
    };
    // margin: how far beyond the box a point's stroke still reaches.
    void Build(const TTrackRutaBase* track, const TMapView& view, const TRectIG& box, double margin);
    // The pieces' points in order; piece i is [Starts()[i], Starts()[i + 1]),
    // the last one ending at the end of Points().
    const std::vector<Point>& Points() const { return points_; }
    const std::vector<size_t>& Starts() const { return starts_; }
    // How many times the pieces were built rather than kept.
    unsigned long Builds() const { return builds_; }

private:
    TTrackOutline outline_;
    bool valid_ = false;
    uint64_t version_ = 0;
    TMapView view_;
    TRectIG box_;
    double margin_ = 0;
    std::vector<Point> points_;
    std::vector<size_t> starts_;
    unsigned long builds_ = 0;
};
