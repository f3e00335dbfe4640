/*
 * Implements the places list's operations over VectorP's pointer store: sorting by name or by
 * distance, keeping one Home in front, keeping the recent places unique and bounded, and
 * formatting each entry's leg as a length or a driving time. Operations that bring in a place
 * first copy it, then drop matching entries through RemoveMatching, then insert the copy. The file
 * also measures the great-circle distance between two positions.
 */
#include "enginelib/nav/TListaGeoCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "enginelib/nav/TUnidades.h"

bool TListaGeoCodes::Swap(int a, int b)
{
    if (a < 0 || b < 0 || a >= Count() || b >= Count())
        return false;
    // Only the pointers move, so each entry keeps its address.
    std::swap(store_.Data()[a], store_.Data()[b]);
    return true;
}

void TListaGeoCodes::Sort_By(int criterion)
{
    TGeoCode** begin = store_.Data();
    TGeoCode** end = begin + Count();
    if (criterion == SortName) {
        // Each entry's text is worked out once here instead of inside every comparison.
        std::vector<std::pair<DString, TGeoCode*>> keyed;
        keyed.reserve(Count());
        for (TGeoCode** p = begin; p != end; ++p) {
            DString text;
            (*p)->A_StrCurt(text);
            keyed.emplace_back(text, *p);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& x, const auto& y) { return x.first.Strcmpi(y.first.c_str()) < 0; });
        // The sorted pointers are written back over the same slots; the count does not change.
        for (size_t i = 0; i < keyed.size(); ++i)
            begin[i] = keyed[i].second;
    } else if (criterion == SortDistance) {
        // Unknown distances (negative, or not a number) go last.
        auto key = [](const TGeoCode* g) { return g->distance >= 0 ? g->distance : HUGE_VAL; };
        std::stable_sort(begin, end, [&](const TGeoCode* x, const TGeoCode* y) { return key(x) < key(y); });
    }
}

void TListaGeoCodes::Anyade_Home(TGeoCode& place)
{
    // Copied first: place may be one of the entries that go.
    TGeoCode* home = new TGeoCode(place);
    home->kind = TGeoCode::KindHome;
    RemoveMatching([](const TGeoCode& g) { return g.kind == TGeoCode::KindHome; });
    // If the insert fails the copy is freed, but the old Homes are gone either way.
    if (Insert(home, 0) < 0)
        delete home;
}

// One pass, however many go (a damaged file may hold any number of Homes).
void TListaGeoCodes::RemoveMatching(const std::function<bool(const TGeoCode&)>& goes)
{
    TGeoCode** items = store_.Data();
    const int count = Count();
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        // Matching entries are deleted on the spot; the rest are packed towards the front in their
        // order.
        if (goes(*items[i]))
            delete items[i];
        else
            items[kept++] = items[i];
    }
    // The kept pointers are already in place: the store takes them back as they are.
    store_.Clear();
    for (int i = 0; i < kept; ++i)
        store_.InsertAt(i, items[i]);
}

TGeoCode* TListaGeoCodes::Home() const
{
    for (int i = 0; i < Count(); ++i)
        if (store_.At(i)->kind == TGeoCode::KindHome)
            return store_.At(i);
    return nullptr;
}

void TListaGeoCodes::PushFront(const TGeoCode& place, int maximum)
{
    // Copied first: place may be one of the entries that go.
    TGeoCode* copy = new TGeoCode(place);
    RemoveMatching([copy](const TGeoCode& g) { return g == *copy; });
    if (Insert(copy, 0) < 0)
        delete copy;
    // A negative maximum counts as zero and empties the list. With maximum 20 and 21 entries after
    // the insert, the 21st goes.
    while (Count() > (maximum < 0 ? 0 : maximum))
        RemoveLast();
}

void TListaGeoCodes::FormateaDistancia(int index, DString& out) const
{
    out.Empty();
    if (index < 0 || index >= Count())
        return;
    const TGeoCode& g = *store_.At(index);
    // Straight-line legs show a length too. Only legs without a route, or with a negative or
    // infinite distance, show nothing.
    if (g.legStatus != LegNoRoute && g.distance >= 0 && std::isfinite(g.distance))
        TUnidades::Convierte_a_Longitud_Oportuna(g.distance, 0, out, true, 1, true);
}

void TListaGeoCodes::FormateaTiempo(int index, DString& out) const
{
    out.Empty();
    if (index < 0 || index >= Count())
        return;
    const TGeoCode& g = *store_.At(index);
    if (g.legStatus != LegEstimated || !(g.distance >= 0) || !std::isfinite(g.distance))
        return;
    // Whole minutes, rounded up: a leg of a few metres still takes a minute.
    const double minutes = std::ceil(g.distance / (kEstimateSpeedKmh * 1000 / 60));
    // Held between 1 and 10^9 minutes before the conversion to an integer.
    const long long m = minutes < 1 ? 1 : minutes > 1e9 ? 1000000000LL : (long long)minutes;
    char text[48];
    if (m < 60)
        std::snprintf(text, sizeof text, "%lld min", m);
    else
        std::snprintf(text, sizeof text, "%lld h %02lld min", m / 60, m % 60);
    out = text;
}

void TListaGeoCodes::CopyFrom(const TListaGeoCodes& other)
{
    // Copying from itself returns at once; otherwise RemoveAll would free the entries before they
    // were copied.
    if (&other == this)
        return;
    RemoveAll();
    for (int i = 0; i < other.Count(); ++i) {
        TGeoCode* copy = new TGeoCode(*other.store_.At(i));
        if (Add(copy) < 0)
            delete copy;
    }
}

double GreatCircleMetres(const TPuntoCoord& a, const TPuntoCoord& b)
{
    const double rad = 3.14159265358979323846 / 180;
    const double dLat = (b.latitude - a.latitude) * rad, dLon = (b.longitude - a.longitude) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * rad) * std::cos(b.latitude * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // This is the haversine formula. h is capped at 1 so rounding cannot push asin out of its
    // domain. One degree of latitude gives about 111 195 m.
    return 2 * 6371000.0 * std::asin(std::sqrt(std::min(1.0, h)));
}
