// Routing over the demo roads: the fastest path between two points, the drive
// that follows it, and a destination chosen changing the simulated drive.
#include <cmath>

#include <gtest/gtest.h>

#include "enginelib/nav/TDemoRouting.h"
#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TNavSimulation.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TValCampo.h"
#include "nav_fixture.h"

namespace {
using Point = TDemoRoute::Point;

double Dist(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

TPuntoCoord At(double x, double y)
{
    double lat, lon;
    TDemoRoute::ToLatLon({x, y}, lat, lon);
    return TPuntoCoord(lat, lon);
}

TEST(Routing, FastestPathsOverTheDemoRoads)
{
    const TDemoRouting& r = TDemoRouting::Get();
    const struct {
        const char* what;
        Point from, to;
        double minLength, maxLength;
        const char* firstRoad;  // the road of the first segment on the roads
    } cases[] = {
        {"along one street", {0, 0}, {0, 300}, 299, 301, "Main Street"},
        {"round a corner", {0, 0}, {200, 600}, 799, 801, "Main Street"},
        {"to the other town by the motorway", {0, 0}, {5024, 600}, 5700, 6400, "Main Street"},
        {"from a point beside the road", {30, 100}, {0, 300}, 229, 231, "Main Street"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDemoRouting::Path path;
        ASSERT_TRUE(r.Route(c.from, c.to, path));
        ASSERT_GE(path.points.size(), 2u);
        EXPECT_EQ(path.points.size() - 1, path.roads.size());
        EXPECT_LT(Dist(path.points.front(), c.from), 1e-6);
        EXPECT_LT(Dist(path.points.back(), c.to), 1e-6);
        double sum = 0;
        for (size_t i = 0; i + 1 < path.points.size(); ++i)
            sum += Dist(path.points[i], path.points[i + 1]);
        EXPECT_NEAR(sum, path.length, 1e-6);
        EXPECT_GE(path.length, c.minLength);
        EXPECT_LE(path.length, c.maxLength);
        // The same question, the same answer.
        TDemoRouting::Path again;
        r.Route(c.from, c.to, again);
        EXPECT_EQ(path.roads, again.roads);
    }
    // A destination off the roads is reached straight across the open country.
    TDemoRouting::Path lake;
    ASSERT_TRUE(r.Route({0, 0}, {-3000, 8000}, lake));
    EXPECT_EQ(-1, lake.roads.back());
    EXPECT_LT(Dist(lake.points.back(), {-3000, 8000}), 1e-6);
}

TEST(Routing, TheDriveFollowsThePathAndStopsAtItsEnd)
{
    TDemoRouting::Path path;
    ASSERT_TRUE(TDemoRouting::Get().Route({0, 0}, {200, 600}, path));
    const auto drive = TDemoRouting::Drive(path, "Bridge");
    ASSERT_EQ(1, drive->legCount());
    const TDemoRoute::Leg& leg = drive->leg(0);
    EXPECT_NEAR(path.length, leg.length, 1e-6);
    ASSERT_EQ(2u, leg.stretches.size());
    EXPECT_STREQ("Main Street", leg.stretches[0].street);
    EXPECT_STREQ("Mill Lane", leg.stretches[1].street);
    ASSERT_EQ(2u, leg.manoeuvres.size());
    EXPECT_STREQ(":Turn right onto Mill Lane", leg.manoeuvres[0].text);
    EXPECT_EQ(TDemoRoute::Arrive, leg.manoeuvres[1].kind);
    // Every speed is reachable within its stretch: time runs forward and the
    // car moves on monotonically to the end, where it waits for good.
    double last = -1;
    for (double t = TDemoRoute::kStart; t < leg.endTime + 60; t += 0.5) {
        const TDemoRoute::State s = drive->At(t);
        EXPECT_GE(s.s, last - 1e-9) << t;
        EXPECT_TRUE(std::isfinite(s.speed));
        last = s.s;
    }
    const TDemoRoute::State end = drive->At(leg.endTime + 1000);
    EXPECT_TRUE(end.stopped);
    EXPECT_LT(Dist(end.position, {200, 600}), 1e-6);
    EXPECT_GT(leg.endTime, TDemoRoute::kStart + path.length / (50 / 3.6));
}

TEST(Routing, AChosenDestinationChangesTheDrive)
{
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    ASSERT_TRUE(navtest::Start(f));
    f.simulation->SetTime(12);
    const Point start = f.simulation->Car().position;
    TGeoCode market;
    market.kind = TGeoCode::KindAddress;
    market.city = "Springfield";
    market.street = "Market Square";
    market.coordinates = At(0, 650);
    f.Moving_Map_Goto_Geocode(market);
    ASSERT_TRUE(f.simulation->Guided());
    EXPECT_LT(Dist(f.simulation->Car().position, start), 1.0);  // it starts where the car was
    ASSERT_NE(nullptr, f.ActiveRoute());
    EXPECT_EQ(f.guidedRoutes.back(), f.ActiveRoute());
    TValCampo towards;
    f.Retorna_Val_Campo_Global(308, towards, false, false);
    EXPECT_STREQ("Towards Market Square, Springfield", towards.texto.c_str());
    // On the way: Main Street; then there, standing still.
    f.simulation->Advance(15);
    TValCampo street;
    f.Retorna_Val_Campo_Global(46, street, false, false);
    EXPECT_STREQ("Main Street", street.texto.c_str());
    f.simulation->Advance(600);
    const TDemoRoute::State there = f.simulation->Car();
    EXPECT_TRUE(there.stopped);
    EXPECT_LT(Dist(there.position, {0, 650}), 1.0);
    // The position the library reports follows the drive.
    TGeoCode here;
    ASSERT_TRUE(f.GetGeocode(here, 0));
    EXPECT_LT(Dist(TDemoRoute::FromLatLon(here.coordinates.latitude, here.coordinates.longitude), {0, 650}), 2.0);
    // A place without a position changes nothing.
    TGeoCode nowhere;
    nowhere.label = "Nowhere";
    const size_t routes = f.guidedRoutes.size();
    f.Moving_Map_Goto_Geocode(nowhere);
    EXPECT_EQ(routes, f.guidedRoutes.size());
}

// The car is where the drive in force puts it, however often its place was
// asked at the same time before the drive changed.
TEST(Routing, TheCarIsOnTheDriveInForceAtTheSameTime)
{
    TNavSimulation sim;
    sim.SetTime(40);
    const TDemoRoute::State demo = TDemoRoute::Get().At(40);
    auto same = [](const TDemoRoute::State& a, const TDemoRoute::State& b) {
        return a.leg == b.leg && a.stretch == b.stretch && a.s == b.s && a.position.x == b.position.x &&
               a.position.y == b.position.y && a.heading == b.heading && a.speed == b.speed;
    };
    EXPECT_TRUE(same(demo, sim.Car()));
    for (const Point to : {Point{200, 600}, Point{0, 650}}) {
        TDemoRouting::Path path;
        ASSERT_TRUE(TDemoRouting::Get().Route({0, 0}, to, path));
        std::shared_ptr<const TDemoRoute> drive = TDemoRouting::Drive(path, "There");
        const TDemoRoute::State start = drive->At(TDemoRoute::kStart);
        sim.Guide(std::move(drive));
        EXPECT_TRUE(same(start, sim.Car())) << to.x << "," << to.y;
        sim.Advance(5);
        EXPECT_FALSE(same(start, sim.Car())) << to.x << "," << to.y;
        sim.SetTime(40);
    }
    sim.EndGuidance();
    EXPECT_TRUE(same(demo, sim.Car()));
}

} // namespace
