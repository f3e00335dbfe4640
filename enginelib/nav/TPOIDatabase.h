#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "enginelib/nav/TDemoRoute.h"
#include "enginelib/nav/TPrefixIndex.h"

class TDibIG;
class TCategoriaPOI;
class TElementoGPS;
class TGazetteer;

// The points of interest of one source: places with a category, a label and a
// detail, most of them with a position (local metres, as TDemoRoute). Built once
// (AddCategory, Add, then Build), then only read:
// - per category a 2-d tree of the placed points, so the nearest k of a category
//   cost about log n + k, not a look at every point;
// - the distinct labels (by TGazetteer::Key) of all categories and of each, in a
//   prefix index, with the places that share each label;
// - two category trees as library elements: by category folders ("POI
//   categories", a category of kinds holding its kinds) and as layers
//   ("Layers", one per category with places).
class TPOIDatabase {
public:
    using Point = TDemoRoute::Point;
    struct POI {
        int category = 0;  // a category id
        std::string label, detail, heading;  // code page 1252
        bool placed = true;  // false: no position known
        Point at{0, 0};
    };
    // A distinct label of a group (all categories, or one).
    struct Name {
        uint32_t first = 0, count = 0;  // its places: Places(name) in the order added
        int category = 0;               // the category all of them share, else 0
    };
    struct Hit {
        uint32_t poi;
        double distance;  // metres
    };

    // The categories every source may use: id, name, folder ("" at the root)
    // and the category it is a kind of (0: none). A category of kinds holds
    // them in the tree, and a search for it finds the places of every kind.
    struct CategoryInfo {
        int id;
        const char* name;
        const char* folder;
        int parent;
    };
    static const std::vector<CategoryInfo>& KnownCategories();
    static const CategoryInfo* Known(int id);
    // The category's row picture (24 x 24), kept for the run; a grey pin for an
    // unknown id.
    static TDibIG* CategoryIcon(int id);
    // Fuel, parking, parking garage, restaurant, cafe and hotel, in that order.
    static const int kDemoCategories[6];
    static const int kPlaceNames = 6001;
    // Every kind of parking: car parks and parking garages. Its number holds
    // the car parks' 4619, so that pages name it as they name them.
    static const int kAllParking = 46190;

    // The demo region's points of interest ("demo.poi").
    static const TPOIDatabase& Demo();
    // The names of a gazetteer's cities and districts, and more places of the
    // category "Place names" (hills...), as points of interest of that category.
    static std::unique_ptr<TPOIDatabase> PlaceNames(const TGazetteer& g, const std::vector<POI>& more);
    // Those of the demo region with its hill, built on first use.
    static const TPOIDatabase& DemoPlaceNames();

    TPOIDatabase();
    ~TPOIDatabase();
    TPOIDatabase(const TPOIDatabase&) = delete;
    TPOIDatabase& operator=(const TPOIDatabase&) = delete;

    // ---- filling ----
    // A known category (false for an unknown id; a second time changes nothing).
    bool AddCategory(int id);
    // A place of a category added before; -1 (not kept) otherwise.
    int Add(const POI& poi);
    void Build();

    // ---- reading ----
    const std::vector<POI>& POIs() const { return pois_; }
    const std::vector<int>& Categories() const { return categories_; }
    bool HasCategory(int id) const { return CategoryIndex(id) >= 0; }
    // Up to k placed points of a category nearest p, nearest first (equal
    // distances in the order added), into out (emptied first).
    void Nearest(int category, Point p, size_t k, std::vector<Hit>& out) const;
    // The places of a category without a position, in the order added.
    const std::vector<uint32_t>& Unplaced(int category) const;
    // Every place of a category, in the order added.
    const std::vector<uint32_t>& OfCategory(int category) const;

    // The distinct labels whose key starts with prefix (a key), in key order,
    // among the places of a category (0: of all); next gets the bytes that may
    // follow the prefix. Empty for a category this source does not have.
    TPrefixIndex::Range FindNames(int category, std::string_view prefix, std::string* next) const;
    // The label whose key is exactly key; empty when none is.
    TPrefixIndex::Range ExactName(int category, std::string_view key) const;
    const Name& NameAt(uint32_t entry) const { return names_[names_index_.Value(entry)]; }
    std::string_view NameKey(uint32_t entry) const { return names_index_.Key(entry); }
    // The places of a name, in the order added.
    const uint32_t* Places(const Name& n) const { return namePlaces_.data() + n.first; }

    // The category trees (the library's; built by Build).
    TElementoGPS* ProximityRoot() const;
    TElementoGPS* NameRoot() const;

private:
    struct Tree;
    int CategoryIndex(int id) const;
    int GroupOf(int category) const;  // 0 for all, -1 for a category not here

    std::vector<POI> pois_;
    std::vector<int> categories_;
    std::vector<std::vector<uint32_t>> byCategory_, unplaced_;
    std::vector<Tree> trees_;  // per category
    std::vector<Name> names_;
    std::vector<uint32_t> namePlaces_;
    TPrefixIndex names_index_;  // group 0 all, 1 + index per category; values index names_
    std::unique_ptr<TCategoriaPOI> proximityRoot_, nameRoot_;
};
