#pragma once
#include <memory>
#include <string>
#include <vector>

#include "enginelib/nav/TDemoRoute.h"

// Routes over the demo region's roads: the graph of the roads (split where they
// meet or cross), the fastest path between two points (by the roads' limits;
// each end joins the nearest road, straight across open country when it lies
// off the roads), and the drive that follows a path. Deterministic: ties go to
// the lower node.
class TDemoRouting {
public:
    struct Path {
        std::vector<TDemoRoute::Point> points;
        std::vector<int> roads;  // per segment: the road's index, -1 across open country
        double length = 0;
    };

    static const TDemoRouting& Get();

    // False when there is no road at all to follow (never for the demo region).
    bool Route(TDemoRoute::Point from, TDemoRoute::Point to, Path& out) const;
    // The path through stops in order, from the first.
    bool RouteVia(const std::vector<TDemoRoute::Point>& stops, Path& out) const;
    // The drive along a path to a destination named by text: one stretch per
    // road, a manoeuvre where the road changes and the arrival.
    static std::shared_ptr<const TDemoRoute> Drive(const Path& path, const std::string& destination);

    int NodeCount() const { return (int)nodes_.size(); }

private:
    TDemoRouting();
    struct Edge {
        int to;
        double length, seconds;
        int road;
    };
    int Node(TDemoRoute::Point p);
    // The nearest point on any road edge: the edge's ends, the point and how far along.
    bool Nearest(TDemoRoute::Point p, int& a, int& b, TDemoRoute::Point& at, double& distance) const;

    std::vector<TDemoRoute::Point> nodes_;
    std::vector<std::vector<Edge>> edges_;
};
