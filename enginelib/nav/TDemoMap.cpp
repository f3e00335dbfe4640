/*
 * Builds the demo region once, on first use, and serves it as one shared read-only instance: roads
 * with classes, limits and house-number ranges, two countries, the cities with their centres and
 * districts, and the waypoints along the drive. FindCity and Width answer lookups on that data.
 */
#include "enginelib/nav/TDemoMap.h"

#include <string>

const TDemoMap& TDemoMap::Get()
{
    // A function-local static is built on the first call only, and C++ runs that construction once
    // even with concurrent callers; the private constructor makes this the only instance.
    static const TDemoMap map;
    return map;
}

int TDemoMap::Width(RoadClass kind)
{
    // Link, Urban and any other class fall to the default of 5 pixels.
    switch (kind) {
    case Motorway:
        return 9;
    case Rural:
        return 6;
    default:
        return 5;
    }
}

TDemoMap::TDemoMap()
{
    roads_ = {
        {"Main Street", "Springfield", Urban, 50, {{0, -90}, {0, 1400}}, 1, 150, "Old Town"},
        {"Elm Street", "Springfield", Urban, 50, {{-300, 0}, {300, 0}}, 1, 60, "Old Town"},
        {"Maple Avenue", "Springfield", Urban, 30, {{0, 300}, {-400, 300}}, 1, 40, "Old Town"},
        {"Mill Lane", "Springfield", Urban, 30, {{0, 600}, {400, 600}}, 1, 40, "Old Town"},
        {"Market Square", "Springfield", Urban, 30, {{-50, 650}, {50, 650}}, 0, 0, "Old Town"},
        {"Oak Road", "Springfield", Urban, 50, {{400, 600}, {1300, 600}}, 1, 90, "Riverside"},
        {"", "", Link, 80, {{1300, 600}, {1512, 388}}},
        {"M7", "", Motorway, 100, {{1512, 388}, {4212, 388}}},
        {"", "", Link, 60, {{4212, 388}, {4424, 600}}},
        {"Harbour Road", "Springvale", Urban, 50, {{4424, 600}, {5324, 600}}, 1, 91, ""},
        {"Hill Road", "Springvale", Rural, 80, {{5324, 600}, {5324, 1100}, {2700, 1600}, {0, 1400}}},
        {"Quay Street", "Springvale", Urban, 30, {{4700, 600}, {4700, 900}}, 1, 30, ""},
        {"Station Road", "Springvale", Urban, 30, {{5100, 600}, {5100, 900}}, 1, 30, ""},
    };
    const char* const stubs[] = {"Meadow Close", "Merchant Row", "Mint Street", "Moor Lane",
                                 "Mulberry Way", "Museum Road",  "Myrtle Grove", "Marsh Road"};
    double y = 80;
    for (const char* name : stubs) {
        // Traced: y takes 80, 160 and 240, then 320 moves to 340, and the steps go on as 420, 500,
        // 580 and 660, so the shift also keeps the later streets off 640.
        if (y == 320 || y == 640)
            y += 20;  // not on top of Maple Avenue or Market Square
        roads_.push_back({name, "Springfield", Urban, 30, {{0, y}, {-100, y}}, 1, 20, "Old Town"});
        y += 80;
    }
    roads_.push_back({"First Street", "Testville", Urban, 50, {{40000, 40000}, {40090, 40000}}, 1, 10, ""});
    // A city's country field indexes this list, so Testville's 1 names Testonia.
    countries_ = {{"Demoland", "demo.map"}, {"Testonia", "testville-france-rules.map"}};
    cities_ = {
        {"Springfield", 101, 0, "North", "DL-1001", {200, 500}, {"Old Town", "Riverside"}},
        {"Springvale", 102, 0, "South", "DL-1002", {4900, 700}, {}},
        {"Salem", 103, 0, "", "DL-1003", {-6000, 2000}, {}},
        {"Sandford", 104, 0, "", "DL-1004", {-8000, -3000}, {}},
        {"Santa Lena", 105, 0, "", "DL-1005", {9000, 6000}, {}},
        {"Seabrook", 106, 0, "", "DL-1006", {7000, -5000}, {}},
        {"Selby", 107, 0, "", "DL-1007", {-3000, 8000}, {}},
        {"Shelton", 108, 0, "", "DL-1008", {12000, 1000}, {}},
        {"Stanton", 109, 0, "", "DL-1009", {-11000, 5000}, {}},
        {"Stone Bay", 110, 0, "", "DL-1010", {3000, -9000}, {}},
        {"Sunnydale", 111, 0, "", "DL-1011", {-5000, -9000}, {}},
        {"Ashford", 112, 0, "", "DL-1012", {15000, -2000}, {}},
        {"Brookfield", 113, 0, "", "DL-1013", {-14000, -6000}, {}},
        {"\xC9lan", 114, 0, "", "DL-1014", {6000, 12000}, {}},
        {"Testville", 201, 1, "", "TS-2001", {40000, 40000}, {}},
    };
    waypoints_ = {{"Bridge", {200, 600}}, {"Old mill", {550, 600}}, {"Summit", {2700, 1600}}};
}

const TDemoMap::City* TDemoMap::FindCity(const char* name) const
{
    // A null name matches nothing; otherwise the first city whose name equals it byte for byte
    // wins, and the pointer stays valid for as long as the instance lives.
    for (const City& c : cities_)
        if (name && std::string(name) == c.name)
            return &c;
    return nullptr;
}
