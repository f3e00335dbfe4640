/*
 * Holds points of interest per category and answers nearest-point and name-prefix queries over
 * them. Add keeps only places of categories registered with AddCategory. Build then sorts each
 * category's placed points into a Tree, collects distinct label keys per group into names_ and
 * namePlaces_ behind names_index_, and makes the two category trees of library elements. Nearest
 * walks one category's Tree with a Search that keeps the k best in a heap, and the name queries
 * map a category to its group and ask names_index_. Demo, PlaceNames and DemoPlaceNames fill and
 * build whole databases; the two demo ones are made once and kept.
 */
#include "enginelib/nav/TPOIDatabase.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>

#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/CairoSurface.h"
#include "enginelib/nav/TCapaPolilineas.h"
#include "enginelib/nav/TCategoriaPOI.h"
#include "enginelib/nav/TGazetteer.h"

// A 2-d tree kept in one array: the middle item of a range splits it on x or y
// (by depth), the items before it lie on its lower side.
struct TPOIDatabase::Tree {
    // One placed point: its position, copied from the POI, and its index in pois_.
    struct Item {
        double x, y;
        uint32_t poi;
    };
    std::vector<Item> items;

    // Must run after all items are pushed; Visit relies on the order it leaves.
    void Build() { Split(0, items.size(), 0); }
    void Split(size_t lo, size_t hi, int axis)
    {
        // Ranges of zero or one item are already in tree order.
        if (hi - lo < 2)
            return;
        const size_t mid = lo + (hi - lo) / 2;
        // nth_element puts the median on this axis at mid, with nothing greater before it and
        // nothing smaller after it; e.g. x values 5,1,9,3 in [0,4) put 5 at mid=2, with 1 and 3
        // before it and 9 after it.
        std::nth_element(items.begin() + lo, items.begin() + mid, items.begin() + hi,
                         [axis](const Item& a, const Item& b) { return axis ? a.y < b.y : a.x < b.x; });
        // Children alternate axes (x at depth 0, y at depth 1 and so on), so Visit must start at
        // axis 0 to match.
        Split(lo, mid, !axis);
        Split(mid + 1, hi, !axis);
    }

    // The k best so far as a max-heap on (squared distance, poi): the worst on top.
    struct Search {
        double x, y;
        size_t k;
        std::vector<Hit>& heap;
        // Strict order by squared distance, then by index in pois_, so that among equal distances
        // the place added first ranks as nearer.
        static bool Before(const Hit& a, const Hit& b)
        {
            return a.distance < b.distance || (a.distance == b.distance && a.poi < b.poi);
        }
        // Until k hits are kept, every offered item is taken.
        bool Full() const { return heap.size() >= k; }
        void Offer(const Item& it)
        {
            const double dx = it.x - x, dy = it.y - y;
            // Squared distance, which saves a square root per point; Nearest takes the roots at
            // the end.
            const Hit h{it.poi, dx * dx + dy * dy};
            if (!Full()) {
                heap.push_back(h);
                std::push_heap(heap.begin(), heap.end(), Before);
            } else if (Before(h, heap.front())) {
                std::pop_heap(heap.begin(), heap.end(), Before);
                heap.back() = h;
                std::push_heap(heap.begin(), heap.end(), Before);
            }
        }
    };
    void Visit(Search& s, size_t lo, size_t hi, int axis) const
    {
        // The loop follows the far side in place of a second recursive call; an empty range ends
        // it.
        while (hi > lo) {
            const size_t mid = lo + (hi - lo) / 2;
            const Item& it = items[mid];
            s.Offer(it);
            // diff is the signed gap from the split item to the query on this depth's axis.
            const double diff = axis ? s.y - it.y : s.x - it.x;
            size_t nearLo = lo, nearHi = mid, farLo = mid + 1, farHi = hi;
            // diff >= 0 means the query is not below the split value, so the items after mid are
            // searched first; with diff 0 the far side is never pruned, because 0 is greater than
            // no kept distance.
            if (diff >= 0)
                std::swap(nearLo, farLo), std::swap(nearHi, farHi);
            // The near side goes first, so the heap fills with close points and the far side is
            // pruned more often.
            Visit(s, nearLo, nearHi, !axis);
            // The far side only while a point there could be as near as the worst kept
            // (equal distances too: the earlier place wins a tie).
            if (s.Full() && diff * diff > s.heap.front().distance)
                return;
            // Continue with the far range, one level deeper.
            lo = farLo, hi = farHi, axis = !axis;
        }
    }
};

namespace {

// Lookup table for Known and the category trees; a parent id must itself be listed for its kinds
// to nest under it, because Build falls back to the folder otherwise.
const std::vector<TPOIDatabase::CategoryInfo> kKnown = {
    {4613, "Fuel", "Transport", 0},
    {TPOIDatabase::kAllParking, "All parking", "Transport", 0},
    {4619, "Parking", "Transport", TPOIDatabase::kAllParking},
    {4620, "Parking garage", "Transport", TPOIDatabase::kAllParking},
    {5001, "Restaurant", "Food", 0},
    {5002, "Cafe", "Food", 0},
    {5003, "Hotel", "Lodging", 0},
    {TPOIDatabase::kPlaceNames, "Place names", "", 0},
};

struct Colour {
    double r, g, b;
};

// Pin colour per category id; any id without a case, including 0 for an unknown category and
// kAllParking, gets the grey default.
Colour ColourOf(int id)
{
    switch (id) {
    case 4613:
        return {0.85, 0.2, 0.15};
    case 4619:
        return {0.15, 0.35, 0.85};
    case 4620:
        return {0.1, 0.2, 0.5};
    case 5001:
        return {0.9, 0.5, 0.1};
    case 5002:
        return {0.55, 0.35, 0.2};
    case 5003:
        return {0.55, 0.2, 0.6};
    case TPOIDatabase::kPlaceNames:
        return {0.2, 0.55, 0.25};
    default:
        return {0.45, 0.45, 0.5};
    }
}

// Draws a 24 x 24 pin: the upper half of a circle of radius 7 around (12, 9), closed into a point
// at (12, 23) and filled with c, then a white dot of radius 3 at the same centre.
std::unique_ptr<TDibIG> DrawPin(Colour c)
{
    const double kPi = 3.14159265358979323846;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 24, 24);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_arc(cr, 12, 9, 7, kPi, 0);
    cairo_line_to(cr, 12, 23);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_arc(cr, 12, 9, 3, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The context is released before the conversion and the surface after it, so only the returned
    // picture outlives this call.
    std::unique_ptr<TDibIG> dib = DibFromCairo(surface, false);
    cairo_surface_destroy(surface);
    return dib;
}

} // namespace

// Every id here is listed in kKnown, so AddCategory accepts each one in Demo.
const int TPOIDatabase::kDemoCategories[6] = {4613, 4619, 4620, 5001, 5002, 5003};

const std::vector<TPOIDatabase::CategoryInfo>& TPOIDatabase::KnownCategories() { return kKnown; }

// Linear scan of kKnown; the pointer points into that static table and stays valid for the run.
const TPOIDatabase::CategoryInfo* TPOIDatabase::Known(int id)
{
    for (const CategoryInfo& c : kKnown)
        if (c.id == id)
            return &c;
    return nullptr;
}

TDibIG* TPOIDatabase::CategoryIcon(int id)
{
    // Icons are made once per id under a lock, so calls from several threads share one picture;
    // map entries never move, so the returned pointer stays valid.
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<TDibIG>> icons;
    // Every unknown id shares the entry for 0, the grey pin.
    if (!Known(id))
        id = 0;
    std::lock_guard<std::mutex> lock(mutex);
    // operator[] inserts an empty pointer the first time it sees an id, and the pointer is then
    // filled.
    std::unique_ptr<TDibIG>& icon = icons[id];
    if (!icon)
        icon = DrawPin(ColourOf(id));
    return icon.get();
}

TPOIDatabase::TPOIDatabase() = default;
TPOIDatabase::~TPOIDatabase() = default;

// Categories keep the order of their first AddCategory, and that order is their index in every
// per-category vector and in the name groups.
bool TPOIDatabase::AddCategory(int id)
{
    if (!Known(id))
        return false;
    if (CategoryIndex(id) < 0)
        categories_.push_back(id);
    return true;
}

// Returns the index in pois_, which is the id used in hits, names and category lists.
int TPOIDatabase::Add(const POI& poi)
{
    // A category must be registered before its places, because Build indexes trees and lists by
    // it.
    if (CategoryIndex(poi.category) < 0)
        return -1;
    // Positions the trees can order (no NaN) and distances stay finite for.
    if (poi.placed && !(std::fabs(poi.at.x) <= 1e9 && std::fabs(poi.at.y) <= 1e9))
        return -1;
    pois_.push_back(poi);
    return (int)pois_.size() - 1;
}

// Linear search; the result is -1 until AddCategory has taken the id.
int TPOIDatabase::CategoryIndex(int id) const
{
    for (size_t i = 0; i < categories_.size(); ++i)
        if (categories_[i] == id)
            return (int)i;
    return -1;
}

// Group numbers of names_index_: 0 for all categories, else 1 plus the category's index; e.g. with
// categories_ {4613, 5001}, 5001 is group 2.
int TPOIDatabase::GroupOf(int category) const
{
    if (category == 0)
        return 0;
    const int c = CategoryIndex(category);
    return c < 0 ? -1 : 1 + c;
}

// Rebuilds every index from pois_ and categories_, replacing what an earlier Build made; the
// reading methods see new places only after it.
void TPOIDatabase::Build()
{
    const size_t nc = categories_.size();
    // Each per-category vector gets one slot per category, indexed by CategoryIndex; a category
    // with no places keeps an empty slot and an empty tree.
    byCategory_.assign(nc, {});
    unplaced_.assign(nc, {});
    trees_.assign(nc, Tree());
    for (uint32_t i = 0; i < pois_.size(); ++i) {
        // c is never -1 here, because Add kept only places of registered categories.
        const int c = CategoryIndex(pois_[i].category);
        byCategory_[c].push_back(i);
        // Places without a position go to their own list, so the trees hold positions only.
        if (pois_[i].placed)
            trees_[c].items.push_back({pois_[i].at.x, pois_[i].at.y, i});
        else
            unplaced_[c].push_back(i);
    }
    for (Tree& t : trees_)
        t.Build();

    // Distinct labels per group: sorted (group, key, place), then one name per run.
    struct Entry {
        uint32_t group;
        std::string key;
        uint32_t poi;
    };
    std::vector<Entry> entries;
    // Each place gives two entries: one in its category's group and one in group 0.
    entries.reserve(pois_.size() * 2);
    for (uint32_t i = 0; i < pois_.size(); ++i) {
        std::string key = TGazetteer::Key(pois_[i].label);
        entries.push_back({(uint32_t)(1 + CategoryIndex(pois_[i].category)), key, i});
        entries.push_back({0, std::move(key), i});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.group, a.key, a.poi) < std::tie(b.group, b.key, b.poi);
    });
    names_.clear();
    namePlaces_.clear();
    names_index_ = TPrefixIndex();
    // Each run of equal group and key becomes one Name, whose places lie in namePlaces_ from first
    // on, ordered by index as sorted.
    for (size_t i = 0; i < entries.size();) {
        size_t j = i;
        Name n;
        n.first = (uint32_t)namePlaces_.size();
        // Starts from the first place's category and drops to 0 at the first place that differs;
        // only group 0 can mix categories.
        n.category = pois_[entries[i].poi].category;
        for (; j < entries.size() && entries[j].group == entries[i].group && entries[j].key == entries[i].key; ++j) {
            namePlaces_.push_back(entries[j].poi);
            if (pois_[entries[j].poi].category != n.category)
                n.category = 0;
        }
        n.count = (uint32_t)(j - i);
        // The index value is the Name's position in names_, which NameAt reads back.
        names_index_.Add(entries[i].group, entries[i].key, (uint32_t)names_.size());
        names_.push_back(n);
        i = j;
    }
    // Groups 0 to nc: all categories, then one group per category.
    names_index_.Build((uint32_t)(1 + nc));

    // The trees: folders in the order their first category came, and the layers.
    proximityRoot_.reset(ConClaveNombre(new TCategoriaPOI("POI categories", 0), "settings.catfilters"));
    nameRoot_.reset(ConClaveNombre(new TCategoriaPOI("Layers", 0), "poi.layers"));
    std::map<std::string, TCategoriaPOI*> folders;
    std::map<int, TCategoriaPOI*> nodes;
    // A category's node, made on first need: in the node of the category it is
    // a kind of (made too, though no place has that category itself), else in
    // its folder.
    std::function<TCategoriaPOI*(int)> node = [&](int id) {
        // nodes[id] inserts a null entry on the first lookup, so a miss falls through to making
        // the node.
        if (TCategoriaPOI* made = nodes[id])
            return made;
        // info is not null: ids come from categories_ or from a parent already checked with Known.
        const CategoryInfo* info = Known(id);
        TCategoriaPOI* parent = proximityRoot_.get();
        // For 4619 this first makes kAllParking's node in the Transport folder and then hangs
        // Parking under it; 4620 later finds that node in nodes.
        if (info->parent && Known(info->parent)) {
            parent = node(info->parent);
        } else if (*info->folder) {
            // Folders are made once per name, in the order they are first needed; an empty folder
            // name leaves the node at the root.
            TCategoriaPOI*& folder = folders[info->folder];
            if (!folder)
                folder = static_cast<TCategoriaPOI*>(
                    proximityRoot_->Adopt(std::unique_ptr<TElementoGPS>(
                        ConClaveNombre(new TCategoriaPOI(info->folder, 0), "poi." + std::string(info->folder)))));
            parent = folder;
        }
        const std::string key = "poi." + std::to_string(id);
        return nodes[id] = static_cast<TCategoriaPOI*>(
                   parent->Adopt(std::unique_ptr<TElementoGPS>(ConClaveNombre(new TCategoriaPOI(info->name, id), key))));
    };
    // Categories are visited in their AddCategory order, so folders appear in the order their
    // first category came, and each category gets one layer with the same key as its node.
    for (int id : categories_) {
        node(id);
        const std::string key = "poi." + std::to_string(id);
        nameRoot_->Adopt(std::unique_ptr<TElementoGPS>(ConClaveNombre(new TCapaPolilineas(Known(id)->name, id), key)));
    }
}

// Gives nothing for an unregistered category, before Build, for k of 0 or for a non-finite point.
void TPOIDatabase::Nearest(int category, Point p, size_t k, std::vector<Hit>& out) const
{
    out.clear();
    const int c = CategoryIndex(category);
    if (c < 0 || (size_t)c >= trees_.size() || k == 0 || !std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    // Search writes straight into out, which serves as the heap.
    Tree::Search s{p.x, p.y, k, out};
    trees_[c].Visit(s, 0, trees_[c].items.size(), 0);
    // sort_heap with Before leaves out nearest first, with ties by index; the squared distances
    // are then turned into metres.
    std::sort_heap(out.begin(), out.end(), Tree::Search::Before);
    for (Hit& h : out)
        h.distance = std::sqrt(h.distance);
}

// The size check returns the shared empty list when Build has not yet made a slot for this
// category.
const std::vector<uint32_t>& TPOIDatabase::Unplaced(int category) const
{
    static const std::vector<uint32_t> none;
    const int c = CategoryIndex(category);
    return c >= 0 && (size_t)c < unplaced_.size() ? unplaced_[c] : none;
}

const std::vector<uint32_t>& TPOIDatabase::OfCategory(int category) const
{
    static const std::vector<uint32_t> none;
    const int c = CategoryIndex(category);
    return c >= 0 && (size_t)c < byCategory_.size() ? byCategory_[c] : none;
}

// An unregistered category maps to group -1 and gives an empty range; category 0 searches all
// categories.
TPrefixIndex::Range TPOIDatabase::FindNames(int category, std::string_view prefix, std::string* next) const
{
    const int g = GroupOf(category);
    return g < 0 ? TPrefixIndex::Range() : names_index_.Find((uint32_t)g, prefix, next);
}

TPrefixIndex::Range TPOIDatabase::ExactName(int category, std::string_view key) const
{
    const int g = GroupOf(category);
    return g < 0 ? TPrefixIndex::Range() : names_index_.Exact((uint32_t)g, key);
}

TElementoGPS* TPOIDatabase::ProximityRoot() const { return proximityRoot_.get(); }
TElementoGPS* TPOIDatabase::NameRoot() const { return nameRoot_.get(); }

// Made once on the first call, thread-safely as a function-local static, and kept for the run.
const TPOIDatabase& TPOIDatabase::Demo()
{
    static const std::unique_ptr<TPOIDatabase> demo = [] {
        std::unique_ptr<TPOIDatabase> db(new TPOIDatabase);
        // Return values are ignored: every demo id is known, and every demo place uses one of
        // these ids.
        for (int id : kDemoCategories)
            db->AddCategory(id);
        const struct {
            const char* label;
            int category;
            bool placed;
            Point at;
            const char* detail;
            const char* heading;
        } pois[] = {
            {"Central Parking", 4619, true, {50, 620}, "Level 0\x96" "3", "Open 24 h"},
            {"Central Parking", 4619, true, {4600, 650}, "", ""},
            {"Central Parking", 4619, true, {7000, -5000}, "Tel. 555-0103", ""},  // Seabrook
            {"Market Garage", 4620, true, {20, 660}, "Tel. 555-0104", ""},
            {"Harbour Garage", 4620, true, {4700, 620}, "Tel. 555-0105", ""},
            {"Station Parking", 4619, true, {5110, 750}, "", ""},  // Station Road, Springvale
            {"Fuel Stop North", 4613, true, {1250, 640}, "Diesel, petrol", ""},
            {"Motorway Fuel", 4613, true, {3050, 410}, "Services, shop", ""},
            {"Old Mill Cafe", 5002, true, {560, 630}, "Terrace", ""},
            {"Elm Cafe", 5002, true, {150, 10}, "Tel. 555-0109", ""},
            {"Quay Cafe", 5002, true, {4900, 640}, "Harbour view", ""},
            {"Mobile Coffee Van", 5002, false, {0, 0}, "Changes place daily", ""},
            {"Riverside Restaurant", 5001, true, {900, 570}, "Fish and local dishes", ""},
            {"...", 5001, true, {300, 700}, "", ""},
            {"Grand Hotel", 5003, true, {-120, 300}, "4 stars", ""},
            {"Summit Inn", 5003, true, {2700, 1620}, "Mountain inn with panoramic terrace", ""},
            {"Lakeside Hotel", 5003, true, {-3000, 8000}, "Lake shore", ""},  // Selby
            {"Testville Inn", 5003, true, {40050, 40010}, "Rooms and breakfast", ""},  // First Street, Testonia
        };
        // Each table row is copied field by field into a POI before Add.
        for (const auto& p : pois) {
            POI poi;
            poi.label = p.label, poi.detail = p.detail, poi.heading = p.heading;
            poi.category = p.category, poi.placed = p.placed, poi.at = p.at;
            db->Add(poi);
        }
        db->Build();
        return db;
    }();
    return *demo;
}

// Cities and their districts are added in gazetteer order, then the places in more; Add drops any
// entry of more whose category is not kPlaceNames or whose position is out of range.
std::unique_ptr<TPOIDatabase> TPOIDatabase::PlaceNames(const TGazetteer& g, const std::vector<POI>& more)
{
    std::unique_ptr<TPOIDatabase> db(new TPOIDatabase);
    db->AddCategory(kPlaceNames);
    // A district lies where the middles of its streets lie on average.
    struct Sum {
        double x = 0, y = 0;
        int n = 0;
    };
    // Keyed by city index and district name, so that two cities may share a district name.
    std::map<std::pair<int, std::string>, Sum> districts;
    for (size_t s = 0; s < g.Streets().size(); ++s) {
        const TGazetteer::Street& st = g.Streets()[s];
        if (st.district.empty())
            continue;
        // The middle of each street; e.g. middles at (0, 0) and (100, 50) place the district at
        // (50, 25).
        const Point m = g.PointAlong((int)s, st.length / 2);
        Sum& sum = districts[{st.city, st.district}];
        sum.x += m.x, sum.y += m.y, ++sum.n;
    }
    // One POI is reused for every row: placed stays true and heading stays empty, and each Add
    // stores a copy.
    POI poi;
    poi.category = kPlaceNames;
    for (size_t c = 0; c < g.Cities().size(); ++c) {
        const TGazetteer::City& city = g.Cities()[c];
        poi.label = city.name;
        poi.detail = city.region;
        poi.at = city.centre;
        db->Add(poi);
        for (const std::string& district : city.districts) {
            const auto it = districts.find({(int)c, district});
            poi.label = district;
            poi.detail = city.name;
            // A district with no street falls back to its city's centre.
            poi.at = it != districts.end() ? Point{it->second.x / it->second.n, it->second.y / it->second.n} : city.centre;
            db->Add(poi);
        }
    }
    for (const POI& p : more)
        db->Add(p);
    db->Build();
    return db;
}

const TPOIDatabase& TPOIDatabase::DemoPlaceNames()
{
    // Built once on the first call, as in Demo.
    static const std::unique_ptr<TPOIDatabase> names = [] {
        // The hill the motorway tunnels under.
        POI hill;
        hill.category = kPlaceNames;
        hill.label = "Cobble Hill";
        hill.at = {3162, 420};
        return PlaceNames(TGazetteer::Demo(), {hill});
    }();
    return *names;
}
