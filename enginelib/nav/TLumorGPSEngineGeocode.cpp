// The facade's geocoder: addresses from positions and positions from addresses,
// over the gazetteer (TGazetteer), and points at a bearing and distance.
#include <cmath>
#include <string>

#include "enginelib/nav/GeocodeText.h"
#include "enginelib/nav/TGazetteer.h"
#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"

namespace {

using Point = TGazetteer::Point;
using geocodetext::Coord;
using geocodetext::KeyOf;
using geocodetext::NextChars;
using geocodetext::Text;

// The city's part of an address.
void FillCity(const TGazetteer& g, int city, TGeoCode& place)
{
    const TGazetteer::City& c = g.Cities()[city];
    // The city's country index is checked against the country list first. An index out of range
    // leaves place.country as it was.
    if (c.country >= 0 && (size_t)c.country < g.Countries().size())
        place.country = Text(g.Countries()[c.country].name);
    place.city = Text(c.name);
    place.cityCode = c.code;
    place.region = Text(c.region);
    // The city's postcode is carried in extraText.
    place.extraText = Text(c.postcode);
}

int CountryOf(const TGazetteer& g, const TGeoCode& place, int defaultCountry)
{
    if (!place.country.IsEmpty()) {
        // A named country is looked up first. If the name is unknown, the default country is used,
        // or -1 when that is out of range too.
        const int c = g.CountryByKey(KeyOf(place.country));
        if (c >= 0)
            return c;
    }
    return defaultCountry >= 0 && (size_t)defaultCountry < g.Countries().size() ? defaultCountry : -1;
}

// The place's city: by its code, else by its name in its country.
int CityOf(const TGazetteer& g, const TGeoCode& place, int defaultCountry)
{
    // A zero code is not looked up, and a nonzero code that is not found falls back to the lookup
    // by name.
    if (place.cityCode != 0) {
        const int c = g.CityByCode(place.cityCode);
        if (c >= 0)
            return c;
    }
    return g.CityByKey(CountryOf(g, place, defaultCountry), KeyOf(place.city));
}

// A crossing filter of "*" or " " (the page's empty filter) lists them all.
bool IsAllFilter(const DString& filter) { return filter == "*" || filter == " "; }

} // namespace

// With no gazetteer loaded, the demo gazetteer answers.
const TGazetteer& TLumorGPSEngineInterface::Places() const { return gazetteer ? *gazetteer : TGazetteer::Demo(); }

bool TLumorGPSEngineInterface::Coords_a_Geocode(const TPuntoCoord& position, TGeoCode& place) const
{
    // The place is reset and given the position before any check, so even a false answer leaves a
    // current-position place holding the coordinates.
    place.Reset();
    place.kind = TGeoCode::KindCurrentPosition;
    place.coordinates = position;
    if (!position.Rellenado())
        return false;
    const TGazetteer& g = Places();
    const Point p = TDemoRoute::FromLatLon(position.latitude, position.longitude);
    double along = 0;
    // The nearest street within 60 is found, and along receives how far the point lies along it.
    // NumberAt turns that into the house number.
    const int street = g.NearestStreet(p, 60, along);
    int city = -1, country = -1;
    if (street >= 0) {
        const TGazetteer::Street& s = g.Streets()[street];
        // A street without a name shows '...'.
        place.street = s.name.empty() ? "..." : Text(s.name);
        place.houseNumber = g.NumberAt(street, along);
        place.numberLow = s.numberLow, place.numberHigh = s.numberHigh;
        place.district = Text(s.district);
        city = s.city;
        country = s.country;
    } else {
        // Off the streets: the nearest town within 3 km.
        city = g.NearestCity(p, 3000);
        if (city < 0)
            return false;
    }
    // city stays -1 only when the found street has none; the street's own country then stands.
    if (city >= 0) {
        FillCity(g, city, place);
        country = g.Cities()[city].country;
    }
    if (country >= 0 && (size_t)country < g.Countries().size()) {
        place.country = Text(g.Countries()[country].name);
        // The country's map file is kept as the place's source name.
        place.sourceName = Text(g.Countries()[country].mapFile);
    }
    return true;
}

int TLumorGPSEngineInterface::Geocode_a_Coords(TGeoCode& query, VectorP<TGeoCode>& found, int mode, int maxResults,
                                               DString& validChars) const
{
    // Both outputs are emptied first, so every early return leaves no stale rows or characters.
    found.RemoveAll();
    validChars = "";
    const TGazetteer& g = Places();
    // A zero or negative maxResults admits no row, though the count returned still covers every
    // match.
    const size_t room = maxResults > 0 ? (size_t)maxResults : 0;
    std::string next;
    // The crossing query comes with the chosen street's record itself, kind and
    // all, so its filter is looked at first.
    if (!query.crossStreet.IsEmpty()) {
        const int city = CityOf(g, query, defaultCountry);
        const int street = g.StreetByKey(city, KeyOf(query.street));
        if (street < 0)
            return 0;
        const TPrefixIndex::Range r =
            g.FindCrossings(street, IsAllFilter(query.crossStreet) ? "" : KeyOf(query.crossStreet), &next);
        // Rows stop at room, but the return value counts the whole range. For example, 40
        // crossings with maxResults 10 give 10 rows and a return of 40.
        for (uint32_t i = r.lo; i < r.hi && (size_t)found.Count() < room; ++i) {
            const TGazetteer::Crossing& c = g.CrossingAt(i);
            TGeoCode* place = new TGeoCode();
            place->kind = TGeoCode::KindAddress;
            FillCity(g, city, *place);
            place->district = query.district;
            place->streetExtra = query.streetExtra;
            // The row's street is the crossing's other street, and the chosen street becomes its
            // crossStreet.
            place->street = Text(g.Streets()[c.other].name);
            place->crossStreet = Text(g.Streets()[street].name);
            place->coordinates = Coord(c.at);
            found.Add(place);
        }
        // The characters that may be typed next come from next, as filled by FindCrossings, but
        // only when something matched.
        if (!r.Empty())
            validChars = NextChars(next);
        return (int)r.Count();
    }
    // Points of interest by name, their details and resolving one are answered
    // from the points of interest, not from the gazetteer; so is a query with
    // nothing at all typed yet (no label, and no city to look for a street in).
    if (!query.label.IsEmpty() || (query.kind != TGeoCode::KindAddress && query.cityCode == 0 &&
                                   query.city.IsEmpty() && query.street.IsEmpty()))
        return GeocodePOIs(query, found, mode, maxResults, validChars);

    int total = 0;
    // An ellipsis row is built only when geocodeEllipsisRows is set and something matched. It
    // always counts towards the total but is listed only if there is room.
    TGeoCode* ellipsis = nullptr;
    if (query.kind == TGeoCode::KindAddress) {
        const std::string key = KeyOf(query.city);
        if (key.empty()) {
            validChars = "*";  // nothing typed: the page shows its recent cities
            return 0;
        }
        const TPrefixIndex::Range r = g.FindCities(CountryOf(g, query, defaultCountry), key, &next);
        for (uint32_t i = r.lo; i < r.hi && (size_t)found.Count() < room; ++i) {
            const TGazetteer::CityRow row = g.CityRowAt(i);
            const TGazetteer::City& city = g.Cities()[row.city];
            TGeoCode* place = new TGeoCode();
            place->kind = TGeoCode::KindAddress;
            FillCity(g, row.city, *place);
            // A city row may stand for one of the city's districts, in which case that district's
            // text is set too.
            if (row.district >= 0)
                place->district = Text(city.districts[row.district]);
            // A city, or one of its districts, is placed at the city's centre.
            place->coordinates = Coord(city.centre);
            found.Add(place);
        }
        total = (int)r.Count();
        if (total > 0 && geocodeEllipsisRows) {
            ellipsis = new TGeoCode();
            ellipsis->kind = TGeoCode::KindAddress;
            ellipsis->city = "...";
        }
    } else {
        const int city = CityOf(g, query, defaultCountry);
        if (city < 0)
            return 0;
        const TPrefixIndex::Range r = g.FindStreets(city, KeyOf(query.street), &next);
        for (uint32_t i = r.lo; i < r.hi && (size_t)found.Count() < room; ++i) {
            const int street = g.StreetAt(i);
            const TGazetteer::Street& s = g.Streets()[street];
            TGeoCode* place = new TGeoCode();
            place->kind = TGeoCode::KindAddress;
            FillCity(g, city, *place);
            place->district = Text(s.district);
            place->street = Text(s.name);
            place->numberLow = s.numberLow, place->numberHigh = s.numberHigh;
            // A street is placed at the midpoint of its length.
            place->coordinates = Coord(g.PointAlong(street, s.length / 2));
            found.Add(place);
        }
        total = (int)r.Count();
        if (total > 0 && geocodeEllipsisRows) {
            ellipsis = new TGeoCode();
            ellipsis->kind = TGeoCode::KindAddress;
            FillCity(g, city, *ellipsis);
            ellipsis->street = "...";
        }
    }
    if (ellipsis) {
        // For example, 12 matching streets with room 12 give a total of 13, and the ellipsis is
        // freed instead of listed.
        ++total;
        if ((size_t)found.Count() < room)
            found.Add(ellipsis);
        else
            delete ellipsis;
    }
    if (total > 0)
        validChars = NextChars(next);
    return total;
}

bool TLumorGPSEngineInterface::ReCalcula_Coord_Geocode(TGeoCode& place) const
{
    const TGazetteer& g = Places();
    const int city = CityOf(g, place, defaultCountry);
    // Without a city, the coordinates are left unchanged and false comes back.
    if (city < 0)
        return false;
    if (place.street.IsEmpty()) {
        // With no street, the city's centre stands for the whole place.
        place.coordinates = Coord(g.Cities()[city].centre);
        return true;
    }
    const std::string streetKey = KeyOf(place.street);
    // A real crossing filter is tried first. If that crossing is not found, the street's point for
    // the house number is used below.
    if (!place.crossStreet.IsEmpty() && !IsAllFilter(place.crossStreet)) {
        Point at;
        if (g.CrossingOf(g.StreetByKey(city, KeyOf(place.crossStreet)), streetKey, at)) {
            place.coordinates = Coord(at);
            return true;
        }
    }
    const int street = g.StreetByKey(city, streetKey);
    if (street < 0)
        return false;
    // AlongForNumber turns the house number into a distance along the street, and PointAlong turns
    // that distance into a point.
    place.coordinates = Coord(g.PointAlong(street, g.AlongForNumber(street, place.houseNumber)));
    return true;
}

void TLumorGPSEngineInterface::GetPointByCourseAndDistance(const TPuntoCoord& from, TPuntoCoord& to, double radians,
                                                           double distance) const
{
    // The equatorial radius: the one the demo frame's 111 320 m per degree comes from.
    const double kRadius = 6378137.0, kDeg = M_PI / 180;
    // Any missing or non-finite input gives an empty position.
    if (!from.Rellenado() || !std::isfinite(radians) || !std::isfinite(distance) || !std::isfinite(from.latitude) ||
        !std::isfinite(from.longitude)) {
        to = TPuntoCoord();
        return;
    }
    // d is the angular distance in radians: 6 378 137 m of travel is one radian.
    const double lat1 = from.latitude * kDeg, lon1 = from.longitude * kDeg, d = distance / kRadius;
    // This is the destination-point formula on a sphere, with the bearing measured clockwise from
    // north. For example, from 0°, 0° at bearing 0 over 111 319.5 m, the result lies about 1°
    // north.
    const double lat2 = std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(radians));
    const double lon2 =
        lon1 + std::atan2(std::sin(radians) * std::sin(d) * std::cos(lat1), std::cos(d) - std::sin(lat1) * std::sin(lat2));
    double lon = std::remainder(lon2 / kDeg, 360.0);  // within [-180, 180]
    to = TPuntoCoord(lat2 / kDeg, lon);
}

void TLumorGPSEngineInterface::GetCountryList(Vector<DString>& names, int& current) const
{
    names.RemoveAll();
    for (const TGazetteer::Country& c : Places().Countries())
        names.Add(Text(c.name));
    // A negative defaultCountry is passed through unchanged; one at or past the end of the list
    // gives -1.
    current = defaultCountry < names.Count() ? defaultCountry : -1;
}

bool TLumorGPSEngineInterface::SetDefaultCountry(const DString& name)
{
    // An unknown name leaves the default country unchanged.
    const int c = Places().CountryByKey(KeyOf(name));
    if (c < 0)
        return false;
    defaultCountry = c;
    return true;
}

// The call is only recorded; nothing is cleared here.
void TLumorGPSEngineInterface::ClearGeocodeCache() { recorder.Call("ClearGeocodeCache"); }

void TLumorGPSEngineInterface::KeepLibraryPlace(const TGeoCode& place)
{
    if (!libraryPlace)
        libraryPlace = new TGeoCode();
    *libraryPlace = place;
    // The kind is set after the copy, so the kept place always reads as the library's own whatever
    // the incoming kind was.
    libraryPlace->kind = TGeoCode::KindLibraryPlace;
}
