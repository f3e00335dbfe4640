#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "enginelib/nav/TDemoRoute.h"
#include "enginelib/nav/TGridIndex.h"
#include "enginelib/nav/TPrefixIndex.h"

// The places the geocoder knows: countries, their cities (with districts), the
// streets of each city with their house numbers, and where streets meet. Names
// are looked up by key: upper case, accents simplified, "_" read as a space, so
// "Élan", "elan" and "ELAN" are one name. Positions are local metres (TDemoRoute).
//
// Filled once (Add..., then Build), then only read.
class TGazetteer {
public:
    using Point = TDemoRoute::Point;
    struct Country {
        std::string name;
        std::string mapFile;  // the map its addresses come from
    };
    struct City {
        int country = 0;
        std::string name;  // code page 1252
        int code = 0;
        std::string region, postcode;
        Point centre{0, 0};
        std::vector<std::string> districts;
    };
    struct Street {
        int city = -1;     // -1: outside any city (motorways, their links)
        int country = 0;
        std::string name;  // empty: a road without an address name
        std::string district;
        std::vector<Point> points;
        int numberLow = 0, numberHigh = 0;  // 0 and 0: no numbers
        double length = 0;                  // set by AddStreet
    };
    struct Crossing {
        int street, other;  // other crosses street
        Point at;
    };
    // A row of the city search: a city, or one district of it.
    struct CityRow {
        int city;
        int district;  // -1: the city as a whole
    };

    // The demo region (TDemoMap), built on first use.
    static const TGazetteer& Demo();
    // text (in the code page given, 1252 by default) as a lookup key.
    static std::string Key(std::string_view text, int codepage = 1252);

    // ---- filling ----
    int AddCountry(const Country& country);
    int AddCity(const City& city);
    int AddStreet(const Street& street);
    // Streets a and b meet at a point (kept for both; a second meeting of the same
    // two streets is not).
    void AddCrossing(int a, int b, Point at);
    // Every point where two named streets' lines meet or touch (within 0.5 m):
    // each pair of segments is compared, so this is for small regions.
    void AddCrossingsWhereStreetsMeet();
    void Build();

    // ---- reading ----
    const std::vector<Country>& Countries() const { return countries_; }
    const std::vector<City>& Cities() const { return cities_; }
    const std::vector<Street>& Streets() const { return streets_; }
    int CountryByKey(std::string_view key) const;
    int CityByCode(int code) const;
    int CityByKey(int country, std::string_view key) const;
    // The first street of a city with that name key, or -1.
    int StreetByKey(int city, std::string_view key) const;

    // Rows of a country's cities whose key starts with the prefix key, in key
    // order (a city with districts gives one row per district); next gets the
    // bytes that may follow the prefix.
    TPrefixIndex::Range FindCities(int country, std::string_view prefix, std::string* next) const;
    CityRow CityRowAt(uint32_t entry) const;
    // Streets of a city by name prefix, in key order.
    TPrefixIndex::Range FindStreets(int city, std::string_view prefix, std::string* next) const;
    int StreetAt(uint32_t entry) const { return (int)streetIndex_.Value(entry); }
    // Streets that cross a street, by the crossing street's name prefix.
    TPrefixIndex::Range FindCrossings(int street, std::string_view prefix, std::string* next) const;
    const Crossing& CrossingAt(uint32_t entry) const { return crossings_[crossingIndex_.Value(entry)]; }
    // Where street meets the street with that name key; false when they do not.
    bool CrossingOf(int street, std::string_view otherKey, Point& at) const;

    // ---- positions along a street ----
    Point PointAlong(int street, double metres) const;
    // The house number at metres along (-1 on a street without numbers), and the
    // metres along for a number (the middle for none or a street without
    // numbers; a number outside the street's range is taken to its nearer end).
    int NumberAt(int street, double metres) const;
    double AlongForNumber(int street, int number) const;
    // The nearest street within metres of p (its index and how far along), -1
    // when none is. Looks only at the streets near p (a grid of their segments).
    int NearestStreet(Point p, double within, double& along) const;
    // The city whose centre is nearest p within metres, -1 when none is (of
    // equal ones, the last added).
    int NearestCity(Point p, double within) const;

private:
    std::vector<Country> countries_;
    std::vector<City> cities_;
    std::vector<Street> streets_;
    std::vector<Crossing> crossings_;
    std::vector<CityRow> cityRows_;
    std::unordered_map<int, int> byCode_;
    TPrefixIndex countryIndex_;   // one group
    TPrefixIndex cityIndex_;      // a group per country; values index cityRows_
    TPrefixIndex streetIndex_;    // a group per city; values are streets
    TPrefixIndex crossingIndex_;  // a group per street; values index crossings_
    // Every segment of every street, street by street, in a grid; and the
    // cities' centres in another.
    struct Segment {
        int street, index;  // points index and index + 1
        double at;          // metres along the street where it starts
    };
    std::vector<Segment> segments_;
    TGridIndex segmentGrid_{200}, cityGrid_{2000};
};
