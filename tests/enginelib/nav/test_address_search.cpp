// The geocoder as the destination pages use it: cities, streets and crossings by
// prefix with the characters that may follow, positions from addresses, the
// places the library keeps by kind, points at a bearing and distance, countries.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "enginelib/base/Vector.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/nav/Debug.h"
#include "enginelib/nav/TGazetteer.h"
#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "nav_fixture.h"

namespace {

// Local: passes a coordinate's latitude and longitude through TDemoRoute::FromLatLon to get the
// plane point that every expected x, y in the tables is written in. Near compares positions on
// this point.
TDemoRoute::Point Local(const TPuntoCoord& c) { return TDemoRoute::FromLatLon(c.latitude, c.longitude); }

// At: the inverse of Local. It turns a plane x, y into a TPuntoCoord through TDemoRoute::ToLatLon,
// so tables can give start points and sentinels such as (-1, -1) in the same units as their
// expectations.
TPuntoCoord At(double x, double y)
{
    double lat, lon;
    TDemoRoute::ToLatLon({x, y}, lat, lon);
    return TPuntoCoord(lat, lon);
}

// Within tolerance metres of (x, y).
testing::AssertionResult Near(double x, double y, const TPuntoCoord& coord, double tolerance)
{
    // A coordinate that was never filled in fails here, before any distance is taken, so a missing
    // answer reads as "no position" and not as an offset from some default point.
    if (!coord.Rellenado())
        return testing::AssertionFailure() << "no position";
    const TDemoRoute::Point at = Local(coord);
    // Each axis is checked on its own, so the tolerance bounds a square, not a circle. With
    // tolerance 1, an answer 0.9 off in both x and y still passes.
    if (std::fabs(at.x - x) > tolerance || std::fabs(at.y - y) > tolerance)
        return testing::AssertionFailure() << "at (" << at.x << ", " << at.y << "), not (" << x << ", " << y << ")";
    return testing::AssertionSuccess();
}
// Wraps Near in EXPECT_TRUE so that a failure prints where the position actually fell. The
// parentheses keep expression arguments whole.
#define EXPECT_AT(x, y, coord, tolerance) EXPECT_TRUE(Near((x), (y), (coord), (tolerance)))

// CityQuery: sets kind to KindAddress and fills only city and country, which is the shape the city
// step is queried with. An empty country leaves the choice to the interface's default, as the
// blank and "Atlantis" cases show.
TGeoCode CityQuery(const char* filter, const char* country = "")
{
    TGeoCode q;
    q.kind = TGeoCode::KindAddress;
    q.city = filter;
    q.country = country;
    return q;
}

// StreetQuery: leaves kind at the TGeoCode default and fills the city code, city name and street
// filter. The tables show that a code of 0 or an unknown code such as 999 still finds the city by
// its name.
TGeoCode StreetQuery(int cityCode, const char* city, const char* filter)
{
    TGeoCode q;
    q.cityCode = cityCode;
    q.city = city;
    q.street = filter;
    return q;
}

// The row the street step gives for a street of Springfield, as the page keeps it.
TGeoCode ChosenStreet(TLumorGPSEngineInterface& f, const char* name)
{
    // Asks for at most 10 rows and expects exactly one, so the name passed must be complete and
    // unique in Springfield. With no match, a default TGeoCode comes back and callers see empty
    // fields.
    VectorP<TGeoCode> found;
    DString valid;
    TGeoCode q = StreetQuery(101, "Springfield", name);
    EXPECT_EQ(1, f.Geocode_a_Coords(q, found, 0, 10, valid)) << name;
    return found.Count() ? *found[0] : TGeoCode();
}

TEST(AddressSearch, CitiesByPrefix)
{
    TLumorGPSEngineInterface f;
    // total is what the call returns, rows is how many of those fit under the limit of 10, valid
    // lists the characters that may be typed next, and first and last name the end rows kept.
    const struct {
        const char* country;
        const char* filter;
        int total, rows;
        const char* valid;
        const char* first;
        const char* last;
    } cases[] = {
        {"", "S", 12, 10, "AEHPTU", "Salem", "Stanton"},  // 11 cities, Springfield twice
        {"", "SPRING", 3, 3, "FV", "Springfield", "Springvale"},
        {"", "SPRINGF", 2, 2, "I", "Springfield", "Springfield"},
        {"", "spring", 3, 3, "FV", "Springfield", "Springvale"},
        {"", "", 0, 0, "*", "", ""},  // nothing typed: the recent cities show
        {"", "SANTA", 1, 1, "_", "Santa Lena", "Santa Lena"},  // a space may follow
        {"", "SANTA L", 1, 1, "E", "Santa Lena", "Santa Lena"},
        {"", "SANTA_L", 1, 1, "E", "Santa Lena", "Santa Lena"},
        {"", "E", 1, 1, "L", "\xC9lan", "\xC9lan"},  // the accent is simplified
        {"", "\xC9L", 1, 1, "A", "\xC9lan", "\xC9lan"},
        {"", "ELAN", 1, 1, "", "\xC9lan", "\xC9lan"},  // a whole name: nothing follows
        {"", "ELANS", 0, 0, "", "", ""},
        {"", "X", 0, 0, "", "", ""},
        {"", "TESTVILLE", 0, 0, "", "", ""},  // in the other country
        {"Testonia", "T", 1, 1, "E", "Testville", "Testville"},
        {"TESTONIA", "T", 1, 1, "E", "Testville", "Testville"},
        {"Atlantis", "SPRING", 3, 3, "FV", "Springfield", "Springvale"},  // unknown: the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.country) + "/" + c.filter);
        TGeoCode q = CityQuery(c.filter, c.country);
        VectorP<TGeoCode> found;
        // The list is seeded with a stale row and valid with "old". The exact row counts checked
        // below then prove that the call replaces both rather than appending to them.
        found.Add(new TGeoCode());  // an old answer goes
        DString valid = "old";
        // For "S", 12 matches are counted but only 10 rows come back because max is 10, so the
        // last row kept is Stanton and not the alphabetically last match.
        EXPECT_EQ(c.total, f.Geocode_a_Coords(q, found, 0, 10, valid));
        ASSERT_EQ(c.rows, found.Count());
        EXPECT_STREQ(c.valid, valid.c_str());
        if (c.rows) {
            EXPECT_STREQ(c.first, found[0]->city.c_str());
            EXPECT_STREQ(c.last, found.Last()->city.c_str());
        }
    }
}

TEST(AddressSearch, CityRowsCarryTheAddressAndOneRowPerDistrict)
{
    TLumorGPSEngineInterface f;
    TGeoCode q = CityQuery("SPRING");
    VectorP<TGeoCode> found;
    DString valid;
    ASSERT_EQ(3, f.Geocode_a_Coords(q, found, 0, 10, valid));
    const struct {
        const char* city;
        const char* district;
        const char* region;
        int code;
        const char* postcode;
        double x, y;
    } rows[] = {
        {"Springfield", "Old Town", "North", 101, "DL-1001", 200, 500},
        {"Springfield", "Riverside", "North", 101, "DL-1001", 200, 500},
        {"Springvale", "", "South", 102, "DL-1002", 4900, 700},
    };
    // Springfield comes back once per district. Both rows share code 101, the postcode in
    // extraText and the city's centre (200, 500), which is why "S" counts 12 for 11 cities.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TGeoCode& r = *found[i];
        EXPECT_EQ(TGeoCode::KindAddress, r.kind);
        EXPECT_STREQ("Demoland", r.country.c_str());
        EXPECT_STREQ(rows[i].city, r.city.c_str());
        EXPECT_STREQ(rows[i].district, r.district.c_str());
        EXPECT_STREQ(rows[i].region, r.region.c_str());
        EXPECT_EQ(rows[i].code, r.cityCode);
        EXPECT_STREQ(rows[i].postcode, r.extraText.c_str());
        EXPECT_STREQ("", r.street.c_str());
        EXPECT_AT(rows[i].x, rows[i].y, r.coordinates, 1e-6);
    }
    // At most the number asked for; the total stays.
    for (int max : {3, 2, 1, 0, -1}) {
        SCOPED_TRACE(max);
        // The total stays 3 whatever the limit. A limit of -1 yields no rows just like 0, which
        // std::max(0, max) encodes, and valid stays "FV" however many rows are kept.
        EXPECT_EQ(3, f.Geocode_a_Coords(q, found, 0, max, valid));
        EXPECT_EQ(std::max(0, max), found.Count());
        EXPECT_STREQ("FV", valid.c_str());
    }
}

TEST(AddressSearch, StreetsOfACityByPrefix)
{
    TLumorGPSEngineInterface f;
    const struct {
        int code;
        const char* city;
        const char* filter;
        int total, rows;
        const char* valid;
        const char* first;
    } cases[] = {
        {101, "Springfield", "M", 12, 10, "AEIOUY", "Main Street"},
        {101, "Springfield", "", 14, 10, "EMO", "Elm Street"},  // all of them
        {101, "Springfield", "MA", 4, 4, "IPR", "Main Street"},
        {0, "SPRINGFIELD", "MA", 4, 4, "IPR", "Main Street"},     // the city by its name
        {999, "Springfield", "MA", 4, 4, "IPR", "Main Street"},   // an unknown code: by name
        {101, "", "main street", 1, 1, "", "Main Street"},
        {101, "Springfield", "MAIN STREETS", 0, 0, "", ""},
        {101, "Springfield", "Q", 0, 0, "", ""},
        {101, "Springfield", "M7", 0, 0, "", ""},  // the motorway is no street of the town
        {101, "Springfield", "H", 0, 0, "", ""},   // Hill Road is Springvale's
        {102, "Springvale", "", 4, 4, "HQS", "Harbour Road"},
        {0, "Atlantis", "", 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.city) + "/" + c.filter);
        // The city resolves either by code or by name: code 0 with "SPRINGFIELD" works, and so
        // does code 101 with an empty name.
        TGeoCode q = StreetQuery(c.code, c.city, c.filter);
        VectorP<TGeoCode> found;
        DString valid;
        EXPECT_EQ(c.total, f.Geocode_a_Coords(q, found, 0, 10, valid));
        ASSERT_EQ(c.rows, found.Count());
        EXPECT_STREQ(c.valid, valid.c_str());
        if (c.rows) {
            EXPECT_STREQ(c.first, found[0]->street.c_str());
        }
    }

    // A street row: its city, district, numbers and middle.
    const struct {
        const char* street;
        const char* district;
        int low, high;
        double x, y;
    } streets[] = {
        {"Main Street", "Old Town", 1, 150, 0, 655},
        {"Oak Road", "Riverside", 1, 90, 850, 600},
        {"Market Square", "Old Town", 0, 0, 0, 650},
    };
    // Market Square has numbers 0 to 0. PositionsFromAddresses relies on this to fall back to the
    // street's middle, (0, 650), for any house number.
    for (const auto& s : streets) {
        SCOPED_TRACE(s.street);
        const TGeoCode r = ChosenStreet(f, s.street);
        EXPECT_STREQ(s.street, r.street.c_str());
        EXPECT_STREQ("Springfield", r.city.c_str());
        EXPECT_EQ(101, r.cityCode);
        EXPECT_STREQ(s.district, r.district.c_str());
        EXPECT_STREQ("Demoland", r.country.c_str());
        EXPECT_EQ(s.low, r.numberLow);
        EXPECT_EQ(s.high, r.numberHigh);
        EXPECT_AT(s.x, s.y, r.coordinates, 1e-6);
    }
}

TEST(AddressSearch, CrossingsOfAStreet)
{
    TLumorGPSEngineInterface f;
    const struct {
        const char* street;
        const char* filter;
        int total, rows;
        const char* valid;
        const char* first;
        double x, y;
    } cases[] = {
        {"Main Street", "*", 13, 10, "EHM", "Elm Street", 0, 0},
        {"Main Street", " ", 13, 10, "EHM", "Elm Street", 0, 0},  // the filter emptied by back
        {"Main Street", "M", 11, 10, "AEIOUY", "Maple Avenue", 0, 300},
        {"Main Street", "MAR", 2, 2, "KS", "Market Square", 0, 650},
        {"Main Street", "H", 1, 1, "I", "Hill Road", 0, 1400},  // a Springvale road, at its end
        {"Main Street", "HILL ROAD", 1, 1, "", "Hill Road", 0, 1400},
        {"Main Street", "O", 0, 0, "", "", 0, 0},
        {"Mill Lane", "*", 2, 2, "MO", "Main Street", 0, 600},
        {"Oak Road", "*", 1, 1, "M", "Mill Lane", 400, 600},  // at the roundabout
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.street) + "/" + c.filter);
        // The page queries with the chosen street's row itself.
        TGeoCode q = ChosenStreet(f, c.street);
        q.streetExtra = "extra";
        // Both "*" and a single space list every crossing of the street, and letters narrow the
        // list by prefix just as in the street step.
        q.crossStreet = c.filter;
        VectorP<TGeoCode> found;
        DString valid;
        EXPECT_EQ(c.total, f.Geocode_a_Coords(q, found, 0, 10, valid));
        ASSERT_EQ(c.rows, found.Count());
        EXPECT_STREQ(c.valid, valid.c_str());
        if (!c.rows)
            continue;
        const TGeoCode& r = *found[0];
        EXPECT_STREQ(c.first, r.street.c_str());
        // In a crossing row the roles swap: street holds the crossing street found, and
        // crossStreet holds the street the query started from.
        EXPECT_STREQ(c.street, r.crossStreet.c_str());
        EXPECT_STREQ("Springfield", r.city.c_str());
        EXPECT_EQ(101, r.cityCode);
        EXPECT_STREQ(q.district.c_str(), r.district.c_str());
        EXPECT_STREQ("extra", r.streetExtra.c_str());
        EXPECT_AT(c.x, c.y, r.coordinates, 1e-6);
        // Chosen, the crossing's position comes back from its names.
        TGeoCode again = r;
        // The position is cleared so that ReCalcula_Coord_Geocode must derive it from the two
        // street names instead of keeping the one found.
        again.coordinates = TPuntoCoord();
        ASSERT_TRUE(f.ReCalcula_Coord_Geocode(again));
        EXPECT_AT(c.x, c.y, again.coordinates, 1e-6);
    }
    // A street that Springfield does not have gives no crossings at all, even with the "*" filter.
    TGeoCode unknown = StreetQuery(101, "Springfield", "Nowhere Road");
    unknown.crossStreet = "*";
    VectorP<TGeoCode> found;
    DString valid;
    EXPECT_EQ(0, f.Geocode_a_Coords(unknown, found, 0, 10, valid));
    EXPECT_EQ(0, found.Count());
}

TEST(AddressSearch, EllipsisRowsOnlyWhenSwitchedOn)
{
    TLumorGPSEngineInterface f;
    const struct {
        bool on, street;
        const char* filter;
        int total, rows;
        bool ellipsisLast;
    } cases[] = {
        {false, false, "SPRING", 3, 3, false},
        {true, false, "SPRING", 4, 4, true},
        {false, false, "S", 12, 10, false},
        {true, false, "S", 13, 10, false},  // counted, but no room left for it
        {true, false, "X", 0, 0, false},    // nothing found: no row either
        {false, true, "MA", 4, 4, false},
        {true, true, "MA", 5, 5, true},
        {true, true, "", 15, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.on ? "on " : "off ") + c.filter);
        // The flag lives on the one interface shared by all cases, so each case sets it again
        // rather than inheriting the previous case's value.
        f.geocodeEllipsisRows = c.on;
        TGeoCode q = c.street ? StreetQuery(101, "Springfield", c.filter) : CityQuery(c.filter);
        VectorP<TGeoCode> found;
        DString valid;
        // The "..." row is counted in the total (3 becomes 4, 12 becomes 13) but is only added
        // when there is room under the limit of 10. "S" therefore reports 13 with 10 rows and no
        // ellipsis.
        EXPECT_EQ(c.total, f.Geocode_a_Coords(q, found, 0, 10, valid));
        ASSERT_EQ(c.rows, found.Count());
        for (int i = 0; i < found.Count(); ++i) {
            const TGeoCode& r = *found[i];
            // An ellipsis row is recognised by "..." in the field being searched, the city for
            // city queries and the street for street queries. Street ellipsis rows still name
            // their city.
            const bool ellipsis = (c.street ? r.street : r.city) == "...";
            EXPECT_EQ(c.ellipsisLast && i == found.Count() - 1, ellipsis) << i;
            if (ellipsis && c.street) {
                EXPECT_STREQ("Springfield", r.city.c_str());
            }
        }
    }
}

TEST(AddressSearch, PositionsFromAddresses)
{
    TLumorGPSEngineInterface f;
    const struct {
        const char* country;
        const char* city;
        int code;
        const char* street;
        const char* cross;
        int number;
        bool ok;
        // ok says whether ReCalcula_Coord_Geocode should succeed, and x, y give the expected
        // point. For Main Street the expected y is 10 times (number - 10): 1 gives -90, 150 gives
        // 1400, and the middle is 655.
        double x, y;
    } cases[] = {
        {"", "Springfield", 101, "Main Street", "", 1, true, 0, -90},
        {"", "Springfield", 101, "Main Street", "", 10, true, 0, 0},
        {"", "Springfield", 101, "Main Street", "", 75, true, 0, 650},
        {"", "Springfield", 101, "Main Street", "", 150, true, 0, 1400},
        {"", "Springfield", 101, "Main Street", "", 151, true, 0, 1400},  // past the last: its end
        {"", "Springfield", 101, "Main Street", "", 0, true, 0, 655},      // no number: the middle
        {"", "Springfield", 101, "Main Street", "", -1, true, 0, 655},
        {"", "SPRINGFIELD", 0, "main street", "", 10, true, 0, 0},
        {"", "Springvale", 102, "Harbour Road", "", 61, true, 5024, 600},
        {"", "Springfield", 101, "Oak Road", "", 12, true, 400 + 900.0 * 11 / 89, 600},
        {"", "Springfield", 101, "Market Square", "", 3, true, 0, 650},  // no numbers: the middle
        {"", "Springfield", 101, "", "", 0, true, 200, 500},             // the city alone
        {"", "elan", 0, "", "", 0, true, 6000, 12000},
        {"", "Springfield", 101, "Elm Street", "Main Street", 0, true, 0, 0},
        {"", "Springfield", 101, "Hill Road", "Main Street", 0, true, 0, 1400},
        {"", "Springfield", 101, "Oak Road", "Main Street", 12, true, 400 + 900.0 * 11 / 89, 600},  // no such crossing
        {"", "Springfield", 101, "Oak Road", "*", 12, true, 400 + 900.0 * 11 / 89, 600},
        {"Testonia", "Testville", 0, "First Street", "", 5, true, 40040, 40000},
        {"", "", 201, "First Street", "", 10, true, 40090, 40000},
        {"", "Testville", 0, "First Street", "", 5, false, 0, 0},  // not a town of Demoland
        {"", "Springfield", 101, "Harbour Road", "", 5, false, 0, 0},
        {"", "Springfield", 101, "...", "", 0, false, 0, 0},
        {"", "Atlantis", 0, "", "", 0, false, 0, 0},
        {"", "", 0, "", "", 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.city) + "/" + c.street + "/" + c.cross + "/" + std::to_string(c.number));
        TGeoCode place;
        place.country = c.country;
        place.city = c.city;
        place.cityCode = c.code;
        place.street = c.street;
        place.crossStreet = c.cross;
        place.houseNumber = c.number;
        // The position starts at the sentinel (-1, -1), so the failing cases can show that the
        // call leaves it untouched.
        place.coordinates = At(-1, -1);
        ASSERT_EQ(c.ok, f.ReCalcula_Coord_Geocode(place));
        if (c.ok) {
            // For Oak Road number 12, x is 400 + 900 * 11 / 89, about 511.2: 11 of the 89 steps
            // from number 1 to 90 along the 900 metres from x 400.
            EXPECT_AT(c.x, c.y, place.coordinates, 1e-6);
        } else {
            EXPECT_AT(-1, -1, place.coordinates, 1e-9);  // left as it was
        }
    }
}

TEST(AddressSearch, EveryHouseNumberComesBackFromItsPosition)
{
    TLumorGPSEngineInterface f;
    const struct {
        const char* country;
        const char* city;
        const char* street;
        int low, high;
        const char* source;
    } streets[] = {
        {"Demoland", "Springfield", "Main Street", 1, 150, "demo.map"},
        {"Demoland", "Springvale", "Harbour Road", 1, 91, "demo.map"},
        {"Testonia", "Testville", "First Street", 1, 10, "testville-france-rules.map"},
    };
    // Every number from low to high must round-trip. The position computed from the address,
    // looked up again, must give back the same street, number, city, country and source map name.
    for (const auto& s : streets)
        for (int n = s.low; n <= s.high; ++n) {
            SCOPED_TRACE(std::string(s.street) + " " + std::to_string(n));
            TGeoCode place;
            place.country = s.country;
            place.city = s.city;
            place.street = s.street;
            place.houseNumber = n;
            ASSERT_TRUE(f.ReCalcula_Coord_Geocode(place));
            TGeoCode back;
            ASSERT_TRUE(f.Coords_a_Geocode(place.coordinates, 0, back, 16, 0, 0, -1));
            EXPECT_STREQ(s.street, back.street.c_str());
            EXPECT_EQ(n, back.houseNumber);
            EXPECT_STREQ(s.city, back.city.c_str());
            EXPECT_STREQ(s.country, back.country.c_str());
            EXPECT_STREQ(s.source, back.sourceName.c_str());
        }
}

TEST(AddressSearch, PlacesTheLibraryKeepsByKind)
{
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    TGeoCode place;
    // Before Start there is nothing to answer kind 0 from, so the call fails instead of returning
    // an empty place.
    EXPECT_FALSE(f.GetGeocode(place, 0));  // no receiver before start-up
    ASSERT_TRUE(navtest::Start(f));

    // Kind 0: the car's place once the receiver has a fix (from 5 s).
    const struct {
        double t;
        bool ok;
    } times[] = {{0, false}, {4.9, false}, {5, true}, {9, true}};
    for (const auto& c : times) {
        SCOPED_TRACE(c.t);
        // Debug::At sets the clock the receiver runs on. The table brackets the 5 s fix: 4.9 s
        // fails and 5 s succeeds.
        enginelib::Debug::At(c.t);
        // The place is reset on every pass, so a row left over from the previous time step cannot
        // satisfy the checks.
        place.Reset();
        ASSERT_EQ(c.ok, f.GetGeocode(place, 0));
        if (!c.ok)
            continue;
        EXPECT_EQ(TGeoCode::KindCurrentPosition, place.kind);
        EXPECT_STREQ("Main Street", place.street.c_str());
        EXPECT_EQ(10, place.houseNumber);
        EXPECT_STREQ("Springfield", place.city.c_str());
        EXPECT_AT(0, 0, place.coordinates, 1e-6);
    }

    // Kinds 4, 5 and 6 answer nothing until there is such a place.
    for (int kind : {4, 5, 6, 3, 7, -1})
        EXPECT_FALSE(f.GetGeocode(place, kind)) << kind;

    // Kind 4 hands back whatever lastGeocoded holds, here a fresh row marked by its name only.
    f.lastGeocoded = new TGeoCode();
    f.lastGeocoded->name = "Last";
    ASSERT_TRUE(f.GetGeocode(place, 4));
    EXPECT_STREQ("Last", place.name.c_str());

    TGeoCode home;
    // Home is geocoded from the plane point (0, 60). On Main Street, y = 10 * (number - 10), so y
    // 60 gives house number 16, which kind 5 then reports.
    ASSERT_TRUE(f.Coords_a_Geocode(At(0, 60), home));
    f.SetHomePosition(home, true);
    ASSERT_TRUE(f.GetGeocode(place, 5));
    EXPECT_EQ(TGeoCode::KindHome, place.kind);
    EXPECT_EQ(16, place.houseNumber);

    // Kind 6: a bearing picked on the map is no place; a place picked is.
    TVisor_LumorGPSPocket* v = f.visor;
    // The visor is painted once into a 400 by 240 IDCdir before any click. The same pixel (200,
    // 168) is then clicked under two pointer modes, and only the second leaves a place for kind 6.
    IDCdir dc;
    dc.SetSize(400, 240);
    v->RepintateI(dc, TRectIG(0, 0, 400, 240), false);
    v->SetModoPuntero(24, 1);
    v->MouseDown(TPointIG(200, 168), 1, 0, 0);
    v->MouseUp(TPointIG(200, 168), 1);
    EXPECT_FALSE(f.GetGeocode(place, 6));
    v->SetModoPuntero(19, 1);
    v->MouseDown(TPointIG(200, 168), 1, 0, 0);  // the car, at Main Street 10
    v->MouseUp(TPointIG(200, 168), 1);
    // The pointer mode is reset before reading kind 6, so the place must persist after the picking
    // mode ends.
    v->SetModoPuntero(0, 0);
    ASSERT_TRUE(f.GetGeocode(place, 6));
    EXPECT_EQ(TGeoCode::KindLibraryPlace, place.kind);
    EXPECT_STREQ("Main Street", place.street.c_str());
    EXPECT_EQ(10, place.houseNumber);
}

TEST(AddressSearch, PointAtABearingAndDistance)
{
    TLumorGPSEngineInterface f;
    const float kRadiansPerDegree = 0.017453292f;  // as the course page converts
    const struct {
        double fromX, fromY;
        double degrees, metres;
        double x, y;
    } cases[] = {
        {0, 0, 90, 1000, 1000, 0},
        {0, 0, 0, 1000, 0, 1000},
        {0, 0, 180, 500, 0, -500},
        {0, 0, 270, 1000, -1000, 0},
        {0, 0, 45, 1000 * std::sqrt(2.0), 1000, 1000},
        {0, 0, 90, 0, 0, 0},
        {5024, 600, 90, 1000, 6024, 600},
        {0, 0, 90, 50000, 50000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " " + std::to_string(c.metres));
        TPuntoCoord to;
        // Degrees are converted with a float constant and cast through float, so the expectations
        // absorb single-precision rounding. The tolerance is 1 metre, or 10 metres beyond 10 km.
        f.GetPointByCourseAndDistance(At(c.fromX, c.fromY), to, (double)(float)(c.degrees * kRadiansPerDegree), c.metres);
        EXPECT_AT(c.x, c.y, to, c.metres > 10000 ? 10 : 1);
    }
    // Across the date line the longitude stays within -180..180.
    TPuntoCoord to;
    // Heading east for 1000 m from longitude 179.999, the result wraps to about -179.992 instead
    // of exceeding 180.
    f.GetPointByCourseAndDistance(TPuntoCoord(0, 179.999), to, M_PI / 2, 1000);
    ASSERT_TRUE(to.Rellenado());
    EXPECT_NEAR(-179.99202, to.longitude, 1e-4);
    // Nothing to start from, or no number: no point.
    for (const auto& bad : {std::make_pair(TPuntoCoord(), 100.0), std::make_pair(At(0, 0), std::nan("")),
                            std::make_pair(At(0, 0), HUGE_VAL)}) {
        // out starts filled, so each bad input (an empty start, NaN or an infinite distance) must
        // actively clear it.
        TPuntoCoord out = At(0, 0);
        f.GetPointByCourseAndDistance(bad.first, out, 1, bad.second);
        EXPECT_FALSE(out.Rellenado());
    }
}

TEST(AddressSearch, Countries)
{
    TLumorGPSEngineInterface f;
    // Only bit 2 of the capabilities is checked. Other bits may take any value.
    EXPECT_EQ(2, f.GetAdvGeocodingCaps() & 2);
    Vector<DString> names;
    // The seeded name and the -5 index show that GetCountryList replaces both the list and the
    // index.
    names.Add(DString("old"));
    int current = -5;
    f.GetCountryList(names, current);
    ASSERT_EQ(2, names.Count());
    EXPECT_STREQ("Demoland", names[0].c_str());
    EXPECT_STREQ("Testonia", names[1].c_str());
    EXPECT_EQ(0, current);

    const struct {
        const char* name;
        bool ok;
        int current;
    } choices[] = {{"Testonia", true, 1}, {"Atlantis", false, 1}, {"", false, 1}, {"demoland", true, 0}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.name);
        // A failed choice, unknown or empty, leaves the current country at 1 from the previous
        // success. Names match regardless of case, since "demoland" selects index 0.
        EXPECT_EQ(c.ok, f.SetDefaultCountry(DString(c.name)));
        f.GetCountryList(names, current);
        EXPECT_EQ(c.current, current);
    }
    // The city search follows the country chosen.
    ASSERT_TRUE(f.SetDefaultCountry(DString("Testonia")));
    TGeoCode q = CityQuery("T");
    VectorP<TGeoCode> found;
    DString valid;
    ASSERT_EQ(1, f.Geocode_a_Coords(q, found, 0, 10, valid));
    EXPECT_STREQ("Testville", found[0]->city.c_str());
    EXPECT_STREQ("Testonia", found[0]->country.c_str());
    // With Testonia as the default, "S" finds nothing, although Demoland has 11 cities starting
    // with S.
    q = CityQuery("S");
    EXPECT_EQ(0, f.Geocode_a_Coords(q, found, 0, 10, valid));

    f.ClearGeocodeCache();
    // The interface's recorder logs calls by name, and the last entry must be this one.
    EXPECT_EQ("ClearGeocodeCache", f.recorder.calls.back());
}

} // namespace

namespace {

TEST(Gazetteer, OneCrossingPerPairOfStreetsAndNoneByAnUnnamedOne)
{
    TGazetteer g;
    g.AddCountry({"Demoland", "demo.map"});
    TGazetteer::City city;
    city.name = "Town";
    city.code = 1;
    const int town = g.AddCity(city);
    TGazetteer::Street street;
    street.city = town;
    street.name = "Alpha Road";
    const int alpha = g.AddStreet(street);
    street.name = "Beta Road";
    const int beta = g.AddStreet(street);
    street.name = "";
    const int unnamed = g.AddStreet(street);
    // The same pair is added twice in reverse order, once with a street that has no name and once
    // with index 99, which names no street. Build must leave each street with exactly one
    // crossing.
    g.AddCrossing(alpha, beta, {1, 1});
    g.AddCrossing(beta, alpha, {2, 2});  // the same two streets again
    g.AddCrossing(alpha, unnamed, {3, 3});
    g.AddCrossing(alpha, 99, {4, 4});    // no such street
    g.Build();

    const struct {
        int street;
        const char* other;
        double x;
    } cases[] = {{alpha, "Beta Road", 1}, {beta, "Alpha Road", 1}, {unnamed, "Alpha Road", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        std::string next;
        // An empty prefix selects all of the street's crossings as an index range. next receives
        // the characters that may follow, here the first letter of the single other street.
        const TPrefixIndex::Range r = g.FindCrossings(c.street, "", &next);
        ASSERT_EQ(1u, r.Count());
        EXPECT_EQ(c.other, g.Streets()[g.CrossingAt(r.lo).other].name);
        // Beta reports x 1, not 2, so the first crossing added for a pair is the one kept. Alpha
        // does not list the unnamed street, but the unnamed street lists Alpha at x 3.
        EXPECT_EQ(c.x, g.CrossingAt(r.lo).at.x);
        EXPECT_EQ(std::string(1, c.other[0]), next);
    }
    TGazetteer::Point at;
    // CrossingOf looks the other street up by its Key, so a lower-case name still matches. An
    // empty key and street index -1 both fail.
    EXPECT_TRUE(g.CrossingOf(alpha, TGazetteer::Key("beta road"), at));
    EXPECT_FALSE(g.CrossingOf(alpha, "", at));
    EXPECT_FALSE(g.CrossingOf(-1, TGazetteer::Key("Beta Road"), at));
}

} // namespace
