// The prefix index against a plain sorted list: the same entries for every
// prefix, the same bytes allowed next, exact keys, and equal keys kept in the
// order they were added.
#include "enginelib/nav/TPrefixIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

struct Entry {
    uint32_t group;
    std::string key;
    uint32_t value;
};

// Keys over a small alphabet (with a space and a byte above 0x7F), so that many
// share prefixes, some are prefixes of others, some repeat and one is empty.
std::vector<Entry> MakeEntries(uint32_t groups, int count, unsigned seed)
{
    static const char alphabet[] = {'A', 'B', 'C', ' ', '\xC9'};
    std::mt19937 rng(seed);
    std::vector<Entry> out;
    for (int i = 0; i < count; ++i) {
        std::string key;
        const int length = (int)(rng() % 7);
        for (int k = 0; k < length; ++k)
            key.push_back(alphabet[rng() % sizeof alphabet]);
        out.push_back({(uint32_t)(rng() % groups), key, (uint32_t)i});
    }
    out.push_back({0, "", (uint32_t)count});
    out.push_back({0, "ABC", (uint32_t)count + 1});
    out.push_back({0, "ABC", (uint32_t)count + 2});
    return out;
}

TEST(PrefixIndex, AnswersAsAScanOfTheSortedKeysWould)
{
    const uint32_t groups = 4;
    const std::vector<Entry> entries = MakeEntries(groups, 600, 7);
    TPrefixIndex index;
    for (const Entry& e : entries)
        index.Add(e.group, e.key, e.value);
    index.Add(groups + 3, "dropped", 9999);  // a group past the last
    index.Build(groups);
    ASSERT_EQ(entries.size(), index.Size());

    // Per group, what a stable sort gives.
    std::vector<std::vector<Entry>> sorted(groups);
    for (const Entry& e : entries)
        sorted[e.group].push_back(e);
    std::set<std::string> prefixes = {"", "D", "ABCD", "\xC9\xC9\xC9\xC9\xC9\xC9\xC9"};
    for (auto& g : sorted) {
        std::stable_sort(g.begin(), g.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        for (const Entry& e : g)
            for (size_t n = 0; n <= e.key.size(); ++n) {
                prefixes.insert(e.key.substr(0, n));
                prefixes.insert(e.key.substr(0, n) + "Z");  // just off every key
            }
    }

    for (uint32_t g = 0; g < groups; ++g) {
        const TPrefixIndex::Range all = index.Group(g);
        ASSERT_EQ(sorted[g].size(), all.Count());
        for (uint32_t i = 0; i < all.Count(); ++i) {
            ASSERT_EQ(sorted[g][i].key, index.Key(all.lo + i));
            ASSERT_EQ(sorted[g][i].value, index.Value(all.lo + i));
        }
        for (const std::string& p : prefixes) {
            SCOPED_TRACE("group " + std::to_string(g) + " prefix '" + p + "'");
            size_t first = sorted[g].size(), last = 0, exactFirst = sorted[g].size(), exactLast = 0;
            std::string next;
            for (size_t i = 0; i < sorted[g].size(); ++i) {
                const std::string& k = sorted[g][i].key;
                if (k.compare(0, p.size(), p) != 0)
                    continue;
                first = std::min(first, i), last = i + 1;
                if (k.size() > p.size() && next.find(k[p.size()]) == std::string::npos)
                    next.push_back(k[p.size()]);
                if (k == p)
                    exactFirst = std::min(exactFirst, i), exactLast = i + 1;
            }
            std::sort(next.begin(), next.end(), [](char a, char b) { return (unsigned char)a < (unsigned char)b; });
            std::string got;
            const TPrefixIndex::Range r = index.Find(g, p, &got);
            if (last == 0) {
                EXPECT_TRUE(r.Empty());
                EXPECT_EQ("", got);
            } else {
                EXPECT_EQ(all.lo + first, r.lo);
                EXPECT_EQ(all.lo + last, r.hi);
                EXPECT_EQ(next, got);
            }
            const TPrefixIndex::Range e = index.Exact(g, p);
            EXPECT_EQ(exactLast == 0 ? 0u : exactLast - exactFirst, e.Count());
            if (!e.Empty()) {
                EXPECT_EQ(all.lo + exactFirst, e.lo);
            }
        }
    }
    // Equal keys keep the order they were added in.
    const TPrefixIndex::Range abc = index.Exact(0, "ABC");
    ASSERT_GE(abc.Count(), 2u);
    for (uint32_t i = abc.lo + 1; i < abc.hi; ++i)
        EXPECT_LT(index.Value(i - 1), index.Value(i));
    // Groups that do not exist find nothing.
    std::string next;
    EXPECT_TRUE(index.Find(groups, "", &next).Empty());
    EXPECT_TRUE(index.Exact(groups + 3, "dropped").Empty());
    EXPECT_TRUE(index.Group(groups).Empty());
    EXPECT_EQ("", next);
}

TEST(PrefixIndex, EmptyIndexAndEmptyGroups)
{
    TPrefixIndex index;
    index.Build(3);
    for (uint32_t g = 0; g < 3; ++g) {
        std::string next;
        EXPECT_TRUE(index.Find(g, "", &next).Empty());
        EXPECT_TRUE(index.Find(g, "A", &next).Empty());
        EXPECT_EQ("", next);
        EXPECT_TRUE(index.Exact(g, "").Empty());
    }
    // Built again from scratch: the old keys are gone.
    index.Add(1, "B", 1);
    index.Build(2);
    EXPECT_EQ(1u, index.Size());
    EXPECT_EQ(1u, index.Find(1, "", nullptr).Count());
    EXPECT_TRUE(index.Find(0, "", nullptr).Empty());
}

} // namespace
