// The point-of-interest store against plain look-ups: the nearest places of a
// category from its tree are the nearest by a full sort (ties by the order
// added), and the distinct labels under a prefix are those a scan finds.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "enginelib/nav/TGazetteer.h"
#include "enginelib/nav/TPOIDatabase.h"

#include <gtest/gtest.h>

namespace {

struct Fixture {
    TPOIDatabase db;
    std::mt19937 rng{7};
    Fixture()
    {
        for (int id : TPOIDatabase::kDemoCategories)
            db.AddCategory(id);
        const char* const words[] = {"Ash", "Ashby", "Bel", "Bell", "Cor", "Corn"};
        for (int i = 0; i < 3000; ++i) {
            TPOIDatabase::POI p;
            p.category = TPOIDatabase::kDemoCategories[rng() % 3];  // three of the six
            p.label = std::string(words[rng() % 6]) + (rng() % 2 ? " Inn" : " inn") + (rng() % 4 ? "" : " East");
            // A coarse grid: many places share a position, and many a distance.
            p.at = {(double)(rng() % 40) * 25, (double)(rng() % 40) * 25};
            p.placed = rng() % 50 != 0;
            EXPECT_EQ(i, db.Add(p));
        }
        db.Build();
    }
};

TEST(POIDatabase, NearestAreThoseOfAFullSort)
{
    Fixture f;
    std::vector<TPOIDatabase::Hit> hits;
    for (int q = 0; q < 40; ++q) {
        // Every other one on the places' grid, where ties are many.
        const double step = q % 2 ? 25 : 1;
        const TPOIDatabase::Point p{step * (f.rng() % (int)(1200 / step)) - 100,
                                    step * (f.rng() % (int)(1200 / step)) - 100};
        for (int category : {4613, 4619, 4620, 5001}) {
            std::vector<TPOIDatabase::Hit> all;
            for (uint32_t i = 0; i < f.db.POIs().size(); ++i) {
                const TPOIDatabase::POI& poi = f.db.POIs()[i];
                // Squares, not hypot: equal distances stay equal, so ties are ties.
                const double dx = poi.at.x - p.x, dy = poi.at.y - p.y;
                if (poi.category == category && poi.placed)
                    all.push_back({i, std::sqrt(dx * dx + dy * dy)});
            }
            std::sort(all.begin(), all.end(), [](const TPOIDatabase::Hit& a, const TPOIDatabase::Hit& b) {
                return a.distance < b.distance || (a.distance == b.distance && a.poi < b.poi);
            });
            for (size_t k : {(size_t)0, (size_t)1, (size_t)7, (size_t)100, all.size(), all.size() + 5}) {
                SCOPED_TRACE(std::to_string(q) + " " + std::to_string(category) + " k " + std::to_string(k));
                f.db.Nearest(category, p, k, hits);
                ASSERT_EQ(std::min(k, all.size()), hits.size());
                for (size_t i = 0; i < hits.size(); ++i) {
                        ASSERT_EQ(all[i].poi, hits[i].poi) << i;
                    ASSERT_NEAR(all[i].distance, hits[i].distance, 1e-9);
                }
            }
        }
    }
    // A position no tree can order gives nothing.
    f.db.Nearest(4613, {NAN, 0}, 5, hits);
    EXPECT_TRUE(hits.empty());
}

TEST(POIDatabase, NamesAreThoseOfAScan)
{
    Fixture f;
    const char* const prefixes[] = {"", "A", "ASH", "ASHB", "ASH INN", "ASH INN EAST", "BELL", "C", "CORN INN E", "Z"};
    for (int category : {0, 4613, 4619, 5001}) {
        for (const char* prefix : prefixes) {
            SCOPED_TRACE(std::to_string(category) + " \"" + prefix + "\"");
            std::map<std::string, std::vector<uint32_t>> expected;
            std::set<char> next;
            const std::string pre = prefix;
            for (uint32_t i = 0; i < f.db.POIs().size(); ++i) {
                const TPOIDatabase::POI& poi = f.db.POIs()[i];
                const std::string key = TGazetteer::Key(poi.label);
                if ((category == 0 || poi.category == category) && key.compare(0, pre.size(), pre) == 0) {
                    expected[key].push_back(i);
                    if (key.size() > pre.size())
                        next.insert(key[pre.size()]);
                }
            }
            std::string nextChars;
            const TPrefixIndex::Range r = f.db.FindNames(category, pre, &nextChars);
            ASSERT_EQ(expected.size(), r.Count());
            EXPECT_EQ(std::string(next.begin(), next.end()), nextChars);
            auto it = expected.begin();
            for (uint32_t e = r.lo; e < r.hi; ++e, ++it) {
                EXPECT_EQ(it->first, f.db.NameKey(e));
                const TPOIDatabase::Name& n = f.db.NameAt(e);
                ASSERT_EQ(it->second.size(), n.count);
                EXPECT_TRUE(std::equal(it->second.begin(), it->second.end(), f.db.Places(n)));
                // The category they share, else none.
                int shared = f.db.POIs()[it->second[0]].category;
                for (uint32_t i : it->second)
                    if (f.db.POIs()[i].category != shared)
                        shared = 0;
                EXPECT_EQ(shared, n.category);
                const TPrefixIndex::Range exact = f.db.ExactName(category, it->first);
                EXPECT_EQ(1u, exact.Count());
                EXPECT_EQ(e, exact.lo);
            }
        }
    }
    EXPECT_TRUE(f.db.ExactName(0, "ASH").Empty());  // a prefix, not a label
    EXPECT_TRUE(f.db.FindNames(5003, "", nullptr).Empty());  // a category with no places
    EXPECT_TRUE(f.db.FindNames(9999, "", nullptr).Empty());  // one it does not have
}

TEST(POIDatabase, WhatIsNotKept)
{
    TPOIDatabase db;
    EXPECT_FALSE(db.AddCategory(1234));  // not a category of the library
    EXPECT_TRUE(db.AddCategory(4613));
    EXPECT_TRUE(db.AddCategory(4613));
    EXPECT_EQ(1u, db.Categories().size());
    TPOIDatabase::POI p;
    p.category = 4619;  // not added
    EXPECT_EQ(-1, db.Add(p));
    p.category = 4613;
    p.at = {NAN, 0};
    EXPECT_EQ(-1, db.Add(p));
    p.at = {1e12, 0};
    EXPECT_EQ(-1, db.Add(p));
    p.placed = false;  // its position is not read
    EXPECT_EQ(0, db.Add(p));
    db.Build();
    EXPECT_EQ(1u, db.Unplaced(4613).size());
    std::vector<TPOIDatabase::Hit> hits;
    db.Nearest(4613, {0, 0}, 10, hits);
    EXPECT_TRUE(hits.empty());
}

} // namespace
