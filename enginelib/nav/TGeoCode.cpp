/*
 * Formats coordinates and places as text, copies, resets and compares places, and picks the
 * picture shown in a place's list row. A place's short text falls back from its name to its label
 * to "street number, city". Row pictures are chosen by kind into a small set of slots, each drawn
 * at most once and then kept for the run. GetSimbolo prefers the icon and name of a known POI
 * category, and only falls back to the kind's picture when the category is zero or unknown.
 */
#include "enginelib/nav/TGeoCode.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/TCommonImages.h"
#include "enginelib/nav/TPOIDatabase.h"

void TPuntoCoord::Coord_a_String(DString& out, bool, int) const
{
    if (!filled) {
        out = "";
        return;
    }
    char buf[64];
    // The sign picks the hemisphere letter and fabs gives the magnitude, with 0 counted as N or E;
    // latitude -0.5 gives "S 0.50000" followed by the degree sign.
    std::snprintf(buf, sizeof buf, "%c %.5f\xB0 %c %.5f\xB0", latitude >= 0 ? 'N' : 'S', std::fabs(latitude),
                  longitude >= 0 ? 'E' : 'W', std::fabs(longitude));
    out = buf;
}

TGeoCode& TGeoCode::operator=(const TGeoCode& o)
{
    if (this == &o)
        return *this;
    nombre = o.nombre;
    kind = o.kind;
    country = o.country, city = o.city, extraText = o.extraText, district = o.district, street = o.street;
    region = o.region, streetExtra = o.streetExtra, crossStreet = o.crossStreet;
    cityCode = o.cityCode, houseNumber = o.houseNumber, numberLow = o.numberLow, numberHigh = o.numberHigh;
    matchCount = o.matchCount;
    coordinates = o.coordinates;
    label = o.label, detail = o.detail, sourceName = o.sourceName, heading = o.heading, name = o.name;
    distance = o.distance, categoryId = o.categoryId, legStatus = o.legStatus;
    rangeFirst = o.rangeFirst, rangeLast = o.rangeLast;
    waypoint = o.waypoint;
    return *this;
}

// Assigning a default-constructed place through operator= returns every field that operator=
// copies to its default, such as distance -1 and rangeLast 2147483647.
void TGeoCode::Reset() { *this = TGeoCode(); }

bool TGeoCode::operator==(const TGeoCode& o) const
{
    // Address parts, house number, distance and category are not compared, so two places that
    // differ only in street are equal.
    return kind == o.kind && name == o.name && label == o.label && coordinates == o.coordinates;
}

void TGeoCode::A_StrCurt(DString& out) const
{
    if (!name.IsEmpty()) {
        out = name;
    } else if (!label.IsEmpty()) {
        out = label;
    } else {
        out = street;
        // A house number of 0 or less adds nothing; street "Main", number 12 and city "Elm" give
        // "Main 12, Elm".
        if (houseNumber > 0)
            out << " " << houseNumber;
        if (!city.IsEmpty())
            out << ", " << city.c_str();
    }
}

TDibIG* TGeoCode::CalculaSimbolo() const
{
    // By slot, not by name: a list asks once for each of its rows.
    static const char* const kNames[] = {"commonMap",      "commonCurrentPosition", "commonAddress",
                                         "commonPOI",      "commonHome",            "commonWaypoint",
                                         "commonMyDestination"};
    static std::once_flag drawn[sizeof kNames / sizeof kNames[0]];
    static std::unique_ptr<TDibIG> pictures[sizeof kNames / sizeof kNames[0]];
    // Slot 0, the map picture, serves every kind not listed below: picked points, library places,
    // coordinates and unknown values.
    int slot = 0;
    switch (kind) {
    case KindCurrentPosition:
        slot = 1;
        break;
    case KindAddress:
        slot = 2;
        break;
    case KindPOI:
        slot = 3;
        break;
    case KindHome:
        slot = 4;
        break;
    case KindWaypoint:
        slot = 5;
        break;
    case KindFavourite:
        slot = 6;
        break;
    default:
        break;
    }
    // call_once draws each slot at most once, even with concurrent callers; a null from Draw is
    // stored and not retried.
    std::call_once(drawn[slot], [slot] { pictures[slot] = TCommonImages::Draw(kNames[slot], "", ""); });
    return pictures[slot].get();
}

bool TGeoCode::GetSimbolo(TDibIG*& image, DString& text) const
{
    // Only a nonzero categoryId that Known finds uses the category's icon and name; otherwise the
    // kind picture is used with empty text.
    if (const TPOIDatabase::CategoryInfo* c = categoryId ? TPOIDatabase::Known(categoryId) : nullptr) {
        image = TPOIDatabase::CategoryIcon(categoryId);
        text = c->name;
    } else {
        image = CalculaSimbolo();
        text = "";
    }
    return image != nullptr;
}
