// The facade's points of interest: category trees, places around a reference,
// and the name search with its details (TPOIDatabase).
#include <algorithm>
#include <cmath>
#include <vector>

#include "enginelib/nav/GeocodeText.h"
#include "enginelib/nav/TCapaPolilineas.h"
#include "enginelib/nav/TCategoriaPOI.h"
#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TPOIDatabase.h"

namespace {

using geocodetext::Coord;
using geocodetext::KeyOf;
using geocodetext::NextChars;
using geocodetext::Text;
using Hit = TPOIDatabase::Hit;

// Builds the result record for the database's POI at index i. Coordinates are copied only when the
// POI is placed, so an unplaced one keeps a default TPuntoCoord. matchCount 1 marks a single
// place. The distance is passed through unchanged; callers pass -1 when none was measured.
TGeoCode Record(const TPOIDatabase& db, uint32_t i, const DString& source, double distance)
{
    const TPOIDatabase::POI& p = db.POIs()[i];
    TGeoCode g;
    g.kind = TGeoCode::KindPOI;
    g.label = Text(p.label);
    g.detail = Text(p.detail);
    g.heading = Text(p.heading);
    g.categoryId = p.category;
    g.sourceName = source;
    g.matchCount = 1;
    g.distance = distance;
    if (p.placed)
        g.coordinates = Coord(p.at);
    return g;
}

// The categories an element of a category tree stands for, in tree order.
void CategoriesUnder(const TElementoGPS* e, std::vector<int>& ids, int depth = 0)
{
    // A polyline layer counts as one category, its layerId, and is not walked further. A category
    // node adds its own id when nonzero and then its children depth-first, so a node's id always
    // precedes its descendants' ids. Any other element type adds nothing.
    if (const TCapaPolilineas* layer = dynamic_cast<const TCapaPolilineas*>(e)) {
        ids.push_back(layer->layerId);
    } else if (const TCategoriaPOI* node = dynamic_cast<const TCategoriaPOI*>(e)) {
        if (node->categoryId != 0)
            ids.push_back(node->categoryId);
        if (depth < 16)  // the library's trees are two levels deep
            for (const auto& child : node->hijos)
                CategoriesUnder(child.get(), ids, depth + 1);
    }
}

// The node of a category tree that stands for an id, null when none does.
TCategoriaPOI* NodeOf(TElementoGPS* e, int id, int depth = 0)
{
    // Only category nodes are searched, so a layer or any other element yields null, even at the
    // root. The walk is depth-first and returns the first node whose id matches.
    TCategoriaPOI* node = dynamic_cast<TCategoriaPOI*>(e);
    if (!node)
        return nullptr;
    if (node->categoryId == id)
        return node;
    if (depth < 16)  // as CategoriesUnder
        for (const auto& child : node->hijos)
            if (TCategoriaPOI* found = NodeOf(child.get(), id, depth + 1))
                return found;
    return nullptr;
}

// Orders hits by distance, breaking ties by POI index so that sorting gives the same order on
// every run.
bool Closer(const Hit& a, const Hit& b) { return a.distance < b.distance || (a.distance == b.distance && a.poi < b.poi); }

} // namespace

// An empty name, "/routingmap" and "demo.poi" all give the POI database, or the built-in demo one
// when none is loaded. The place-name file gives its database; without one, the demo place names
// are used only when there is also no gazetteer, so a gazetteer alone yields null. Any other name
// yields null.
const TPOIDatabase* TLumorGPSEngineInterface::POIsOf(const DString& source) const
{
    if (source.IsEmpty() || source == "/routingmap" || source == "demo.poi")
        return poiDatabase ? poiDatabase : &TPOIDatabase::Demo();
    if (source == "Noms de lieux NMX.vmap")
        return placeNameDatabase ? placeNameDatabase : gazetteer ? nullptr : &TPOIDatabase::DemoPlaceNames();
    return nullptr;
}

bool TLumorGPSEngineInterface::GetProximityPOIS(int mode, TElementoGPS* category, int refFlag, TGeoCode& reference,
                                                DString& source, VectorP<TElementoGPS>& elements,
                                                Vector<TGeoCode>& places)
{
    // Cleared first, so every false return leaves places empty.
    places.RemoveAll();
    const TPOIDatabase* db = POIsOf(source);
    if (!db)
        return false;
    // Modes 20 and 52 return the root of the proximity tree or the name tree instead of places.
    // The root belongs to the database, so a vector that would own it is refused.
    if (mode == 20 || mode == 52) {
        if (elements.IsOwning()) {
            Log("GetProximityPOIS: the category tree is the library's; a vector that owns its items cannot take it",
                true);
            return false;
        }
        elements.RemoveAll();
        elements.Add(mode == 20 ? db->ProximityRoot() : db->NameRoot());
        return true;
    }
    // Only mode 4 searches for places, and it needs a category.
    if (mode != 4 || !category)
        return false;
    std::vector<int> ids;
    CategoriesUnder(category, ids);
    // Drops ids the database has no category for; when none are left, the call fails.
    ids.erase(std::remove_if(ids.begin(), ids.end(), [db](int id) { return !db->HasCategory(id); }), ids.end());
    if (ids.empty())
        return false;

    TPuntoCoord at = reference.coordinates;
    TGeoCode here;
    // With no position on the reference and refFlag 0, the current geocode supplies one. If
    // GetGeocode fails, the search goes on without a position.
    if (!at.Rellenado() && refFlag == 0 && GetGeocode(here, 0))
        at = here.coordinates;
    // The cap on results. A nearbyPOIs of zero or less gives 0, so no places are returned although
    // the call still returns true.
    const size_t most = nearbyPOIs > 0 ? (size_t)nearbyPOIs : 0;
    std::vector<Hit> hits, some;
    // With a position, each category contributes its nearest POIs, up to the cap. Several
    // categories are merged, sorted by Closer and cut to the cap: two categories with 10 hits each
    // and a cap of 10 keep the closest 10 of the 20.
    if (at.Rellenado()) {
        const TDemoRoute::Point p = TDemoRoute::FromLatLon(at.latitude, at.longitude);
        for (int id : ids) {
            db->Nearest(id, p, most, some);
            hits.insert(hits.end(), some.begin(), some.end());
        }
        if (ids.size() > 1) {
            std::sort(hits.begin(), hits.end(), Closer);
            hits.resize(std::min(hits.size(), most));
        }
    }
    // Any room left is filled with hits of distance -1. With a position these are each category's
    // unplaced POIs; without one, every POI of the category is taken in database order.
    for (int id : ids)
        for (uint32_t i : at.Rellenado() ? db->Unplaced(id) : db->OfCategory(id))
            if (hits.size() < most)
                hits.push_back({i, -1});
    for (const Hit& h : hits)
        places.Add(Record(*db, h.poi, source, h.distance));
    return true;
}

bool TLumorGPSEngineInterface::GetProximityPOIS(int mode, int categoryId, int refFlag, TGeoCode& reference,
                                                DString& source, VectorP<TElementoGPS>& elements,
                                                Vector<TGeoCode>& places)
{
    // Only mode 4 is served by id. The trees of modes 20 and 52 come from the element overload.
    if (mode != 4) {
        places.RemoveAll();
        return false;
    }
    // An id stands for what its category holds in the source's tree: a
    // category of kinds for the places of every kind.
    const TPOIDatabase* db = POIsOf(source);
    // When the id names a node of the source's proximity tree, that node's whole subtree is
    // searched. When db is null, the search is skipped and the second call fails because POIsOf
    // returns null.
    if (TCategoriaPOI* node = db && categoryId ? NodeOf(db->ProximityRoot(), categoryId) : nullptr)
        return GetProximityPOIS(mode, node, refFlag, reference, source, elements, places);
    // Otherwise a temporary node holding just the id is searched, so only that one category
    // counts. Id 0 passes null, and the call returns false.
    TCategoriaPOI category("", categoryId);
    return GetProximityPOIS(mode, categoryId ? &category : nullptr, refFlag, reference, source, elements, places);
}

int TLumorGPSEngineInterface::GeocodePOIs(const TGeoCode& query, VectorP<TGeoCode>& found, int mode, int maxResults,
                                          DString& validChars) const
{
    // Both outputs are cleared before any early return.
    found.RemoveAll();
    validChars = "";
    const TPOIDatabase* db = POIsOf(query.sourceName);
    if (!db)
        return 0;
    // A maxResults of zero or less adds no records, yet the return value still counts the matches.
    const size_t room = maxResults > 0 ? (size_t)maxResults : 0;
    const std::string key = KeyOf(query.label);

    // The places of one label: its details, or the one a record stands for.
    if (mode == 1 || mode == 9 || (mode == 0 && query.matchCount > 0)) {
        const TPrefixIndex::Range r = db->ExactName(query.categoryId, key);
        if (r.Empty())
            return 0;
        const TPOIDatabase::Name& name = db->NameAt(r.lo);
        const uint32_t* places = db->Places(name);
        std::vector<Hit> hits;
        hits.reserve(name.count);
        for (uint32_t i = 0; i < name.count; ++i)
            hits.push_back({places[i], -1});
        // In mode 0 the range from rangeFirst to rangeLast is inclusive and clamped to the places.
        // For example, 2..4 over 10 places gives indexes 2, 3 and 4. A negative rangeLast, or a
        // start past the end, adds nothing.
        size_t from = 0, to = hits.size();
        if (mode == 0) {
            from = (size_t)std::max(0, query.rangeFirst);
            to = query.rangeLast < 0 ? 0 : std::min(to, (size_t)query.rangeLast + 1);
        } else if (query.coordinates.Rellenado()) {
            const TDemoRoute::Point p = TDemoRoute::FromLatLon(query.coordinates.latitude, query.coordinates.longitude);
            for (Hit& h : hits) {
                const TPOIDatabase::POI& poi = db->POIs()[h.poi];
                const double dx = poi.at.x - p.x, dy = poi.at.y - p.y;
                if (poi.placed)
                    h.distance = std::sqrt(dx * dx + dy * dy);  // as Nearest measures
            }
            // Placed ones nearest first, then those without a position. A record
            // found around a reference is asked for with the reference's position
            // in place of its own, but it keeps its distance from there: the place
            // at that distance is the one it stands for, whichever is nearest.
            const double kept = mode == 9 && query.distance >= 0 && std::isfinite(query.distance) ? query.distance : 0;
            // With a kept distance, hits are ordered by how close their distance comes to it. With
            // kept 120, places at 100 and 130 sort 130 first, since it is off by 10 rather than
            // 20. Otherwise plain distance is used.
            auto key = [kept](const Hit& h) { return kept > 0 ? std::fabs(h.distance - kept) : h.distance; };
            // A placed hit precedes an unplaced one, and an unplaced hit never precedes anything,
            // so stable_sort keeps the unplaced hits in database order.
            std::stable_sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) {
                return a.distance >= 0 &&
                       (b.distance < 0 || key(a) < key(b) || (key(a) == key(b) && Closer(a, b)));
            });
        }
        // Only mode 9 reports distances; other modes give -1. The return value is the name's total
        // number of places, not the number of records added.
        for (size_t i = from; i < to && (size_t)found.Count() < room; ++i)
            found.Add(new TGeoCode(Record(*db, hits[i].poi, query.sourceName, mode == 9 ? hits[i].distance : -1)));
        return (int)name.count;
    }
    // Apart from the exact-name cases, only mode 0 searches here.
    if (mode != 0)
        return 0;

    std::string next;
    // Prefix search within the category. FindNames fills next, from which NextChars derives
    // validChars.
    const TPrefixIndex::Range r = db->FindNames(query.categoryId, key, &next);
    for (uint32_t e = r.lo; e < r.hi && (size_t)found.Count() < room; ++e) {
        const TPOIDatabase::Name& name = db->NameAt(e);
        // The name's first place supplies the record.
        const uint32_t first = db->Places(name)[0];
        TGeoCode* record = new TGeoCode(Record(*db, first, query.sourceName, -1));
        if (name.count > 1) {
            // A name of several places: none of their own data.
            record->detail = "", record->heading = "";
            record->coordinates = TPuntoCoord();
            // The name's category and place count are set so that this record, passed back in mode
            // 0, takes the exact-name branch and can page through its places with rangeFirst and
            // rangeLast.
            record->categoryId = name.category;
            record->matchCount = (int)name.count;
        }
        found.Add(record);
    }
    // validChars is set only when some name matched.
    if (!r.Empty())
        validChars = NextChars(next);
    // Counts every matching name, which may be more than the records added.
    return (int)r.Count();
}
