// Data fields at chosen moments of the drive: value, units, text and alarm.
#include "enginelib/nav/Debug.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TMapaSatelites.h"
#include "enginelib/nav/TNavFields.h"
#include "enginelib/nav/TUnidades.h"
#include "enginelib/nav/TNavSimulation.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>

#include "nav_fixture.h"

namespace {
using enginelib::Debug;

class FieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        navtest::InMemory(f);
        navtest::Start(f);
    }
    struct Expect {
        int field;
        bool ok;
        double value;
        int units;
        const char* text;  // null: not checked
        bool alarm;
    };
    // Check queries each row's field through Retorna_Val_Campo_Global with the same flags a and b,
    // and labels every failure with the moment and the field number. With a true, the tests get
    // base units: at M5 -1400, field 300 reads 1.4 km by default but 1400 m with a set.
    void Check(const char* moment, const std::vector<Expect>& table, bool a = false, bool b = false)
    {
        for (const Expect& e : table) {
            SCOPED_TRACE(std::string(moment) + ": field " + std::to_string(e.field));
            TValCampo v;
            EXPECT_EQ(e.ok, f.Retorna_Val_Campo_Global(e.field, v, a, b));
            // A row that expects the query to fail checks nothing more, since v then holds no
            // result to compare.
            if (!e.ok)
                continue;
            // The 1e-6 tolerance lets computed values such as 10.5 or 5.8 match even when they are
            // not exact in floating point.
            EXPECT_NEAR(e.value, v.valor, 1e-6);
            EXPECT_EQ(e.units, v.unidades);
            if (e.text) {
                EXPECT_STREQ(e.text, v.texto.c_str());
            }
            EXPECT_EQ(e.alarm, v.alarma);
        }
    }
    // f is shared by SetUp, Check and the test bodies; tests also reach into its config and visor
    // directly.
    TLumorGPSEngineInterface f;
};

TEST_F(FieldTest, AtTheStartBeforeTheFix)
{
    Debug::At(0);
    Check("start", {
                       {19, true, 0, UnidadNinguna, "31NAA5000050000", false},
                       {21, true, 0, UnidadKmh, "0", false},
                       {41, true, 20, UnidadMetros, "20", false},
                       {46, true, 0, UnidadNinguna, "Main Street", false},
                       {47, true, 0, UnidadGrados, "0\xB0", false},
                       {86, true, 10.5, UnidadHora, "10:30", false},
                       {366, true, 10.5, UnidadHora, "10:30:00", false},
                       {349, true, 10.5, UnidadFecha, "04/05/2024", false},
                       {98, true, 87, UnidadPorcentaje, "87", false},
                       {74, true, 13, UnidadPorcentaje, "13", false},
                       {99, true, 50, UnidadKmh, "50", false},
                       {300, true, 600, UnidadMetros, "600", false},
                       {306, true, 5.8, UnidadKm, "5.8", false},
                       {318, true, 0, UnidadNinguna, ":Turn right onto Mill Lane", false},
                       {330, true, 2, UnidadNinguna, "2", false},
                       {348, true, 10, UnidadNinguna, nullptr, false},
                       {363, true, 0, UnidadPorcentaje, "0", false},
                       {379, true, 0, UnidadNinguna, "0/0", false},
                       {2103, true, 0, UnidadPorcentaje, "Loading map", false},
                       {391, false, 0, 0, nullptr, false},
                       {374, false, 0, 0, nullptr, false},
                       {4242, true, 0, UnidadNinguna, "0", false},
                   });
    // With both flags true, field 19 gives its usual text, then a newline, then the position in
    // the coordinate format 0 style.
    TValCampo v;
    f.Retorna_Val_Campo_Global(19, v, true, true);
    EXPECT_STREQ("31NAA5000050000\nN 0.50000\xB0 E 0.50000\xB0", v.texto.c_str());
}

TEST_F(FieldTest, ThePositionFollowsTheCoordinateFormat)
{
    Debug::At(0);
    struct Row {
        int format;
        const char* text;
    };
    const Row rows[] = {
        {32, "31NAA5000050000"},
        {0, "N 0.50000\xB0 E 0.50000\xB0"},
        {1, "N 0\xB0 30.000' E 0\xB0 30.000'"},
        {2, "N 0\xB0 30' 00.0\" E 0\xB0 30' 00.0\""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        // Only coordFormat changes between rows, so each text below shows how that one setting
        // formats the same position.
        f.config->coordFormat = r.format;
        TValCampo v;
        f.Retorna_Val_Campo_Global(19, v, false, false);
        EXPECT_STREQ(r.text, v.texto.c_str());
    }
    // This puts back format 32, the format field 19 shows at the start.
    f.config->coordFormat = 32;
    // Rounding never shows 60 minutes or seconds; the south and west are told.
    EXPECT_EQ("S 1\xB0 00.000' W 2\xB0 00.000'", TNavFields::PositionText(-0.9999999, -1.9999999, 1));
    // 0.99999999 degrees is 59.9999994 minutes, and its seconds, 59.99996, round to 60.0 at one
    // decimal, so the code carries them up to 1 degree 00' 00.0".
    EXPECT_EQ("N 1\xB0 00' 00.0\" E 0\xB0 00' 00.0\"", TNavFields::PositionText(0.99999999, 0, 2));
    // 40.4168056 degrees gives 25.008336 minutes, so 25' and 0.50016 seconds, shown as 00.5".
    // 3.7038 degrees gives 42.228 minutes, so 42' and 13.68 seconds, shown as 13.7".
    EXPECT_EQ("N 40\xB0 25' 00.5\" W 3\xB0 42' 13.7\"", TNavFields::PositionText(40.4168056, -3.7038, 2));
}

TEST_F(FieldTest, ACameraIsToldFromTheDistanceTheMenuSet)
{
    Debug::At(30);
    // 9050 warns from 500 m, 9051 from 1000 m (the default); the camera's
    // distance and limit show from there on.
    const struct {
        int command;
        int metres;  // before camera C1
        bool told;
    } cases[] = {
        {9051, 1000, true}, {9051, 700, true}, {9050, 700, false},
        {9050, 501, false}, {9050, 500, true}, {9050, 300, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " at " + std::to_string(c.metres));
        // The warning command runs before every jump, so the result of each case does not depend
        // on the case before it.
        EXPECT_EQ(1, f.visor->EjecutaComanda(nullptr, 0, "", c.command));
        ASSERT_TRUE(Debug::JumpTo("C1", -c.metres));
        TValCampo distance, limit;
        f.Retorna_Val_Campo_Global(319, distance, false, false);
        f.Retorna_Val_Campo_Global(352, limit, false, false);
        // At 501 m the 9050 case is past its 500 m reach, so distance and limit both read 0; at
        // exactly 500 m they show, so the bound is inclusive. lround absorbs a distance that is
        // not a whole number.
        EXPECT_EQ(c.told ? c.metres : 0, (int)std::lround(distance.valor));
        EXPECT_EQ(c.told ? 50 : 0, (int)limit.valor);
    }
}

TEST_F(FieldTest, OnTheWayThroughManoeuvresAndCameras)
{
    Debug::At(30);  // base satellite strengths
    Check("fix", {{363, true, 86, UnidadPorcentaje, "86", false}, {379, true, 8, UnidadNinguna, "8/12", false}});
    // Over the limit on Oak Road, 300 m before camera C1.
    ASSERT_TRUE(Debug::JumpTo("C1", -300));
    // Advance counts milliseconds. After 3 s the speed field must read above 55 and raise its
    // alarm.
    Debug::Advance(3000);  // 3 s on: over 55 km/h
    TValCampo speed;
    f.Retorna_Val_Campo_Global(21, speed, false, false);
    EXPECT_GT(speed.valor, 55);
    EXPECT_TRUE(speed.alarma);
    // A second jump brings the car back to exactly 300 m, because the distances checked below must
    // read 300 and not the position reached after advancing.
    ASSERT_TRUE(Debug::JumpTo("C1", -300));
    Check("C1 -300", {
                         {319, true, 300, UnidadMetros, "300", false},
                         {351, true, 300, UnidadMetros, "300", false},
                         {352, true, 50, UnidadKmh, "50", false},
                         {300, true, 600, UnidadMetros, "600", false},
                         {364, true, 0, UnidadNinguna, "#g1a1aB", false},
                         {318, true, 0, UnidadNinguna, "[M7] Springvale\nCobble Hill", false},
                     });

    // The signpost and lanes of M3 show within 1 km.
    ASSERT_TRUE(Debug::JumpTo("A.M3", -500));
    Check("M3 -500", {
                         {318, true, 0, UnidadNinguna, "[M7] Springvale\nCobble Hill", false},
                         {364, true, 0, UnidadNinguna, "#g1a1aB", false},
                         {300, true, 500, UnidadMetros, "500", false},
                         {372, true, 800, UnidadMetros, "800", false},
                     });
    // Beyond 1 km a signposted manoeuvre shows its instruction; no camera is ahead;
    // distances above 1 km read in km unless base units are asked for.
    ASSERT_TRUE(Debug::JumpTo("A.M5", -1400));  // past camera C2, the last on this leg
    Check("M5 -1400", {
                          {300, true, 1.4, UnidadKm, "1.4", false},
                          {319, true, 0, UnidadMetros, "", false},
                          {351, true, -1, UnidadMetros, nullptr, false},
                          {352, true, 0, UnidadKmh, "0", false},
                          {318, true, 0, UnidadNinguna, ":Take exit 14 towards Springvale", false},
                      });
    // The same spot as the row above, asked for in base units.
    Check("M5 -1400 base", {{300, true, 1400, UnidadMetros, "1400", false}}, true, false);
    // The last 2 s of a stop calculate the next route.
    Debug::At(TDemoRoute::Get().EventTime("stop.A") + 19);
    // On the stop's last seconds, the route-calculation fields report 50 percent with their text,
    // and the speed reads 0.
    Check("stop A +19", {{2205, true, 0x16, UnidadNinguna, nullptr, false},
                         {2206, true, 50, UnidadPorcentaje, "Calculating route", false},
                         {21, true, 0, UnidadKmh, "0", false}});
}

TEST_F(FieldTest, WithoutARouteAndForcedValues)
{
    ASSERT_TRUE(Debug::JumpTo("A.M1", -100));
    // With navigation stopped, route fields read -1, -1000 or empty text, and field 356 fails;
    // speed and limit still answer.
    f.visor->EjecutaComanda(nullptr, 0, "", 235);  // stop navigation
    Check("free driving", {
                              {300, true, -1, UnidadMetros, "", false},
                              {306, true, -1, UnidadMetros, nullptr, false},
                              {313, true, -1000, UnidadGrados, nullptr, false},
                              {318, true, 0, UnidadNinguna, "", false},
                              {364, true, 0, UnidadNinguna, "", false},
                              {356, false, 0, 0, nullptr, false},
                              {21, true, 45, UnidadKmh, "45", false},
                              {99, true, 50, UnidadKmh, "50", false},
                          });
    TValCampo forced;
    forced.valor = -55;
    forced.texto = "55";
    forced.unidades = UnidadPorcentaje;
    // Force makes field 98 return exactly this value, even a negative percentage, until Unforce.
    // After Unforce it reads 87, as in the start test.
    Debug::Force(98, forced);
    Debug::Friends(true);
    // Together these switches let field 391, which fails in the start test, answer 2, and let
    // field 317 report 100.
    Debug::Detour(true);
    Check("forced", {{98, true, -55, UnidadPorcentaje, "55", false},
                     {391, true, 2, UnidadNinguna, "2", false},
                     {317, true, 100, UnidadPorcentaje, nullptr, false}});
    Debug::Unforce(98);
    Check("unforced", {{98, true, 87, UnidadPorcentaje, "87", false}});
}

TEST_F(FieldTest, TheTargetBearingIsRelativeToTheCourse)
{
    // Heading north on Main Street; the destination is east-north-east.
    ASSERT_TRUE(Debug::JumpTo("A.M1", -300));
    TValCampo v;
    ASSERT_TRUE(f.Retorna_Val_Campo_Global(313, v, false, false));
    // atan2(east offset, north offset) measures the angle clockwise from north. For the car at (0,
    // 300) and the target at (5024, 600), that is atan2(5024, 300), about 86.6 degrees to the
    // right while heading north.
    const double bearing = std::atan2(5024.0 - 0, 600.0 - 300) * 180 / 3.14159265358979323846;
    EXPECT_NEAR(bearing, v.valor, 1e-6);
    // Driving east on the motorway, the destination lies a little to the left.
    ASSERT_TRUE(Debug::JumpTo("A.M5", -500));
    f.Retorna_Val_Campo_Global(313, v, false, false);
    // From (3712, 388), atan2(1312, 212) is about 80.8 degrees; subtracting the eastward course of
    // 90 gives about -9.2, and the negative sign means left.
    EXPECT_NEAR(std::atan2(5024.0 - 3712, 600.0 - 388) * 180 / 3.14159265358979323846 - 90, v.valor, 1e-6);
}

TEST_F(FieldTest, SkyMapCoordinatesAndUnits)
{
    TMapaSatelites sky;
    Debug::At(30);
    // At 30 s the read gives 12 satellites, 8 of them in use, with precision 1.7. Reading again at
    // time 0 leaves the list empty, so a new read replaces the old one.
    sky.Lee_Satelites();
    ASSERT_EQ(12u, sky.satelites.size());
    EXPECT_TRUE(sky.display);
    EXPECT_DOUBLE_EQ(1.7, sky.precision);
    int inUse = 0;
    for (const auto& s : sky.satelites)
        inUse += s.enUso;
    EXPECT_EQ(8, inUse);
    Debug::At(0);
    sky.Lee_Satelites();
    EXPECT_TRUE(sky.satelites.empty());

    DString text, n1, n2, v1, v2;
    // The position is split into the grid text plus a labelled latitude value and longitude value,
    // in the format 0 style.
    f.GetStringCoords(text, n1, n2, v1, v2);
    EXPECT_STREQ("31NAA5000050000", text.c_str());
    EXPECT_STREQ("Lat", n1.c_str());
    EXPECT_STREQ("N 0.50000\xB0", v1.c_str());
    EXPECT_STREQ("E 0.50000\xB0", v2.c_str());

    EXPECT_STREQ("km/h", TUnidades::Nombre_Unidad(UnidadKmh, false).c_str());
    EXPECT_STREQ("\xB0", TUnidades::Nombre_Unidad(UnidadGrados, false).c_str());
    EXPECT_STREQ("", TUnidades::Nombre_Unidad(UnidadHora, false).c_str());
    EXPECT_STREQ("km", TUnidades::Nombre_Mag(1).c_str());
    EXPECT_STREQ("m", TUnidades::Nombre_Mag(2).c_str());
    // 850 stays in metres, 1234 becomes 1.2 km, -1500 keeps its sign as -1.5 km, and NaN reads as
    // 0 m.
    const std::pair<double, const char*> lengths[] = {{850, "850 m"}, {1234, "1.2 km"}, {-1500, "-1.5 km"}, {NAN, "0 m"}};
    for (const auto& l : lengths) {
        DString out;
        TUnidades::Convierte_a_Longitud_Oportuna(l.first, 0, out, true, 1, true);
        EXPECT_STREQ(l.second, out.c_str());
    }
}

// Field texts are what printf writes, also on the halfway values, "-0", the
// rounding modes and values whose text is longer than a small buffer.
TEST(FieldText, NumbersAreWhatPrintfWrites)
{
    // The values include halfway cases, where nearest rounding goes to even (0.5 gives 0, 1.5
    // gives 2, 2.5 gives 2). They also include the 1e15 boundaries, 4.2e300 with its 301 integer
    // digits, and the non-finite values.
    const double values[] = {0.0,  -0.0,  0.4,   0.5,    1.5,   2.5,           -0.4,     -0.5,
                             -1.5, 999.5, 1000.5, 7.0e14 + 0.5, 1e15 - 1, 1e15,  -1e15, 4.2e300,
                             NAN,  INFINITY, -INFINITY, 123.456};
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    // The caller's rounding mode is saved here and restored after the loop, so later code in the
    // process does not run under a changed mode.
    const int saved = std::fegetround();
    for (const int mode : modes) {
        std::fesetround(mode);
        for (const char* format : {"%.0f", "%.1f"})
            for (const double v : values) {
                // 512 bytes hold the longest text, 4.2e300 under %.1f, which is about 303
                // characters.
                char expected[512];
                std::snprintf(expected, sizeof expected, format, v);
                // The expected text comes from snprintf under the same rounding mode, so Number
                // must agree with printf in every mode, not only the default.
                EXPECT_EQ(expected, TNavFields::Number(format, v)) << format << " " << v << " mode " << mode;
            }
    }
    std::fesetround(saved);
}

} // namespace
