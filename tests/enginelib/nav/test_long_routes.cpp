// A route's points are its children in the library's data while it is short
// enough to list; a long one keeps them as data only, so that reading it makes
// no object per point.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "nav_fixture.h"

namespace {

void WriteRoute(const std::string& path, int points)
{
    std::ofstream out(path);
    out << "orbeta data 1\nroute name=Long|points=" << points << "\n";
    for (int i = 0; i < points; ++i)
        out << "p " << i << "|0|" << i << "|0|0\n";
    out << "end 1\n";
}

TEST(LongRoutes, PointsAreChildrenUpToTheBoundAndDataBeyondIt)
{
    const int bound = (int)TRuta::kMaximoPuntosHijos;
    for (int points : {2, bound, bound + 1}) {
        SCOPED_TRACE(points);
        testpaths::TempDir dir;
        ::mkdir((dir / "data").c_str(), 0700);
        WriteRoute(dir / "data/routes.txt", points);
        TLumorGPSEngineInterface f;
        navtest::InMemory(f, dir.path());
        f.Inicializa0();
        EXPECT_EQ("", f.TakeSettingsNotice());
        auto* route = dynamic_cast<TRuta*>(navtest::Child(f.GetDatos()->CarpetaRutas(), "Long"));
        ASSERT_NE(nullptr, route);
        ASSERT_EQ((size_t)points, route->Puntos().size());
        const bool listed = points <= bound;
        EXPECT_EQ(listed ? points : 0, route->NumHijos());
        EXPECT_EQ(listed ? points : 0, route->PuntosCreados());
        std::vector<TElementoGPS*> children;
        route->HijosDirectos(children, false);
        EXPECT_EQ((size_t)(listed ? points : 0), children.size());
        // The first point is still there to be asked for.
        ASSERT_NE(nullptr, route->Punto(0));
        EXPECT_EQ(route, route->Punto(0)->padre);
    }
}

} // namespace
