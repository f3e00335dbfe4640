/*
 * Builds a routing graph once from the demo map's roads, answers fastest-path queries on it and
 * turns a path into a one-leg TDemoRoute. The constructor cuts every road segment where other
 * segments cross it, merges cut points closer than kSame into shared nodes and links each piece
 * both ways with its travel time at the road's limit. Route joins each end to its nearest edge
 * through two temporary nodes and runs Dijkstra on seconds, and RouteVia chains Route calls. Drive
 * groups a path's segments by road into stretches, plans cruise and exit speeds within kA, and
 * adds a manoeuvre at each road change plus the arrival.
 */
#include "enginelib/nav/TDemoRouting.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <queue>
#include <utility>

#include "enginelib/nav/TDemoMap.h"

namespace {
using Point = TDemoRoute::Point;
// Merge radius for graph nodes and the shortest edge piece kept; road vertices shared by two roads
// land on one node through it, which is what connects the roads.
const double kSame = 0.5;            // metres: points this close are one node
const double kOffRoadKmh = 20;       // across open country
const double kTurnKmh = 25;          // the exit speed into a turn
const double kA = TDemoRoute::kAcceleration;
const double kPi = 3.14159265358979323846;

double Dist(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Degrees clockwise from north, in [0, 360): atan2 takes the east offset first, so a step due east
// gives 90 and due west gives -90, returned as 270.
double Bearing(Point a, Point b)
{
    double d = std::atan2(b.x - a.x, b.y - a.y) * 180.0 / kPi;
    return d < 0 ? d + 360.0 : d;
}

// The point of segment ab nearest p, and its fraction along ab.
Point Project(Point p, Point a, Point b, double& f)
{
    // f is clamped to [0, 1], so a point beyond either end projects onto that end; a zero-length
    // segment gives a with f 0.
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    f = len2 > 0 ? std::max(0.0, std::min(1.0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2)) : 0;
    return {a.x + dx * f, a.y + dy * f};
}

// Where segments ab and cd cross, strictly inside or touching; false when parallel.
bool Cross(Point a, Point b, Point c, Point d, Point& at)
{
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double den = rx * sy - ry * sx;
    if (std::fabs(den) < 1e-9)
        return false;
    // t is the fraction along ab and u along cd; the 1e-9 slack lets segments that only share an
    // end count as crossing. Collinear overlapping segments have den 0 and are not reported.
    const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
    const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
    if (t < -1e-9 || t > 1 + 1e-9 || u < -1e-9 || u > 1 + 1e-9)
        return false;
    at = {a.x + rx * t, a.y + ry * t};
    return true;
}

// A positive turn is clockwise, to the right: 60 gives "Turn right", 20 "Keep right", -5
// "Continue". The leading ':' is the instruction marker the manoeuvre texts use.
std::string TurnText(double turn, const std::string& street)
{
    const char* how = turn > 45 ? "Turn right" : turn < -45 ? "Turn left" : turn > 10 ? "Keep right" : turn < -10 ? "Keep left" : "Continue";
    return std::string(":") + how + (street.empty() ? "" : " onto " + street);
}
} // namespace

const TDemoRouting& TDemoRouting::Get()
{
    // Built on the first call and shared for the rest of the run.
    static const TDemoRouting routing;
    return routing;
}

int TDemoRouting::Node(Point p)
{
    // Linear search, so the first existing node within kSame wins; a new node gets an empty edge
    // list so nodes_ and edges_ stay the same length.
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (Dist(nodes_[i], p) < kSame)
            return (int)i;
    nodes_.push_back(p);
    edges_.emplace_back();
    return (int)nodes_.size() - 1;
}

TDemoRouting::TDemoRouting()
{
    const std::vector<TDemoMap::Road>& roads = TDemoMap::Get().Roads();
    struct Seg {
        Point a, b;
        int road;
    };
    std::vector<Seg> segs;
    for (size_t r = 0; r < roads.size(); ++r)
        for (size_t i = 0; i + 1 < roads[r].points.size(); ++i)
            segs.push_back({roads[r].points[i], roads[r].points[i + 1], (int)r});
    // Each segment is cut where another road's segment meets or crosses it.
    for (size_t i = 0; i < segs.size(); ++i) {
        // Fractions 0 and 1 keep the segment's own ends. j runs over every other segment, the
        // road's own neighbours included; the cuts these make at a shared end give pieces shorter
        // than kSame, which are skipped below.
        std::vector<std::pair<double, Point>> cuts = {{0, segs[i].a}, {1, segs[i].b}};
        for (size_t j = 0; j < segs.size(); ++j) {
            Point at;
            if (j != i && Cross(segs[i].a, segs[i].b, segs[j].a, segs[j].b, at)) {
                double f;
                Project(at, segs[i].a, segs[i].b, f);
                cuts.push_back({f, at});
            }
        }
        std::sort(cuts.begin(), cuts.end(), [](const std::pair<double, Point>& x, const std::pair<double, Point>& y) {
            return x.first < y.first;
        });
        // Roads without a positive limit are timed at 30 km/h.
        const double kmh = roads[segs[i].road].limit > 0 ? roads[segs[i].road].limit : 30;
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            const double len = Dist(cuts[k].second, cuts[k + 1].second);
            if (len < kSame)
                continue;
            // Snapping to existing nodes can map both ends to one node; that piece would be a loop
            // and is dropped.
            const int a = Node(cuts[k].second), b = Node(cuts[k + 1].second);
            if (a == b)
                continue;
            // Example: a 100 m piece at 50 km/h takes 100 / 13.9 = 7.2 s, stored in both
            // directions.
            const double seconds = len / (kmh / 3.6);
            edges_[a].push_back({b, len, seconds, segs[i].road});
            edges_[b].push_back({a, len, seconds, segs[i].road});
        }
    }
}

bool TDemoRouting::Nearest(Point p, int& a, int& b, Point& at, double& distance) const
{
    distance = std::numeric_limits<double>::infinity();
    for (size_t n = 0; n < edges_.size(); ++n)
        for (const Edge& e : edges_[n]) {
            // Edges are stored in both directions, so keeping only e.to >= n tests each once. A
            // new best must beat the old by 1e-9, so on a tie the edge met first, from the lower
            // node, is kept.
            if (e.to < (int)n)
                continue;  // each edge once
            double f;
            const Point q = Project(p, nodes_[n], nodes_[e.to], f);
            const double d = Dist(p, q);
            if (d < distance - 1e-9) {
                distance = d, a = (int)n, b = e.to, at = q;
            }
        }
    // False only when the graph has no edges at all.
    return std::isfinite(distance);
}

bool TDemoRouting::Route(Point from, Point to, Path& out) const
{
    out = Path();
    int fa, fb, ta, tb;
    Point fat, tat;
    double fd, td;
    if (!Nearest(from, fa, fb, fat, fd) || !Nearest(to, ta, tb, tat, td))
        return false;
    // Two extra nodes where the ends join the roads: n (start) and n + 1 (end).
    const int n = (int)nodes_.size(), s = n, t = n + 1;
    std::vector<Point> pts = nodes_;
    pts.push_back(fat);
    pts.push_back(tat);
    // Finds the edge Nearest chose, to learn its road and its timing.
    auto roadOf = [&](int a, int b) {
        for (const Edge& e : edges_[a])
            if (e.to == b)
                return e;
        return Edge{b, Dist(nodes_[a], nodes_[b]), 0, -1};
    };
    const Edge fe = roadOf(fa, fb), te = roadOf(ta, tb);
    // Recovers the edge's speed: 100 m over 7.2 s gives 100 / 7.2 * 3.6 = 50 km/h, used for the
    // links to and from the joining points.
    const double fkmh = fe.length > 0 ? fe.length / fe.seconds * 3.6 : 30;
    const double tkmh = te.length > 0 ? te.length / te.seconds * 3.6 : 30;
    auto extra = [&](int node, std::vector<Edge>& list) {
        auto link = [&](int x, int y, int road, double kmh) {
            const double len = Dist(pts[x], pts[y]);
            list.push_back({y, len, len / (kmh / 3.6), road});
        };
        // The start links to both ends of its edge, and straight to t when the destination joins
        // the same edge in either direction, so a trip along one edge needs no detour through a
        // node. Only ta and tb get a link into t; links are one-way because the search runs only
        // from s.
        if (node == s) {
            link(s, fa, fe.road, fkmh), link(s, fb, fe.road, fkmh);
            if ((fa == ta && fb == tb) || (fa == tb && fb == ta))
                link(s, t, fe.road, fkmh);  // both ends on one edge
        } else if (node == ta || node == tb) {
            link(node, t, te.road, tkmh);
        }
    };
    std::vector<double> best(n + 2, std::numeric_limits<double>::infinity());
    std::vector<int> prev(n + 2, -1), prevRoad(n + 2, -1);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    best[s] = 0;
    queue.push({0, s});
    // Dijkstra on seconds with lazy deletion: a popped entry dearer than best[u] is stale and
    // skipped. Equal costs pop the lower node first, and relaxing needs a gain over 1e-9, which
    // keeps ties deterministic.
    while (!queue.empty()) {
        const Item top = queue.top();
        queue.pop();
        const int u = top.second;
        if (top.first > best[u])
            continue;
        // Once t is popped its cost is final, so the search can stop.
        if (u == t)
            break;
        std::vector<Edge> list;
        if (u < n)
            list = edges_[u];
        extra(u, list);
        for (const Edge& e : list) {
            const double c = best[u] + e.seconds;
            if (c < best[e.to] - 1e-9) {
                best[e.to] = c, prev[e.to] = u, prevRoad[e.to] = e.road;
                queue.push({c, e.to});
            }
        }
    }
    if (!std::isfinite(best[t]))
        return false;
    std::vector<int> chain;
    // Walks prev back from t; prev[s] is -1, so the chain starts at s.
    for (int v = t; v != -1; v = prev[v])
        chain.push_back(v);
    std::reverse(chain.begin(), chain.end());
    // Open country before the first road point and after the last.
    auto add = [&](Point p, int road) {
        if (!out.points.empty() && Dist(out.points.back(), p) < 1.0)
            return;
        if (!out.points.empty()) {
            out.length += Dist(out.points.back(), p);
            out.roads.push_back(road);
        }
        out.points.push_back(p);
    };
    // from and to are joined across open country with road -1; the first chain entry is s, which
    // no road reaches either.
    add(from, -1);
    for (size_t i = 0; i < chain.size(); ++i)
        add(pts[chain[i]], i == 0 ? -1 : prevRoad[chain[i]]);
    add(to, -1);
    // Every point fell within 1 m of the first; a 1 m step north still gives the drive one segment
    // to follow.
    if (out.points.size() < 2) {
        // Already there: a path of one short step.
        out.points = {from, {from.x, from.y + 1}};
        out.roads = {-1};
        out.length = 1;
    }
    return true;
}

bool TDemoRouting::RouteVia(const std::vector<Point>& stops, Path& out) const
{
    out = Path();
    // Fewer than two stops leave the path empty and return false.
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        Path part;
        if (!Route(stops[i], stops[i + 1], part))
            return false;
        for (size_t k = 0; k < part.points.size(); ++k) {
            // Each later part starts at the stop the previous part ended at, so its first point is
            // dropped; its roads, one per segment, are appended whole, keeping one road fewer than
            // points.
            if (k == 0 && !out.points.empty())
                continue;
            out.points.push_back(part.points[k]);
        }
        out.roads.insert(out.roads.end(), part.roads.begin(), part.roads.end());
        out.length += part.length;
    }
    return out.points.size() >= 2;
}

std::shared_ptr<const TDemoRoute> TDemoRouting::Drive(const Path& path, const std::string& destination)
{
    const std::vector<TDemoMap::Road>& roads = TDemoMap::Get().Roads();
    TDemoRoute::Leg leg;
    // Points into destination, which must outlive the route construction below that copies it.
    leg.name = destination.c_str();  // copied by the route
    leg.points = path.points;
    for (size_t i = 0; i + 1 < path.points.size(); ++i)
        leg.segmentLengths.push_back(Dist(path.points[i], path.points[i + 1]));
    // One stretch per run of segments on one road.
    struct Run {
        double start, end, kmh;
        int road, first, last;
    };
    std::vector<Run> runs;
    double s = 0;
    // Consecutive segments with one road index form one run, open-country segments (road -1)
    // included. Off-road runs and roads without a positive limit use kOffRoadKmh.
    for (size_t i = 0; i < leg.segmentLengths.size(); ++i) {
        const int road = i < path.roads.size() ? path.roads[i] : -1;
        const double kmh = road >= 0 && roads[road].limit > 0 ? roads[road].limit : kOffRoadKmh;
        if (runs.empty() || runs.back().road != road)
            runs.push_back({s, s, kmh, road, (int)i, (int)i});
        s += leg.segmentLengths[i];
        runs.back().end = s;
        runs.back().last = (int)i;
    }
    // Speeds that the car can reach and brake from within each stretch.
    const size_t k = runs.size();
    std::vector<double> cruise(k), exit(k);
    for (size_t i = 0; i < k; ++i)
        cruise[i] = runs[i].kmh * 0.9 / 3.6;
    for (size_t i = 0; i < k; ++i) {
        if (i + 1 == k) {
            exit[i] = 0;
            continue;
        }
        // Runs are contiguous, so b, the end of run i's last segment, is the junction and c is the
        // end of run i+1's first segment.
        const Point a = path.points[runs[i].last], b = path.points[runs[i].last + 1],
                    c = path.points[runs[i + 1].first + 1];
        // Maps the bearing change into [-180, 180) before taking its size: bearings 0 then 90 give
        // (90 + 540) mod 360 - 180 = 90. Past 30 degrees the car slows to kTurnKmh.
        const double turn = std::fabs(std::fmod(Bearing(b, c) - Bearing(a, b) + 540.0, 360.0) - 180.0);
        exit[i] = std::min(cruise[i], cruise[i + 1]);
        if (turn > 30)
            exit[i] = std::min(exit[i], kTurnKmh / 3.6);
    }
    // Each pass clamps exits to what the car can reach: forward, accelerating from the previous
    // exit over the run (20 m from rest allows sqrt(2 * 1.5 * 20) = 7.7 m/s); backward, braking
    // within the next run down to its exit. The second pass repeats both on the lowered values.
    for (int pass = 0; pass < 2; ++pass) {
        double v0 = 0;
        for (size_t i = 0; i < k; ++i) {
            const double len = runs[i].end - runs[i].start;
            exit[i] = std::min(exit[i], std::sqrt(v0 * v0 + 2 * kA * len));
            v0 = exit[i];
        }
        for (size_t i = k; i-- > 1;) {
            const double len = runs[i].end - runs[i].start;
            exit[i - 1] = std::min(exit[i - 1], std::sqrt(exit[i] * exit[i] + 2 * kA * len));
        }
    }
    std::vector<std::string> names;
    // Reserved so push_back never reallocates: the stretches keep c_str pointers into these
    // strings, and moving a short string would leave them dangling.
    names.reserve(k);
    for (size_t i = 0; i < k; ++i) {
        const double len = runs[i].end - runs[i].start;
        const double v0 = i == 0 ? 0 : exit[i - 1];
        // Peak of accelerating from v0 and braking to the exit within len, capped at cruise. A 100
        // m run from rest to a stop gives sqrt(300 / 2) = 12.2 m/s, under a 12.5 m/s cruise.
        const double vc = std::min(cruise[i], std::sqrt((2 * kA * len + v0 * v0 + exit[i] * exit[i]) / 2));
        names.push_back("R" + std::to_string(i + 1));
        leg.stretches.push_back({names.back().c_str(), runs[i].start, runs[i].end, runs[i].kmh, vc * 3.6,
                                 exit[i] * 3.6, runs[i].road >= 0 ? roads[runs[i].road].name : ""});
    }
    std::vector<std::string> texts, ids;
    // k - 1 turns plus the arrival fit in k + 1, so no reallocation moves a text the manoeuvres
    // point into.
    texts.reserve(k + 1), ids.reserve(k + 1);
    for (size_t i = 0; i + 1 < k; ++i) {
        const Point a = path.points[runs[i].last], b = path.points[runs[i].last + 1],
                    c = path.points[runs[i + 1].first + 1];
        const double turn = std::fmod(Bearing(b, c) - Bearing(a, b) + 540.0, 360.0) - 180.0;
        const std::string street = runs[i + 1].road >= 0 ? roads[runs[i + 1].road].name : "";
        texts.push_back(TurnText(turn, street));
        ids.push_back("T" + std::to_string(i + 1));
        // Kind and text use different thresholds: a 20 degree bend is SlightRight and reads "Keep
        // right", while a 5 degree one is still SlightRight but reads "Continue".
        const TDemoRoute::ManoeuvreKind kind = turn > 45   ? TDemoRoute::TurnRight
                                               : turn < -45 ? TDemoRoute::TurnLeft
                                               : turn >= 0  ? TDemoRoute::SlightRight
                                                            : TDemoRoute::MergeLeft;
        // Each manoeuvre sits at the junction, the end of run i, with no lanes and one text used
        // as both text and instruction.
        leg.manoeuvres.push_back({ids.back().c_str(), runs[i].end, texts.back().c_str(), "", texts.back().c_str(), kind});
    }
    texts.push_back(":Arrive at " + destination);
    ids.push_back("T" + std::to_string(k));
    leg.manoeuvres.push_back(
        {ids.back().c_str(), runs.back().end, texts.back().c_str(), "", texts.back().c_str(), TDemoRoute::Arrive});
    // The route copies every text before these go.
    return std::make_shared<const TDemoRoute>(leg);
}
