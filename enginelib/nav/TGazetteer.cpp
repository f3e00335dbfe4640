/*
 * An address gazetteer of countries, cities with optional districts, streets held as polylines
 * with house number ranges, and crossings between streets. Items are added first and Build then
 * creates everything that answers queries: prefix indexes of normalised names, each scoped by its
 * parent (country for cities, city for streets, street for crossing streets), and grid indexes of
 * street segments and city centres for nearest searches. Queries see only what existed at the last
 * Build. Demo fills one instance from TDemoMap once and hands out that same instance afterwards.
 */
#include "enginelib/nav/TGazetteer.h"

#include <algorithm>
#include <cmath>

#include "enginelib/base/CodePage.h"
#include "enginelib/base/DString.h"
#include "enginelib/nav/TDemoMap.h"

namespace {

using Point = TGazetteer::Point;

double Cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }

// f is the projection of p onto a-b, clamped to 0..1, and a zero-length segment gives f 0. For a
// (0,0), b (10,0) and p (12,3), f = 120/100 = 1.2, clamped to 1, and the distance to (10,0) is
// about 3.61.
double DistanceToSegment(Point p, Point a, Point b, double& f)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    f = len2 > 0 ? std::max(0.0, std::min(1.0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2)) : 0;
    return std::hypot(a.x + f * dx - p.x, a.y + f * dy - p.y);
}

// Where two segments cross, or where an end of one lies on the other.
bool SegmentsMeet(Point a1, Point a2, Point b1, Point b2, Point& at)
{
    // The tolerance is in the same units as the points.
    const double kTouch = 0.5;
    const Point r{a2.x - a1.x, a2.y - a1.y}, s{b2.x - b1.x, b2.y - b1.y}, q{b1.x - a1.x, b1.y - a1.y};
    const double denom = Cross(r, s);
    // Parallel segments skip this exact test. For a from (0,0) to (10,0) and b from (5,-5) to
    // (5,5), denom is 100 and t and u are both 0.5, so they meet at (5,0).
    if (std::fabs(denom) > 1e-9) {
        const double t = Cross(q, s) / denom, u = Cross(q, r) / denom;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) {
            at = {a1.x + t * r.x, a1.y + t * r.y};
            return true;
        }
    }
    double f;
    // These end tests catch overlapping parallel segments and near misses. The ends of a are tried
    // first, so one of them is reported when both segments qualify.
    for (const Point& e : {a1, a2})
        if (DistanceToSegment(e, b1, b2, f) <= kTouch) {
            at = e;
            return true;
        }
    for (const Point& e : {b1, b2})
        if (DistanceToSegment(e, a1, a2, f) <= kTouch) {
            at = e;
            return true;
        }
    return false;
}

bool HasNumbers(const TGazetteer::Street& s)
{
    // A street has numbers only when high is positive and low lies between 0 and high, so a range
    // of 0..0 counts as none.
    return s.numberHigh > 0 && s.numberLow >= 0 && s.numberLow <= s.numberHigh;
}

} // namespace

std::string TGazetteer::Key(std::string_view text, int codepage)
{
    // The text is converted from the given code page, stripped of accents, upper-cased, and
    // underscores become spaces, so every index key and every lookup key must go through this
    // function.
    DString d(text.data(), (int)text.size(), codepage);
    d.SimplificaAcentosEnyesEtc();
    d.A_Mayusculas();
    std::string key(d.c_str(), (size_t)d.Length());
    std::replace(key.begin(), key.end(), '_', ' ');
    return key;
}

const TGazetteer& TGazetteer::Demo()
{
    // The lambda runs once, on the first call, and every later call returns that same instance.
    static const TGazetteer demo = [] {
        TGazetteer g;
        const TDemoMap& map = TDemoMap::Get();
        for (const TDemoMap::Country& c : map.Countries())
            g.AddCountry({c.name, c.mapFile});
        for (const TDemoMap::City& c : map.Cities()) {
            City city;
            city.country = c.country;
            city.name = c.name;
            city.code = c.code;
            city.region = c.region;
            city.postcode = c.postcode;
            city.centre = c.centre;
            city.districts.assign(c.districts.begin(), c.districts.end());
            g.AddCity(city);
        }
        for (const TDemoMap::Road& r : map.Roads()) {
            Street s;
            const TDemoMap::City* city = map.FindCity(r.city);
            // The pointer difference gives the city's position in Cities(). It matches the
            // gazetteer's city index because all cities were added in that order into an empty
            // gazetteer. An unknown city gives -1 and country 0.
            s.city = city ? (int)(city - map.Cities().data()) : -1;
            s.country = city ? city->country : 0;
            // Motorways and their links have no address name.
            if (r.kind != TDemoMap::Motorway && r.kind != TDemoMap::Link)
                s.name = r.name;
            s.district = r.district;
            s.points = r.points;
            // Negative numbers become 0, so a high of 0 or less leaves the street without numbers.
            s.numberLow = std::max(0, r.numberLow);
            s.numberHigh = std::max(0, r.numberHigh);
            g.AddStreet(s);
        }
        // Crossings must exist before Build, which is what indexes them.
        g.AddCrossingsWhereStreetsMeet();
        g.Build();
        return g;
    }();
    return demo;
}

int TGazetteer::AddCountry(const Country& country)
{
    countries_.push_back(country);
    return (int)countries_.size() - 1;
}

int TGazetteer::AddCity(const City& city)
{
    cities_.push_back(city);
    return (int)cities_.size() - 1;
}

int TGazetteer::AddStreet(const Street& street)
{
    streets_.push_back(street);
    Street& s = streets_.back();
    // Length is the sum of the polyline's segments; a street with fewer than two points has length
    // 0.
    s.length = 0;
    for (size_t i = 0; i + 1 < s.points.size(); ++i)
        s.length += std::hypot(s.points[i + 1].x - s.points[i].x, s.points[i + 1].y - s.points[i].y);
    return (int)streets_.size() - 1;
}

void TGazetteer::AddCrossing(int a, int b, Point at)
{
    crossings_.push_back({a, b, at});
    // Each crossing is stored once from each street, so it can be found from either side.
    crossings_.push_back({b, a, at});
}

void TGazetteer::AddCrossingsWhereStreetsMeet()
{
    // Every pair of named streets is tested, with the first meeting segment pair in order giving
    // the point, so each pair gets at most one crossing.
    for (size_t i = 0; i < streets_.size(); ++i) {
        const Street& a = streets_[i];
        if (a.name.empty())
            continue;
        for (size_t j = i + 1; j < streets_.size(); ++j) {
            const Street& b = streets_[j];
            if (b.name.empty())
                continue;
            Point at;
            bool met = false;
            for (size_t p = 0; !met && p + 1 < a.points.size(); ++p)
                for (size_t q = 0; !met && q + 1 < b.points.size(); ++q)
                    met = SegmentsMeet(a.points[p], a.points[p + 1], b.points[q], b.points[q + 1], at);
            if (met)
                AddCrossing((int)i, (int)j, at);
        }
    }
}

void TGazetteer::Build()
{
    // Everything is cleared first, so Build may be called again after further additions.
    countryIndex_ = TPrefixIndex();
    cityIndex_ = TPrefixIndex();
    streetIndex_ = TPrefixIndex();
    crossingIndex_ = TPrefixIndex();
    cityRows_.clear();
    byCode_.clear();

    for (size_t i = 0; i < countries_.size(); ++i)
        countryIndex_.Add(0, Key(countries_[i].name), (uint32_t)i);
    countryIndex_.Build(1);

    for (size_t c = 0; c < cities_.size(); ++c) {
        const City& city = cities_[c];
        // A city whose country is out of range can still be found by its code, but never by its
        // name.
        byCode_.emplace(city.code, (int)c);
        if (city.country < 0 || (size_t)city.country >= countries_.size())
            continue;
        const std::string key = Key(city.name);
        // A city without districts gets one row with district -1; one with three districts gets
        // three rows under the same name key.
        if (city.districts.empty()) {
            cityIndex_.Add((uint32_t)city.country, key, (uint32_t)cityRows_.size());
            cityRows_.push_back({(int)c, -1});
        }
        for (size_t d = 0; d < city.districts.size(); ++d) {
            cityIndex_.Add((uint32_t)city.country, key, (uint32_t)cityRows_.size());
            cityRows_.push_back({(int)c, (int)d});
        }
    }
    cityIndex_.Build((uint32_t)countries_.size());

    // Keys are kept by street index for the crossing step. Unnamed streets keep an empty key and
    // are never indexed, while a named street with an invalid city still gets a key that crossings
    // can use.
    std::vector<std::string> keys(streets_.size());
    for (size_t s = 0; s < streets_.size(); ++s) {
        if (streets_[s].name.empty())
            continue;
        keys[s] = Key(streets_[s].name);
        if (streets_[s].city >= 0 && (size_t)streets_[s].city < cities_.size())
            streetIndex_.Add((uint32_t)streets_[s].city, keys[s], (uint32_t)s);
    }
    streetIndex_.Build((uint32_t)cities_.size());

    // One crossing per pair of streets; the first point given wins. The crossings
    // are taken street by street, each street marking the others it has met.
    std::vector<uint32_t> start(streets_.size() + 1, 0);
    auto valid = [this](const Crossing& c) {
        return c.street >= 0 && c.other >= 0 && (size_t)c.street < streets_.size() &&
               (size_t)c.other < streets_.size() && !streets_[c.other].name.empty();
    };
    for (const Crossing& c : crossings_)
        if (valid(c))
            ++start[c.street + 1];
    for (size_t i = 0; i < streets_.size(); ++i)
        start[i + 1] += start[i];
    std::vector<uint32_t> byStreet(start.back());
    for (size_t i = 0; i < crossings_.size(); ++i)
        if (valid(crossings_[i]))
            byStreet[start[crossings_[i].street]++] = (uint32_t)i;
    // Groups are contiguous, so metBy[other] equal to the current street means the pair was
    // already recorded, and its first crossing is kept.
    std::vector<int> metBy(streets_.size(), -1);
    for (uint32_t i : byStreet) {
        const Crossing& c = crossings_[i];
        if (metBy[c.other] == c.street)
            continue;
        metBy[c.other] = c.street;
        crossingIndex_.Add((uint32_t)c.street, keys[c.other], i);
    }
    crossingIndex_.Build((uint32_t)streets_.size());

    segments_.clear();
    segmentGrid_ = TGridIndex(200);
    for (size_t s = 0; s < streets_.size(); ++s) {
        const std::vector<Point>& pts = streets_[s].points;
        double at = 0;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            segmentGrid_.Add((uint32_t)segments_.size(), std::min(pts[i].x, pts[i + 1].x),
                             std::min(pts[i].y, pts[i + 1].y), std::max(pts[i].x, pts[i + 1].x),
                             std::max(pts[i].y, pts[i + 1].y));
            // at is the distance from the street's start to this segment's start, used later to
            // measure positions along the street.
            segments_.push_back({(int)s, (int)i, at});
            at += std::hypot(pts[i + 1].x - pts[i].x, pts[i + 1].y - pts[i].y);
        }
    }
    segmentGrid_.Build();
    cityGrid_ = TGridIndex(2000);
    // Each city is entered as a box of zero size at its centre.
    for (size_t c = 0; c < cities_.size(); ++c)
        cityGrid_.Add((uint32_t)c, cities_[c].centre.x, cities_[c].centre.y, cities_[c].centre.x, cities_[c].centre.y);
    cityGrid_.Build();
}

int TGazetteer::CountryByKey(std::string_view key) const
{
    const TPrefixIndex::Range r = countryIndex_.Exact(0, key);
    // The first entry of an exact match wins; -1 when there is none.
    return r.Empty() ? -1 : (int)countryIndex_.Value(r.lo);
}

int TGazetteer::CityByCode(int code) const
{
    const auto it = byCode_.find(code);
    return it == byCode_.end() ? -1 : it->second;
}

int TGazetteer::CityByKey(int country, std::string_view key) const
{
    if (country < 0)
        return -1;
    const TPrefixIndex::Range r = cityIndex_.Exact((uint32_t)country, key);
    // The index value is a row, and the row gives the city, so a match on any of its districts
    // returns the same city.
    return r.Empty() ? -1 : cityRows_[cityIndex_.Value(r.lo)].city;
}

int TGazetteer::StreetByKey(int city, std::string_view key) const
{
    if (city < 0)
        return -1;
    const TPrefixIndex::Range r = streetIndex_.Exact((uint32_t)city, key);
    return r.Empty() ? -1 : (int)streetIndex_.Value(r.lo);
}

TPrefixIndex::Range TGazetteer::FindCities(int country, std::string_view prefix, std::string* next) const
{
    return country < 0 ? TPrefixIndex::Range() : cityIndex_.Find((uint32_t)country, prefix, next);
}

// entry is a position inside a range returned by FindCities, not a row number.
TGazetteer::CityRow TGazetteer::CityRowAt(uint32_t entry) const { return cityRows_[cityIndex_.Value(entry)]; }

TPrefixIndex::Range TGazetteer::FindStreets(int city, std::string_view prefix, std::string* next) const
{
    return city < 0 ? TPrefixIndex::Range() : streetIndex_.Find((uint32_t)city, prefix, next);
}

TPrefixIndex::Range TGazetteer::FindCrossings(int street, std::string_view prefix, std::string* next) const
{
    return street < 0 ? TPrefixIndex::Range() : crossingIndex_.Find((uint32_t)street, prefix, next);
}

bool TGazetteer::CrossingOf(int street, std::string_view otherKey, Point& at) const
{
    if (street < 0)
        return false;
    const TPrefixIndex::Range r = crossingIndex_.Exact((uint32_t)street, otherKey);
    if (r.Empty())
        return false;
    at = CrossingAt(r.lo).at;
    return true;
}

// The street index must be valid. Negative distances count as 0, zero-length segments are skipped,
// and anything past the end gives the last point. For points (0,0), (3,4), (3,10) at 7 metres, 2
// are left after the first segment, which gives (3,6).
TGazetteer::Point TGazetteer::PointAlong(int street, double metres) const
{
    const std::vector<Point>& p = streets_[street].points;
    if (p.empty())
        return {0, 0};
    double left = std::max(0.0, metres);
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const double len = std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
        if (left <= len && len > 0) {
            const double f = left / len;
            return {p[i].x + f * (p[i + 1].x - p[i].x), p[i].y + f * (p[i + 1].y - p[i].y)};
        }
        left -= len;
    }
    return p.back();
}

int TGazetteer::NumberAt(int street, double metres) const
{
    const Street& s = streets_[street];
    if (!HasNumbers(s))
        return -1;
    if (!(s.length > 0))
        return s.numberLow;
    const double f = std::max(0.0, std::min(1.0, metres / s.length));
    // Linear between low and high: with 1..99 over 400 metres, 100 metres gives f 0.25 and 1 +
    // lround(24.5) = 26.
    return s.numberLow + (int)std::lround((s.numberHigh - s.numberLow) * f);
}

double TGazetteer::AlongForNumber(int street, int number) const
{
    const Street& s = streets_[street];
    // No numbers, a non-positive number, or a single-number range gives the midpoint.
    if (!HasNumbers(s) || number <= 0 || s.numberHigh == s.numberLow)
        return s.length / 2;
    const int n = std::max(s.numberLow, std::min(s.numberHigh, number));
    // The number is clamped to the range first: with 1..99 over 400 metres, number 50 gives 400 ×
    // 49 / 98 = 200.
    return s.length * (n - s.numberLow) / (s.numberHigh - s.numberLow);
}

int TGazetteer::NearestStreet(Point p, double within, double& along) const
{
    int best = -1;
    double bestDistance = within;
    std::vector<uint32_t> near;
    // within limits both the box searched and the distance accepted; along is written only when a
    // street is found.
    segmentGrid_.Query(p.x - within, p.y - within, p.x + within, p.y + within, near);
    // Street by street, segment by segment, as they were added.
    for (uint32_t id : near) {
        const Segment& sg = segments_[id];
        const int s = sg.street;
        const std::vector<Point>& pts = streets_[s].points;
        const Point& a = pts[sg.index];
        const Point& b = pts[sg.index + 1];
        double f;
        const double d = DistanceToSegment(p, a, b, f);
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        // At a junction the named street is the address.
        const bool better = best < 0 ? d <= bestDistance
                                     : d < bestDistance - 1e-9 ||
                                           (d <= bestDistance + 1e-9 && streets_[best].name.empty() && !streets_[s].name.empty());
        if (better) {
            best = s, bestDistance = d, along = sg.at + f * len;
        }
    }
    return best;
}

int TGazetteer::NearestCity(Point p, double within) const
{
    int best = -1;
    double nearest = within;
    std::vector<uint32_t> near;
    cityGrid_.Query(p.x - within, p.y - within, p.x + within, p.y + within, near);
    for (uint32_t c : near) {
        const double d = std::hypot(cities_[c].centre.x - p.x, cities_[c].centre.y - p.y);
        // Using <= means a city at exactly the same distance replaces one found earlier in the
        // query's order.
        if (d <= nearest)
            best = (int)c, nearest = d;
    }
    return best;
}
