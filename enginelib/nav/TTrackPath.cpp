#include "enginelib/nav/TTrackPath.h"

#include <algorithm>
#include <cmath>

#include "enginelib/nav/TTrackRutaBase.h"

namespace {
using MapPoint = TDemoRoute::Point;

// Kept segments are found through buckets this many pixels wide. A segment
// across more than kMaxBuckets of them is neither looked up nor remembered:
// it is drawn.
const double kBucketPixels = 16;
const int kMaxBuckets = 256;

bool Finite(const MapPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Narrows [lo, hi] to the t where value + slope * t lies in [from, to].
void Narrow(double value, double slope, double from, double to, double& lo, double& hi)
{
    if (slope == 0) {
        if (value < from || value > to)
            lo = HUGE_VAL, hi = -HUGE_VAL;
        return;
    }
    double t1 = (from - value) / slope, t2 = (to - value) / slope;
    if (t1 > t2)
        std::swap(t1, t2);
    lo = std::max(lo, t1), hi = std::min(hi, t2);
}

// Where along a-b (0 to 1) the points lie within r of the segment k0-k1: one
// span, since the points within r of a segment make a convex shape (two
// discs and the band between them). False when there are none.
bool NearSpan(const MapPoint& a, const MapPoint& b, const MapPoint& k0, const MapPoint& k1, double r, double& lo,
              double& hi)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const MapPoint& c : {k0, k1}) {
        const double fx = a.x - c.x, fy = a.y - c.y;
        const double qa = dx * dx + dy * dy, qb = 2 * (dx * fx + dy * fy), qc = fx * fx + fy * fy - r * r;
        if (qa == 0) {
            if (qc <= 0)
                lo = -HUGE_VAL, hi = HUGE_VAL;
            continue;
        }
        const double disc = qb * qb - 4 * qa * qc;
        if (disc < 0)
            continue;
        const double root = std::sqrt(disc);
        lo = std::min(lo, (-qb - root) / (2 * qa)), hi = std::max(hi, (-qb + root) / (2 * qa));
    }
    const double ex = k1.x - k0.x, ey = k1.y - k0.y, length2 = ex * ex + ey * ey;
    if (length2 > 0) {
        const double gx = a.x - k0.x, gy = a.y - k0.y, band = r * std::sqrt(length2);
        double blo = -HUGE_VAL, bhi = HUGE_VAL;
        Narrow(gx * ex + gy * ey, dx * ex + dy * ey, 0, length2, blo, bhi);
        Narrow(gx * ey - gy * ex, dx * ey - dy * ex, -band, band, blo, bhi);
        if (blo <= bhi)
            lo = std::min(lo, blo), hi = std::max(hi, bhi);
    }
    lo = std::max(lo, 0.0), hi = std::min(hi, 1.0);
    return lo <= hi;
}

// Cuts the segment a-b to the box; false when nothing of it is inside. t0 and
// t1 are where the kept part starts and ends along it (0 and 1 for its ends).
bool Cut(double ax, double ay, double bx, double by, double x1, double y1, double x2, double y2, double& t0, double& t1)
{
    t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - x1, x2 - ax, ay - y1, y2 - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

uint64_t BucketKey(int x, int y) { return (uint64_t)(uint32_t)x << 32 | (uint32_t)y; }

// Calls visit(x, y) for each cell of a unit grid the segment a-b passes
// through, in order. False, with no call, when the ends are too far out or
// the cells more than kMaxBuckets.
template <class Visit>
bool Walk(double ax, double ay, double bx, double by, Visit visit)
{
    const double far = 1e9;  // cells are numbered in 32 bits
    if (!(std::fabs(ax) < far && std::fabs(ay) < far && std::fabs(bx) < far && std::fabs(by) < far))
        return false;
    int x = (int)std::floor(ax), y = (int)std::floor(ay);
    const int steps = std::abs((int)std::floor(bx) - x) + std::abs((int)std::floor(by) - y);
    if (steps >= kMaxBuckets)
        return false;
    const double dx = bx - ax, dy = by - ay;
    const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    // Along the segment (0 to 1): how long one cell is, and where the next
    // column and row begin.
    const double cx = dx != 0 ? 1 / std::fabs(dx) : HUGE_VAL, cy = dy != 0 ? 1 / std::fabs(dy) : HUGE_VAL;
    double tx = dx > 0 ? (x + 1 - ax) * cx : dx < 0 ? (ax - x) * cx : HUGE_VAL;
    double ty = dy > 0 ? (y + 1 - ay) * cy : dy < 0 ? (ay - y) * cy : HUGE_VAL;
    visit(x, y);
    for (int n = 0; n < steps; ++n) {
        if (tx < ty)
            tx += cx, x += sx;
        else
            ty += cy, y += sy;
        visit(x, y);
    }
    return true;
}
} // namespace

// ---- the lines a straight line may be ----

void TLineFan::Start(const MapPoint& from, double tolerance)
{
    from_ = from;
    r_ = tolerance;
    aimed_ = false;
    reach2_ = 0;
}

void TLineFan::Pass(const MapPoint& p)
{
    const double px = p.x - from_.x, py = p.y - from_.y, d2 = px * px + py * py, r2 = r_ * r_;
    if (!(d2 > r2))
        return;  // every line from the start passes within r of p
    reach2_ = std::max(reach2_, d2 - r2);
    if (!aimed_) {
        aimed_ = true;
        axis_ = {px, py};
        low_ = -HUGE_VAL, high_ = HUGE_VAL;
    }
    // A ray passes within r of p when it turns from p by at most asin(r / d):
    // p turned that far either way (and lengthened d times), seen across the
    // axis. Every direction left lies within a quarter turn of the axis, where
    // slopes across it order directions; an arc edge beyond that quarter
    // leaves the arc open on its side.
    const double ax = axis_.x * px + axis_.y * py, ay = axis_.x * py - axis_.y * px, c = std::sqrt(d2 - r2);
    const double lx = ax * c + ay * r_, ly = ay * c - ax * r_;
    const double hx = ax * c - ay * r_, hy = ay * c + ax * r_;
    // All of it behind the axis: no line passes both p and the first point.
    // Beyond what a double holds nothing is trusted.
    if ((lx <= 0 && hx <= 0) || !std::isfinite(lx + ly + hx + hy)) {
        low_ = HUGE_VAL, high_ = -HUGE_VAL;
        return;
    }
    if (lx > 0)
        low_ = std::max(low_, ly / lx);
    if (hx > 0)
        high_ = std::min(high_, hy / hx);
}

bool TLineFan::Reaches(const MapPoint& p) const
{
    // A line in the arc passes within r of each point whose foot on it lies
    // before its end; the others are within r of its end when it goes at
    // least sqrt(d^2 - r^2), what the worst direction in the arc needs.
    const double vx = p.x - from_.x, vy = p.y - from_.y, l2 = vx * vx + vy * vy;
    if (!(l2 >= reach2_ && l2 < HUGE_VAL))
        return false;
    if (!aimed_)
        return true;
    const double ax = axis_.x * vx + axis_.y * vy, ay = axis_.x * vy - axis_.y * vx;
    return ax > 0 && ax < HUGE_VAL && std::fabs(ay) < HUGE_VAL && ay >= low_ * ax && ay <= high_ * ax;
}

// ---- the outline ----

void TTrackOutline::Reset(const TTrackRutaBase& track, double metresPerPixel)
{
    ++restarts_;
    lineage_ = track.Lineage();
    metresPerPixel_ = metresPerPixel;
    bucket_ = kBucketPixels * (metresPerPixel > 0 && std::isfinite(metresPerPixel) ? metresPerPixel : 1);
    taken_ = 0;
    started_ = drawing_ = pending_ = false;
    points.clear();
    joined.clear();
    index.clear();
    indexed_ = 0;
    buckets_.clear();
}

void TTrackOutline::Update(const TTrackRutaBase& track, double metresPerPixel)
{
    const std::vector<TPuntoTrack>& pts = track.Puntos();
    if (track.Lineage() != lineage_ || metresPerPixel != metresPerPixel_ || pts.size() < taken_)
        Reset(track, metresPerPixel);
    for (; taken_ < pts.size(); ++taken_)
        Take(pts[taken_].at);
    hasTail = pending_;
    tailJoined = pending_ && drawing_;
    tailFrom = last_, tailTo = pendingPoint_;
    Reindex();
}

void TTrackOutline::Take(const MapPoint& p)
{
    if (!Finite(p)) {
        // A point nowhere ends the line; the next one starts another.
        if (pending_)
            Emit(pendingPoint_);
        started_ = drawing_ = pending_ = false;
        return;
    }
    if (!started_) {
        last_ = p;
        started_ = true;
        fan_.Start(p, kThinning * metresPerPixel_);
        return;
    }
    // The line from the last point kept goes on to p while every point
    // passed on the way stays within kThinning of it.
    if (pending_) {
        fan_.Pass(pendingPoint_);
        if (!fan_.Reaches(p)) {
            Emit(pendingPoint_);
            fan_.Start(last_, kThinning * metresPerPixel_);
        }
    }
    pendingPoint_ = p;
    pending_ = true;
}

void TTrackOutline::Emit(const MapPoint& p)
{
    if (Covered(last_, p)) {
        drawing_ = false;
    } else {
        if (!drawing_) {
            points.push_back(last_);
            joined.push_back(0);
            drawing_ = true;
        }
        points.push_back(p);
        joined.push_back(1);
        Remember(points.size() - 2);
    }
    last_ = p;
}

bool TTrackOutline::Covered(const MapPoint& a, const MapPoint& b) const
{
    if (buckets_.empty())
        return false;
    // A segment within kNear of S passes through a bucket next to one S
    // passes through, as kNear is less than a bucket.
    keys_.clear();
    if (!Walk(a.x / bucket_, a.y / bucket_, b.x / bucket_, b.y / bucket_, [&](int x, int y) {
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    keys_.push_back(BucketKey(x + dx, y + dy));
        }))
        return false;
    std::sort(keys_.begin(), keys_.end());
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    const double r = kNear * metresPerPixel_;
    spans_.clear();
    for (uint64_t key : keys_) {
        const auto found = buckets_.find(key);
        if (found == buckets_.end())
            continue;
        for (uint32_t s : found->second) {
            double lo, hi;
            if (NearSpan(a, b, points[s], points[s + 1], r, lo, hi))
                spans_.emplace_back(lo, hi);
        }
    }
    // Covered when the spans leave no gap from 0 to 1.
    std::sort(spans_.begin(), spans_.end());
    double reach = 0;
    for (const auto& span : spans_) {
        if (span.first > reach)
            return false;
        reach = std::max(reach, span.second);
        if (reach >= 1)
            return true;
    }
    return false;
}

void TTrackOutline::Remember(size_t segment)
{
    if (segment > UINT32_MAX)
        return;
    const MapPoint& a = points[segment];
    const MapPoint& b = points[segment + 1];
    Walk(a.x / bucket_, a.y / bucket_, b.x / bucket_, b.y / bucket_,
         [&](int x, int y) { buckets_[BucketKey(x, y)].push_back((uint32_t)segment); });
}

void TTrackOutline::Reindex()
{
    // Boxes whose segments were all there stay; the last one may have grown.
    const size_t whole = indexed_ > 0 ? (indexed_ - 1) / kBlock : 0;
    const size_t segments = points.size() > 1 ? points.size() - 1 : 0;
    index.resize(std::min(whole, index.size()));
    for (size_t first = index.size() * kBlock; first < segments; first += kBlock) {
        const size_t last = std::min(first + kBlock, segments);  // the box's last point
        Box b{points[first].x, points[first].y, points[first].x, points[first].y};
        for (size_t i = first + 1; i <= last; ++i) {
            b.x1 = std::min(b.x1, points[i].x), b.x2 = std::max(b.x2, points[i].x);
            b.y1 = std::min(b.y1, points[i].y), b.y2 = std::max(b.y2, points[i].y);
        }
        index.push_back(b);
    }
    indexed_ = points.size();
}

// ---- the pieces a view shows ----

void TTrackPath::Build(const TTrackRutaBase* track, const TMapView& view, const TRectIG& box, double margin)
{
    const uint64_t version = track ? track->Version() : 0;
    if (valid_ && version == version_ && view.SameAs(view_) && box == box_ && margin == margin_)
        return;
    ++builds_;
    valid_ = true, version_ = version, view_ = view, box_ = box, margin_ = margin;
    points_.clear();
    starts_.clear();
    if (!track)
        return;
    outline_.Update(*track, view.metresPerPixel);
    const TTrackOutline& line = outline_;

    // The widened box on the screen, and around it on the map.
    const double x1 = box.left - margin, y1 = box.top - margin, x2 = box.right + margin, y2 = box.bottom + margin;
    double mx1 = HUGE_VAL, my1 = HUGE_VAL, mx2 = -HUGE_VAL, my2 = -HUGE_VAL;
    for (int corner = 0; corner < 4; ++corner) {
        double mx, my;
        view.ToMap(corner & 1 ? x2 : x1, corner & 2 ? y2 : y1, mx, my);
        mx1 = std::min(mx1, mx), mx2 = std::max(mx2, mx), my1 = std::min(my1, my), my2 = std::max(my2, my);
    }
    const TMapView::Affine screen = view.ScreenAffine();

    // A piece goes on while its segments follow each other uncut.
    bool open = false;
    size_t next = 0;  // the segment that continues the open piece
    auto segment = [&](size_t s, const Point& a, const Point& b) {
        double t0, t1;
        // Points beyond what a double holds on the screen are not drawn.
        const bool finite = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y);
        if (!finite || !Cut(a.x, a.y, b.x, b.y, x1, y1, x2, y2, t0, t1)) {
            open = false;
            return;
        }
        if (!open || s != next || t0 > 0) {
            starts_.push_back(points_.size());
            points_.push_back({a.x + t0 * (b.x - a.x), a.y + t0 * (b.y - a.y)});
        }
        points_.push_back({a.x + t1 * (b.x - a.x), a.y + t1 * (b.y - a.y)});
        open = t1 >= 1;
        next = s + 1;
    };
    const size_t segments = line.points.size() > 1 ? line.points.size() - 1 : 0;
    for (size_t b = 0; b < line.index.size(); ++b) {
        const TTrackOutline::Box& m = line.index[b];
        if (m.x2 < mx1 || m.x1 > mx2 || m.y2 < my1 || m.y1 > my2) {
            open = false;
            continue;
        }
        const size_t end = std::min((b + 1) * TTrackOutline::kBlock, segments);
        Point a;
        screen.Apply(line.points[b * TTrackOutline::kBlock].x, line.points[b * TTrackOutline::kBlock].y, a.x, a.y);
        for (size_t s = b * TTrackOutline::kBlock; s < end; ++s) {
            Point e;
            screen.Apply(line.points[s + 1].x, line.points[s + 1].y, e.x, e.y);
            if (line.joined[s + 1])
                segment(s, a, e);
            else
                open = false;
            a = e;
        }
    }
    if (line.hasTail) {
        Point a, e;
        screen.Apply(line.tailFrom.x, line.tailFrom.y, a.x, a.y);
        screen.Apply(line.tailTo.x, line.tailTo.y, e.x, e.y);
        open = open && line.tailJoined;
        segment(segments, a, e);
    }
}
