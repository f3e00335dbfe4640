// The grid the gazetteer finds streets and towns near a point with: every item
// whose box meets the area is given, once and in order; and the nearest street
// and town it finds are those a look at every one would find.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "enginelib/nav/TGazetteer.h"
#include "enginelib/nav/TGridIndex.h"

#include <gtest/gtest.h>

namespace {

struct Box {
    double x0, y0, x1, y1;
};

bool Meet(const Box& a, const Box& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

TEST(GridIndex, EveryItemWhoseBoxMeetsTheAreaOnceAndInOrder)
{
    std::mt19937 rng(3);
    auto coord = [&] { return (double)(int)(rng() % 4000) - 2000; };
    std::vector<Box> boxes;
    TGridIndex grid(100);
    for (uint32_t i = 0; i < 400; ++i) {
        Box b{coord(), coord(), 0, 0};
        // Points, short streets, and now and then a long road or one far out.
        const double w = i % 50 == 0 ? 1e6 : i % 3 ? rng() % 300 : 0;
        b.x1 = b.x0 + w;
        b.y1 = b.y0 + (i % 50 == 0 ? 1e6 : rng() % 300);
        if (i == 7)
            b = {1e15, 1e15, 1e15 + 1, 1e15 + 1};
        boxes.push_back(b);
        grid.Add(i, b.x0, b.y0, b.x1, b.y1);
    }
    grid.Build();
    std::vector<uint32_t> out;
    for (int q = 0; q < 300; ++q) {
        const double r = q % 10 == 0 ? 5000 : rng() % 200;
        const Box area{coord() - r, coord() - r, 0, 0};
        const Box a{area.x0, area.y0, area.x0 + 2 * r, area.y0 + 2 * r};
        SCOPED_TRACE(q);
        grid.Query(a.x0, a.y0, a.x1, a.y1, out);
        ASSERT_TRUE(std::is_sorted(out.begin(), out.end()));
        ASSERT_EQ(out.end(), std::adjacent_find(out.begin(), out.end()));
        for (uint32_t i = 0; i < boxes.size(); ++i)
            if (Meet(boxes[i], a))
                ASSERT_TRUE(std::binary_search(out.begin(), out.end(), i)) << i;
    }
    // An area beyond the grid gives every item; one of no number, none.
    grid.Query(-1e300, -1e300, 1e300, 1e300, out);
    EXPECT_EQ(400u, out.size());
    grid.Query(NAN, 0, 1, 1, out);
    EXPECT_TRUE(out.empty());
}

double Distance(TGazetteer::Point p, TGazetteer::Point a, TGazetteer::Point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double f = len2 > 0 ? std::max(0.0, std::min(1.0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2)) : 0;
    return std::hypot(p.x - (a.x + f * dx), p.y - (a.y + f * dy));
}

TEST(GridIndex, TheNearestStreetAndTownAreThoseOfALookAtEveryOne)
{
    std::mt19937 rng(5);
    auto coord = [&] { return (double)(int)(rng() % 20000) - 10000; };
    TGazetteer g;
    g.AddCountry({"Land", "land.map"});
    for (int c = 0; c < 60; ++c) {
        TGazetteer::City city;
        city.name = "Town " + std::to_string(c);
        city.code = c + 1;
        city.centre = {coord(), coord()};
        g.AddCity(city);
    }
    for (int s = 0; s < 300; ++s) {
        TGazetteer::Street st;
        st.city = s % 60;
        st.name = s % 7 ? "Street " + std::to_string(s) : "";
        TGazetteer::Point p{coord(), coord()};
        st.points.push_back(p);
        // Bends of up to 400 m; now and then one long diagonal across the region.
        for (int k = 0, n = 1 + (int)(rng() % 4); k < n; ++k) {
            const double reach = s % 40 == 0 ? 20000 : 400;
            p = {p.x + (double)(rng() % (int)reach) - reach / 2, p.y + (double)(rng() % (int)reach) - reach / 2};
            st.points.push_back(p);
        }
        g.AddStreet(st);
    }
    g.Build();
    int found = 0;
    for (int q = 0; q < 2000; ++q) {
        const TGazetteer::Point p{coord(), coord()};
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        for (double within : {60.0, 700.0}) {
            double best = within;
            bool any = false;
            for (const TGazetteer::Street& s : g.Streets())
                for (size_t i = 0; i + 1 < s.points.size(); ++i) {
                    const double d = Distance(p, s.points[i], s.points[i + 1]);
                    if (d <= within)
                        any = true, best = std::min(best, d);
                }
            double along = -1;
            const int street = g.NearestStreet(p, within, along);
            ASSERT_EQ(any, street >= 0) << within;
            if (!any)
                continue;
            ++found;
            // It is as near as the nearest, and along is where on it.
            const TGazetteer::Point at = g.PointAlong(street, along);
            EXPECT_NEAR(best, std::hypot(at.x - p.x, at.y - p.y), 1e-6);
        }
        int town = -1;
        double nearest = 3000;
        for (size_t c = 0; c < g.Cities().size(); ++c) {
            const double d = std::hypot(g.Cities()[c].centre.x - p.x, g.Cities()[c].centre.y - p.y);
            if (d <= nearest)
                town = (int)c, nearest = d;
        }
        EXPECT_EQ(town, g.NearestCity(p, 3000));
    }
    EXPECT_GT(found, 200);  // the test looked at streets, not only at empty land
}

} // namespace
