#pragma once
#include <functional>

#include "enginelib/base/DString.h"
#include "enginelib/base/Vector.h"
#include "enginelib/nav/TGeoCode.h"

// A list of places the library keeps for the user (the favourites, which are also
// the itinerary's stops in order, and the recent places). It owns its entries; an
// entry keeps its address while others are added, removed or swapped.
//
// Each entry's leg (from the entry before it, or from the current position for the
// first) is measured by the library: `distance` holds its length in metres (-1
// unknown) and `legStatus` says what is known of it:
//   LegEstimated    both ends on the road network: a length and a driving time;
//   LegStraightLine an end off the road network: the straight-line length only;
//   LegNoRoute      an end without a position: nothing.
class TListaGeoCodes : public VectorP<TGeoCode> {
public:
    enum { LegEstimated = 0, LegStraightLine = -1, LegNoRoute = -2 };
    // What Sort_By sorts by.
    enum { SortStored = 0, SortName = 1, SortDistance = 2 };

    TListaGeoCodes() : VectorP<TGeoCode>(10, 10, true) {}

    // Exchanges two entries; false (nothing changes) for an index outside the list.
    bool Swap(int a, int b);
    // Sorts, keeping the order of entries that compare equal. SortStored keeps the
    // stored order: the favourites chooser sorts the list that holds the
    // itinerary's stops. SortName: by the text the entry shows, ignoring case;
    // SortDistance: nearest first, unknown last. Any other criterion changes nothing.
    void Sort_By(int criterion);
    // Makes a copy of place the Home entry: kind 5, at index 0. Every older kind-5
    // entry goes, so the list keeps one Home.
    void Anyade_Home(TGeoCode& place);
    // The first kind-5 entry, or null.
    TGeoCode* Home() const;
    // A copy of place goes in front; an equal entry further back goes, and the
    // oldest past maximum.
    void PushFront(const TGeoCode& place, int maximum);

    // The leg's length ("850 m", "1.2 km"); empty when unknown.
    void FormateaDistancia(int index, DString& out) const;
    // The leg's driving time ("4 min", "1 h 05 min"); empty without an estimate.
    void FormateaTiempo(int index, DString& out) const;
    // The driving speed of the estimates, in km/h.
    static constexpr double kEstimateSpeedKmh = 50;

    // Copies of every entry of other, in its order, after emptying this list.
    void CopyFrom(const TListaGeoCodes& other);

private:
    void RemoveMatching(const std::function<bool(const TGeoCode&)>& goes);
};

// The length of the great circle between two positions, in metres (sphere of
// radius 6 371 000 m).
double GreatCircleMetres(const TPuntoCoord& a, const TPuntoCoord& b);
