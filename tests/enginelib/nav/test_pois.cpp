// Points of interest: the category trees, places of a category around a
// reference (nearest first), by id list, by name with the details of a shared
// name, resolving one, and the place names.
#include <cmath>
#include <string>
#include <vector>

#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/Debug.h"
#include "enginelib/nav/TCapaPolilineas.h"
#include "enginelib/nav/TCategoriaPOI.h"
#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TPOIDatabase.h"

#include <gtest/gtest.h>

#include "nav_fixture.h"

namespace {

// Converts map metres to latitude and longitude through TDemoRoute::ToLatLon.
TPuntoCoord At(double x, double y)
{
    double lat, lon;
    TDemoRoute::ToLatLon({x, y}, lat, lon);
    return TPuntoCoord(lat, lon);
}

// A reference of the picked kind at a map point, used as the place to measure distances from.
TGeoCode Reference(double x, double y)
{
    TGeoCode ref;
    ref.kind = TGeoCode::KindPicked;
    ref.coordinates = At(x, y);
    return ref;
}

// Joins labels with "|", so a whole result order can be compared as one string.
std::string Labels(const Vector<TGeoCode>& places)
{
    std::string out;
    for (int i = 0; i < places.Count(); ++i)
        out += std::string(i ? "|" : "") + places[i].label.c_str();
    return out;
}

std::string Labels(const VectorP<TGeoCode>& found)
{
    std::string out;
    for (int i = 0; i < found.Count(); ++i)
        out += std::string(i ? "|" : "") + found[i]->label.c_str();
    return out;
}

// A tree as text: "name" for a folder's children in brackets, "name=id" for a
// category, its kinds after it in brackets.
std::string Shape(const TElementoGPS* e)
{
    // A layer prints as name=L<layerId> and is never descended into, even if it has children.
    if (const TCapaPolilineas* layer = dynamic_cast<const TCapaPolilineas*>(e))
        return std::string(layer->nombre.c_str()) + "=L" + std::to_string(layer->layerId);
    const TCategoriaPOI* node = dynamic_cast<const TCategoriaPOI*>(e);
    // An element that is neither a layer nor a category node shows as "?", so an unexpected type
    // breaks the expected string.
    if (!node)
        return "?";
    std::string out = node->nombre.c_str();
    if (node->categoryId)
        out += "=" + std::to_string(node->categoryId);
    // A node with an id and no children is a leaf. A node with an id and children, like "All
    // parking=46190", lists its kinds in brackets after its id. A folder with id 0 lists its
    // children after its name.
    if (node->categoryId && node->hijos.empty())
        return out;
    out += "[";
    for (size_t i = 0; i < node->hijos.size(); ++i) {
        out += (i ? "," : "") + Shape(node->hijos[i].get());
        // Marks a child whose padre does not point back at this node.
        if (node->hijos[i]->padre != node)
            out += "(orphan)";
    }
    return out + "]";
}

// Modes 20 and 52 return a category tree or a layer list for a source. Source names match
// case-sensitively ("DEMO.POI" fails), and any other mode fails. A null shape leaves the tree
// unchecked.
TEST(POIs, CategoryTreesByModeAndSource)
{
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    const struct {
        int mode;
        const char* source;
        bool ok;
        const char* shape;
    } cases[] = {
        {20, "", true,
         "POI categories[Transport[Fuel=4613,All parking=46190[Parking=4619,Parking garage=4620]],"
         "Food[Restaurant=5001,Cafe=5002],Lodging[Hotel=5003]]"},
        {20, "/routingmap", true, nullptr},  // the same tree
        {20, "demo.poi", true, nullptr},
        {52, "demo.poi", true,
         "Layers[Fuel=L4613,Parking=L4619,Parking garage=L4620,Restaurant=L5001,Cafe=L5002,Hotel=L5003]"},
        {20, "Noms de lieux NMX.vmap", true, "POI categories[Place names=6001]"},
        {52, "Noms de lieux NMX.vmap", true, "Layers[Place names=L6001]"},
        {20, "other.poi", false, nullptr},
        {52, "DEMO.POI", false, nullptr},
        {7, "demo.poi", false, nullptr},
    };
    // The first demo tree of mode 20 is kept, so later mode 20 calls for other names of the same
    // map can be checked against the same pointer.
    const TElementoGPS* demoRoot = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.source);
        VectorP<TElementoGPS> elements(10, 10, false);
        Vector<TGeoCode> places;
        TGeoCode empty;
        DString source(c.source);
        // These modes list categories only: places must stay empty whether the call succeeds or
        // not.
        ASSERT_EQ(c.ok, f.GetProximityPOIS(c.mode, nullptr, 0, empty, source, elements, places));
        EXPECT_EQ(0, places.Count());
        if (!c.ok) {
            EXPECT_EQ(0, elements.Count());
            continue;
        }
        ASSERT_EQ(1, elements.Count());
        if (c.shape)
            EXPECT_EQ(c.shape, Shape(elements[0]));
        // The place-name source has a tree of its own, so it is left out of the same-root check.
        if (c.mode == 20 && std::string(c.source) != "Noms de lieux NMX.vmap") {
            // One tree for the run, whichever name the map is given.
            if (demoRoot)
                EXPECT_EQ(demoRoot, elements[0]);
            demoRoot = elements[0];
        }
    }
    // A vector that would delete the library's tree is refused.
    VectorP<TElementoGPS> owning;
    Vector<TGeoCode> places;
    TGeoCode empty;
    DString source("demo.poi");
    // Unlike the (10, 10, false) vectors above, this one is built with defaults. The test's
    // comment treats that as owning, so the call must fail and add nothing.
    EXPECT_FALSE(f.GetProximityPOIS(20, nullptr, 0, empty, source, owning, places));
    EXPECT_EQ(0, owning.Count());
}

// The element of a demo category tree (mode 20 or 52) with that name.
TElementoGPS* Category(TLumorGPSEngineInterface& f, int mode, const char* name)
{
    // Fetches the tree again on each call, then searches it depth first with an explicit stack and
    // returns the first node of that name. Only TCategoriaPOI nodes are opened, so layers of mode
    // 52 are reached but never opened.
    VectorP<TElementoGPS> elements(10, 10, false);
    Vector<TGeoCode> places;
    TGeoCode empty;
    DString source("demo.poi");
    f.GetProximityPOIS(mode, nullptr, 0, empty, source, elements, places);
    std::vector<TElementoGPS*> todo{elements[0]};
    while (!todo.empty()) {
        TElementoGPS* e = todo.back();
        todo.pop_back();
        if (e->nombre == name)
            return e;
        if (TCategoriaPOI* node = dynamic_cast<TCategoriaPOI*>(e))
            for (auto& child : node->hijos)
                todo.push_back(child.get());
    }
    return nullptr;
}

// Mode 4 with a tree element and reference kind 2 lists places measured from ref. Each case's
// "nearby" caps how many come back. A place without a position comes last with distance -1.
TEST(POIs, NearestFirstAroundAReference)
{
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    const struct {
        int tree;  // 20 or 52
        const char* category;
        double x, y;
        int nearby;  // the most places given
        const char* labels;
        std::vector<double> distances;  // -1: no position
    } cases[] = {
        {20, "Parking", 0, 0, 100, "Central Parking|Central Parking|Station Parking|Central Parking",
         {622.013, 4645.697, 5164.746, 8602.325}},
        {52, "Parking", 0, 0, 100, "Central Parking|Central Parking|Station Parking|Central Parking",
         {622.013, 4645.697, 5164.746, 8602.325}},  // the layer stands for the same category
        {20, "Parking", 4600, 600, 100, "Central Parking|Station Parking|Central Parking|Central Parking",
         {50, 531.601, 4550.044, 6092.618}},
        {20, "Parking", 0, 0, 4, "Central Parking|Central Parking|Station Parking|Central Parking",
         {622.013, 4645.697, 5164.746, 8602.325}},  // exactly as many as there are
        {20, "Parking", 0, 0, 3, "Central Parking|Central Parking|Station Parking", {622.013, 4645.697, 5164.746}},
        // The van has no position: last, without a distance.
        {20, "Cafe", 0, 0, 100, "Elm Cafe|Old Mill Cafe|Quay Cafe|Mobile Coffee Van", {150.333, 842.912, 4941.619, -1}},
        {20, "Cafe", 0, 0, 3, "Elm Cafe|Old Mill Cafe|Quay Cafe", {150.333, 842.912, 4941.619}},
        // A category of kinds: every kind's places, merged by distance.
        {20, "All parking", 0, 0, 100,
         "Central Parking|Market Garage|Central Parking|Harbour Garage|Station Parking|Central Parking",
         {622.013, 660.303, 4645.697, 4740.718, 5164.746, 8602.325}},
        {20, "All parking", 0, 0, 3, "Central Parking|Market Garage|Central Parking", {622.013, 660.303, 4645.697}},
        // A folder: every category under it, merged by distance.
        {20, "Transport", 1300, 600, 100,
         "Fuel Stop North|Central Parking|Market Garage|Motorway Fuel|Central Parking|Harbour Garage|Station Parking|"
         "Central Parking",
         {64.031, 1250.160, 1281.405, 1760.284, 3300.379, 3400.059, 3812.952, 7990.620}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " at " + std::to_string(c.x) + "," + std::to_string(c.y) + " max " +
                     std::to_string(c.nearby));
        // The cap is read at search time, so setting it before each case is enough; with 4 Parking
        // places, caps of 100 and 4 both give all four.
        f.nearbyPOIs = c.nearby;
        TElementoGPS* category = Category(f, c.tree, c.category);
        ASSERT_NE(nullptr, category);
        TGeoCode ref = Reference(c.x, c.y);
        DString source("demo.poi");
        VectorP<TElementoGPS> elements(10, 10, false);
        Vector<TGeoCode> places;
        // A category of kinds or a folder merges its categories' places by distance. From (1300,
        // 600), Transport interleaves fuel and parking, with 64.031 first.
        ASSERT_TRUE(f.GetProximityPOIS(4, category, 2, ref, source, elements, places));
        EXPECT_EQ(c.labels, Labels(places));
        ASSERT_EQ((int)c.distances.size(), places.Count());
        for (int i = 0; i < places.Count(); ++i) {
            EXPECT_NEAR(c.distances[i], places[i].distance, 0.01) << i;
            EXPECT_EQ(TGeoCode::KindPOI, places[i].kind);
            // A distance of -1 comes exactly with empty coordinates, as for the coffee van.
            EXPECT_EQ(places[i].distance >= 0, places[i].coordinates.Rellenado());
            EXPECT_STREQ("demo.poi", places[i].sourceName.c_str());
        }
    }
}

// Without a reference position, mode 4 still succeeds but gives the places in their own order,
// each with distance -1.
TEST(POIs, WithoutAReferencePosition)
{
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    navtest::Start(f);
    DString source("");
    VectorP<TElementoGPS> elements(10, 10, false);
    Vector<TGeoCode> places;
    TGeoCode none;
    // Before the first fix the current position is unknown: the places in their
    // own order, without distances.
    enginelib::Debug::At(0);
    // The id overload: 4619 is searched directly, without looking up a tree element.
    ASSERT_TRUE(f.GetProximityPOIS(4, 4619, 0, none, source, elements, places));
    EXPECT_EQ("Central Parking|Central Parking|Central Parking|Station Parking", Labels(places));
    for (int i = 0; i < places.Count(); ++i)
        EXPECT_EQ(-1, places[i].distance);
    // With a fix, reference kind 0 means the car's position (Main Street 10).
    enginelib::Debug::At(9);
    TGeoCode here;
    // Asserts that, with a fix, a current position can be geocoded before it is used as the
    // reference.
    ASSERT_TRUE(f.GetGeocode(here, 0));
    ASSERT_TRUE(f.GetProximityPOIS(4, 4619, 0, none, source, elements, places));
    ASSERT_EQ(4, places.Count());
    EXPECT_NEAR(622.013, places[0].distance, 0.5);
    // Another reference kind without a position has none to measure from.
    ASSERT_TRUE(f.GetProximityPOIS(4, 4619, 2, none, source, elements, places));
    EXPECT_EQ(-1, places[0].distance);
}

// Each id is searched alone and its places appended, so the id list sets the order between groups
// while each group is nearest first. The id of a category of kinds, 46190, merges both parking
// kinds in one list.
TEST(POIs, ByIdListInTheCallersOrder)
{
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    // As the page searches "4619,4620" and "4620,4619": each id in turn, appended.
    const struct {
        const char* ids;
        const char* labels;
    } cases[] = {
        {"4619,4620", "Central Parking|Central Parking|Station Parking|Central Parking|Market Garage|Harbour Garage"},
        {"4620,4619", "Market Garage|Harbour Garage|Central Parking|Central Parking|Station Parking|Central Parking"},
        // The id of a category of kinds: every kind's places in one list, nearest first.
        {"46190", "Central Parking|Market Garage|Central Parking|Harbour Garage|Station Parking|Central Parking"},
        {"4613", "Fuel Stop North|Motorway Fuel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids);
        Vector<DString> ids;
        // Splits the list on commas; each word is read back as a number by atoi.
        DString(c.ids).Separa_En_Palabras(",", ids);
        Vector<TGeoCode> results;
        TGeoCode ref = Reference(0, 0);
        DString source("");
        for (int i = 0; i < ids.Count(); ++i) {
            VectorP<TElementoGPS> elements(10, 10, false);
            Vector<TGeoCode> found;
            ASSERT_TRUE(f.GetProximityPOIS(4, ids[i].atoi(), 1, ref, source, elements, found));
            for (int k = 0; k < found.Count(); ++k)
                results.Add(found[k]);
        }
        EXPECT_EQ(c.labels, Labels(results));
    }
}

// Every refused search must return false and empty places, even when places held a result
// beforehand.
TEST(POIs, RefusedSearchesGiveNoPlaces)
{
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    TGeoCode ref = Reference(0, 0);
    TElementoGPS unrelated("not a category");
    // A folder with id 0 and no children, so it names no category at all.
    TCategoriaPOI emptyFolder("Empty", 0);
    const struct {
        const char* what;
        int mode;
        TElementoGPS* category;
        int id;  // used when category is null and id is not 0
        const char* source;
    } cases[] = {
        {"no category yet", 4, nullptr, 0, "demo.poi"},
        {"an element of no category tree", 4, &unrelated, 0, "demo.poi"},
        {"a folder with no category", 4, &emptyFolder, 0, "demo.poi"},
        {"an unknown id", 4, nullptr, 9999, "demo.poi"},
        {"a category the source has not", 4, nullptr, 4619, "Noms de lieux NMX.vmap"},
        {"an unknown source", 4, nullptr, 4619, "other.map"},
        {"another mode by id", 20, nullptr, 4619, "demo.poi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DString source(c.source);
        VectorP<TElementoGPS> elements(10, 10, false);
        Vector<TGeoCode> places;
        // A leftover record, so the test proves a refused call clears places rather than leaving
        // them alone.
        places.Add(TGeoCode());  // what a previous search left
        // The element overload runs when a category element is given or the id is 0; otherwise the
        // id overload runs.
        const bool ok = c.category || !c.id ? f.GetProximityPOIS(c.mode, c.category, 0, ref, source, elements, places)
                                            : f.GetProximityPOIS(c.mode, c.id, 0, ref, source, elements, places);
        EXPECT_FALSE(ok);
        EXPECT_EQ(0, places.Count());
    }
}

// Mode 0 searches names by prefix. The return is the number of distinct names matching, found
// holds up to max of them, and matchCount counts each name's places. valid gets the letters that
// can follow the prefix, with "_" standing for a space. From "M", Market leads to "A" and Mobile
// and Motorway to "O", giving "AO". With max 0 the total and letters are still given, but nothing
// is listed.
TEST(POIs, ByNameWithMatchCounts)
{
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    const struct {
        const char* label;
        int category;
        const char* source;
        int max;
        int total;
        const char* labels;
        const char* counts;  // matchCount per record
        const char* valid;
    } cases[] = {
        {"Central Parking", 0, "demo.poi", 10, 1, "Central Parking", "3", ""},
        {"CENTRAL", 0, "demo.poi", 10, 1, "Central Parking", "3", "_"},  // a space comes next
        {"central_p", 0, "", 10, 1, "Central Parking", "3", "A"},         // "_" types a space
        {"C", 4619, "/routingmap", 10, 1, "Central Parking", "3", "E"},
        {"M", 0, "demo.poi", 10, 3, "Market Garage|Mobile Coffee Van|Motorway Fuel", "111", "AO"},
        {"MO", 0, "demo.poi", 10, 2, "Mobile Coffee Van|Motorway Fuel", "11", "BT"},
        {"\xE9lm", 0, "demo.poi", 10, 1, "Elm Cafe", "1", "_"},  // accents aside
        {"", 5002, "demo.poi", 10, 4, "Elm Cafe|Mobile Coffee Van|Old Mill Cafe|Quay Cafe", "1111", "EMOQ"},
        {"", 0, "demo.poi", 3, 16, "...|Central Parking|Elm Cafe", "131", ".CEFGHLMOQRST"},
        {"", 0, "demo.poi", 0, 16, "", "", ".CEFGHLMOQRST"},
        {"X", 0, "demo.poi", 10, 0, "", "", ""},
        {"C", 4613, "demo.poi", 10, 0, "", "", ""},  // not in that layer
        {"C", 9999, "demo.poi", 10, 0, "", "", ""},
        {"C", 0, "other.poi", 10, 0, "", "", ""},
        {"SPRING", 0, "Noms de lieux NMX.vmap", 10, 2, "Springfield|Springvale", "11", "FV"},
        {"COBBLE", 0, "Noms de lieux NMX.vmap", 10, 1, "Cobble Hill", "1", "_"},
        {"R", 6001, "Noms de lieux NMX.vmap", 10, 1, "Riverside", "1", "I"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " in " + std::to_string(c.category) + " of " + c.source);
        TGeoCode query;
        query.label = c.label;
        query.categoryId = c.category;
        query.sourceName = c.source;
        VectorP<TGeoCode> found;
        // Starts as "stale", so each case proves the letters are overwritten, emptied when nothing
        // matches.
        DString valid("stale");
        EXPECT_EQ(c.total, f.Geocode_a_Coords(query, found, 0, c.max, valid));
        EXPECT_EQ(c.labels, Labels(found));
        std::string counts;
        for (int i = 0; i < found.Count(); ++i)
            counts += std::to_string(found[i]->matchCount);
        EXPECT_EQ(c.counts, counts);
        EXPECT_STREQ(c.valid, valid.c_str());
    }
}

// A name shared by several places comes back as one record. Asking again with that record and a
// window lists its places one by one.
TEST(POIs, ANameRecordAndItsDetails)
{
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    TGeoCode query;
    query.label = "Central Parking";
    query.sourceName = "demo.poi";
    VectorP<TGeoCode> found;
    DString valid;
    ASSERT_EQ(1, f.Geocode_a_Coords(query, found, 0, 10, valid));
    // A shared name carries none of its places' own data.
    TGeoCode name(*found[0]);
    EXPECT_EQ(3, name.matchCount);
    // All three places share 4619, so the record keeps it; the name test in test_poi_database
    // expects 0 when the places' categories differ.
    EXPECT_EQ(4619, name.categoryId);  // all three are car parks
    EXPECT_FALSE(name.coordinates.Rellenado());
    EXPECT_STREQ("", name.detail.c_str());

    // A unique name is the place itself.
    query.label = "Grand";
    ASSERT_EQ(1, f.Geocode_a_Coords(query, found, 0, 10, valid));
    EXPECT_EQ(1, found[0]->matchCount);
    EXPECT_STREQ("4 stars", found[0]->detail.c_str());
    EXPECT_TRUE(found[0]->coordinates == At(-120, 300));

    // Its details: every place of the name, in its window, without distances.
    const struct {
        int first, last, max;
        const char* details;
    } windows[] = {
        {0, 2147483647, 13, "Level 0\x96" "3||Tel. 555-0103"},
        {1, 2147483647, 13, "|Tel. 555-0103"},
        {1, 1, 13, ""},  // the second only: no detail
        {2, 2, 13, "Tel. 555-0103"},
        {3, 2147483647, 13, "(none)"},
        {0, 2147483647, 2, "Level 0\x96" "3|"},  // no more than asked
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.first) + ".." + std::to_string(w.last));
        TGeoCode details(name);
        details.rangeFirst = w.first, details.rangeLast = w.last;
        ASSERT_EQ(3, f.Geocode_a_Coords(details, found, 0, w.max, valid));
        std::string text;
        for (int i = 0; i < found.Count(); ++i) {
            text += std::string(i ? "|" : "") + found[i]->detail.c_str();
            EXPECT_STREQ("Central Parking", found[i]->label.c_str());
            EXPECT_TRUE(found[i]->coordinates.Rellenado());
            EXPECT_EQ(-1, found[i]->distance);
            EXPECT_EQ(1, found[i]->matchCount);
        }
        EXPECT_EQ(w.details, found.Count() ? text : std::string("(none)"));
    }
    // A plain copy of the name record, without a window set here; its first place carries the
    // "Open 24 h" heading.
    TGeoCode first(name);
    ASSERT_EQ(3, f.Geocode_a_Coords(first, found, 0, 13, valid));
    EXPECT_STREQ("Open 24 h", found[0]->heading.c_str());
}

// Mode 1 resolves a record: without a position it gives the name's first place, and with one the
// place nearest it. Mode 9 orders the places by a reference and gives distances. It matches whole
// labels only ("Grand" finds nothing), and mode 3 is refused.
TEST(POIs, ResolveAndFindByLabelNearAReference)
{
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    const struct {
        int mode;
        const char* label;
        bool placed;
        double x, y;  // the record's position (for mode 9, the reference's)
        int total;
        const char* firstDetail;
        double distance;  // of the first found
    } cases[] = {
        {1, "Central Parking", false, 0, 0, 3, "Level 0\x96" "3", -1},     // no position: the first
        {1, "Central Parking", true, 4600, 650, 3, "", -1},                // its own position: itself
        {1, "central parking", true, 7000, -4990, 3, "Tel. 555-0103", -1},  // nearest to it
        {9, "Central Parking", true, 0, 0, 3, "Level 0\x96" "3", 622.013},  // nearest the reference
        {9, "Central Parking", true, 6000, -4000, 3, "Tel. 555-0103", 1414.214},
        {9, "Grand Hotel", true, 5000, 600, 1, "4 stars", 5128.782},       // always found by its label
        {9, "Mobile Coffee Van", true, 0, 0, 1, "Changes place daily", -1},  // found, no distance
        {9, "Grand", true, 0, 0, 0, nullptr, 0},                          // a label, not a prefix
        {1, "Nowhere Inn", false, 0, 0, 0, nullptr, 0},
        {3, "Central Parking", false, 0, 0, 0, nullptr, 0},               // not a form of ours
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.label + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        TGeoCode query;
        query.kind = TGeoCode::KindPOI;
        query.label = c.label;
        query.sourceName = "demo.poi";
        query.matchCount = 1;
        // Unplaced queries keep empty coordinates, so mode 1 cannot measure and gives the first
        // place.
        if (c.placed)
            query.coordinates = At(c.x, c.y);
        VectorP<TGeoCode> found;
        DString scratch;
        ASSERT_EQ(c.total, f.Geocode_a_Coords(query, found, c.mode, 10, scratch));
        if (!c.total) {
            EXPECT_EQ(0, found.Count());
            continue;
        }
        ASSERT_EQ(c.total, found.Count());
        EXPECT_STREQ(c.firstDetail, found[0]->detail.c_str());
        EXPECT_NEAR(c.distance, found[0]->distance, 0.01);
        // Places without a position are skipped by the order check, because their -1 would break
        // it.
        for (int i = 1; i < found.Count(); ++i)  // nearest first, those without a position last
            if (found[i]->distance >= 0)
                EXPECT_LE(found[i - 1]->distance, found[i]->distance);
    }
}

// The detail page asks for a place found around a reference with the
// reference's position in place of the place's own (mode 9): it still gets that
// place, not the nearest one of the same name.
TEST(POIs, TheDetailPageGetsThePlaceTheListShowed)
{
    // From each of three references, every row the list showed must be found again by mode 9 with
    // the reference's coordinates, giving that same place and its distance.
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    for (const auto& at : {std::make_pair(0.0, 0.0), std::make_pair(4600.0, 600.0), std::make_pair(6500.0, -4500.0)}) {
        const TGeoCode ref = Reference(at.first, at.second);
        TGeoCode r(ref);
        DString source("demo.poi");
        VectorP<TElementoGPS> elements(10, 10, false);
        Vector<TGeoCode> places;
        ASSERT_TRUE(f.GetProximityPOIS(4, 4619, 2, r, source, elements, places));
        ASSERT_EQ(4, places.Count());
        for (int i = 0; i < places.Count(); ++i) {
            SCOPED_TRACE(std::to_string(at.first) + "," + std::to_string(at.second) + " row " + std::to_string(i));
            TGeoCode place(places[i]);
            // The reference's position replaces the row's own, as the detail page sends it.
            place.coordinates = ref.coordinates;
            VectorP<TGeoCode> found;
            DString scratch;
            ASSERT_GT(f.Geocode_a_Coords(place, found, 9, 10, scratch), 0);
            // Coordinates must match the listed place's, so the nearest other place of the same
            // name would fail here.
            EXPECT_TRUE(found[0]->coordinates == places[i].coordinates);
            EXPECT_NEAR(places[i].distance, found[0]->distance, 1e-6);
        }
    }
}

// Place names hold towns, districts and a hill. A district is measured from the middle of its
// streets, not from its town's centre.
TEST(POIs, PlaceNamesAreTownsDistrictsAndHills)
{
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    DString source("Noms de lieux NMX.vmap");
    TGeoCode ref = Reference(0, 0);
    VectorP<TElementoGPS> elements(10, 10, false);
    Vector<TGeoCode> places;
    // A cap of 4 keeps the four nearest place names.
    f.nearbyPOIs = 4;
    ASSERT_TRUE(f.GetProximityPOIS(4, TPOIDatabase::kPlaceNames, 2, ref, source, elements, places));
    // Springfield's centre, its districts where their streets lie, then the hill.
    EXPECT_EQ("Old Town|Springfield|Riverside|Cobble Hill", Labels(places));
    EXPECT_STREQ("Springfield", places[0].detail.c_str());
    // Riverside's one street, Oak Road, has its middle at (850, 600).
    EXPECT_NEAR(std::hypot(850, 600), places[2].distance, 0.01);
    TGeoCode query;
    query.label = "";
    query.sourceName = source;
    VectorP<TGeoCode> found;
    DString valid;
    // 15 towns, 2 districts and the hill.
    EXPECT_EQ(18, f.Geocode_a_Coords(query, found, 0, 100, valid));
    query.label = "\xC9LAN";
    // An upper-case query finds the mixed-case label, which must sit at map point (6000, 12000).
    ASSERT_EQ(1, f.Geocode_a_Coords(query, found, 0, 10, valid));
    EXPECT_STREQ("\xC9lan", found[0]->label.c_str());
    EXPECT_TRUE(found[0]->coordinates == At(6000, 12000));
}

// GetSimbolo always gives a 24 by 24 image. The text is the category's name, or empty for no
// category, an address or an unknown id.
TEST(POIs, RowSymbolsAreTheCategorysIconAndName)
{
    const struct {
        int kind, category;
        const char* text;
    } cases[] = {
        {TGeoCode::KindPOI, 4619, "Parking"},
        {TGeoCode::KindPOI, 4620, "Parking garage"},
        {TGeoCode::KindPOI, 6001, "Place names"},
        {TGeoCode::KindPOI, 0, ""},  // a name shared across categories
        {TGeoCode::KindAddress, 0, ""},
        {TGeoCode::KindPOI, 777, ""},
    };
    std::vector<TDibIG*> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        TGeoCode place;
        place.kind = c.kind;
        place.categoryId = c.category;
        TDibIG* image = nullptr;
        DString text("stale");
        ASSERT_TRUE(place.GetSimbolo(image, text));
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(24, image->Width());
        EXPECT_EQ(24, image->Height());
        EXPECT_STREQ(c.text, text.c_str());
        // A known category gets its own image, distinct from the others, and the same pointer
        // CategoryIcon keeps. Anything else gets the image CalculaSimbolo gives.
        if (c.category && TPOIDatabase::Known(c.category)) {
            for (TDibIG* other : seen)
                EXPECT_NE(other, image);  // each category its own
            EXPECT_EQ(image, TPOIDatabase::CategoryIcon(c.category));  // kept, not redrawn
            seen.push_back(image);
        } else {
            EXPECT_EQ(place.CalculaSimbolo(), image);
        }
    }
}

} // namespace
