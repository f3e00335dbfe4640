/*
 * Exercises the engine's vector containers through their public calls: value vectors (Vector,
 * VectorI), pointer vectors that may own their items (VectorP), ordered pointer vectors
 * (VectorPO), the array allocator and the two error hooks. The fixture swaps both process-wide
 * hooks for recorders that append each reported code or checked pointer to globals. Each test can
 * then assert exactly which codes a bad call raised and that good calls raised none. Ownership is
 * checked by counting live Tracked objects before, during and after a scope, so a leak, an extra
 * copy or a double delete shows up as a wrong count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "enginelib/base/DString.h"
#include "enginelib/base/Vector.h"

namespace {

// Codes passed to the error hook during the current test, in call order. Tests compare the whole
// list, so one stray extra report fails them.
std::vector<int> g_codes;
// Pointers handed to the pointer-check hook. AllocationChecksGoToTheHook shows that a non-null
// pointer does not reach it.
std::vector<const void*> g_ptrChecks;

void RecordCode(int code)
{
    g_codes.push_back(code);
}

void RecordPtr(const void* p)
{
    g_ptrChecks.push_back(p);
}

// Records what the containers report for the length of a test.
class VectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the hooks go in, so each test starts from empty lists and earlier tests
        // cannot leak codes into it.
        g_codes.clear();
        g_ptrChecks.clear();
        // Each setter returns the handler it replaces. Keeping it lets TearDown restore it, so
        // these recorders never outlive the test.
        previous_ = Set_Error_Vectores_Handler(&RecordCode);
        previousPtr_ = Set_Verifica_Ptr_Handler(&RecordPtr);
    }
    void TearDown() override
    {
        Set_Error_Vectores_Handler(previous_);
        Set_Verifica_Ptr_Handler(previousPtr_);
    }
    // Handlers in place before SetUp. If they are null, TearDown passes null back, which
    // DefaultsReportAndReturn shows reinstalls the default handler.
    TErrorVectoresHandler previous_ = nullptr;
    TVerificaPtrHandler previousPtr_ = nullptr;
};

// Counts live instances so ownership mistakes show up as wrong counts (and ASan
// reports double deletes).
struct Tracked {
    // Every constructor adds one and the destructor takes one away, so tests reset it to 0 before
    // a scope and expect 0 after it.
    static int live;
    int value;
    explicit Tracked(int v = 0) : value(v) { ++live; }
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    // Assignment leaves the count alone, because both sides already exist and are already counted.
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
    bool operator==(const Tracked& o) const { return value == o.value; }
    bool operator<(const Tracked& o) const { return value < o.value; }
};
int Tracked::live = 0;

// Ordered by key only; tag tells equal keys apart.
struct Keyed {
    int key;
    int tag;
    bool operator<(const Keyed& o) const { return key < o.key; }
};

// Copies a value vector's items into a std::vector through operator[] up to Count(), so a whole
// sequence can be compared in a single EXPECT.
template <class V>
std::vector<int> Values(const V& v)
{
    std::vector<int> out;
    for (int i = 0; i < v.Count(); ++i)
        out.push_back(v[i]);
    return out;
}

// Growth is geometric (at least the capacity again), the step being the least.
TEST_F(VectorTest, GrowsGeometricallyFromTheInitialCapacity)
{
    // Each case fills a fresh vector and checks the capacity it reaches. When full, capacity grows
    // by the larger of the current capacity and the step, and by at least one. So 5/5 with 6 items
    // goes from 5 to 10, 5/20 goes to 25, 4/0 doubles to 8, 0/3 goes to 3 and 0/0 goes to 1. With
    // 10/10, the capacity doubles fourteen times to 163840 to hold 100000 items.
    struct Case {
        int capacity, growth, items;
        int expectedCapacity;
    } cases[] = {
        {5, 5, 5, 5}, {5, 5, 6, 10}, {5, 5, 11, 20}, {25, 10, 26, 50}, {100, 10, 101, 200},
        {4, 4, 1000, 1024}, {10, 10, 100000, 163840},
        {5, 20, 6, 25},  // a step above the capacity is taken whole
        {4, 0, 5, 8},   // no step: doubles
        {0, 3, 1, 3},   // no initial room
        {0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        Vector<int> v(c.capacity, c.growth);
        EXPECT_EQ(v.Capacity(), c.capacity);
        for (int i = 0; i < c.items; ++i)
            v.Add(i);
        EXPECT_EQ(v.Count(), c.items);
        EXPECT_EQ(v.Capacity(), c.expectedCapacity) << c.capacity << "/" << c.growth << " x" << c.items;
        // The last item added must still read back correctly after every regrowth.
        EXPECT_EQ(v[c.items - 1], c.items - 1);
    }
    EXPECT_TRUE(g_codes.empty());
}

TEST_F(VectorTest, ValueVectorInsertsRemovesAndFinds)
{
    Vector<int> v(2, 2);
    EXPECT_EQ(v.Add(10), 0);
    EXPECT_EQ(v.Add(30), 1);
    EXPECT_EQ(v.Insert(20, 1), 1);
    EXPECT_EQ(v.Insert(5, 0), 0);
    // Insert returns the index where the item ended up, and -1 means append.
    EXPECT_EQ(v.Insert(40, -1), 4);
    EXPECT_EQ(v.Insert(50, -7), 5); // any negative index appends
    // An index equal to Count() is the end itself and is accepted. One past it is refused, as the
    // misuse test shows.
    EXPECT_EQ(v.Insert(60, v.Count()), 6);
    EXPECT_EQ(Values(v), (std::vector<int>{5, 10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(v.IndexOf(30), 3);
    // The second argument is the index the search starts from. 30 sits at 3, so a search starting
    // at 4 finds nothing and gives -1.
    EXPECT_EQ(v.IndexOf(30, 4), -1);
    EXPECT_EQ(v.IndexOf(99), -1);
    EXPECT_TRUE(v.Remove(0));
    EXPECT_TRUE(v.Remove(v.Count() - 1));
    EXPECT_EQ(Values(v), (std::vector<int>{10, 20, 30, 40, 50}));
    v.Add(20);
    v.Insert(20, 0);
    // Two more 20s were added to the one already there, so three are removed and the count removed
    // is returned.
    EXPECT_EQ(v.RemoveAllEqual(20), 3);
    EXPECT_EQ(Values(v), (std::vector<int>{10, 30, 40, 50}));
    EXPECT_EQ(v.Last(), 50);
    v.RemoveLast();
    EXPECT_EQ(v.Last(), 40);
    v.RemoveAll();
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_TRUE(g_codes.empty());
}

TEST_F(VectorTest, ValueVectorInsertsCopiesAndKeepsItemAddresses)
{
    Tracked::live = 0;
    {
        Vector<Tracked> v(1, 1);
        Tracked original(7);
        // Insert from a pointer copies the pointed-to item instead of keeping the pointer, as the
        // next two lines check.
        v.Insert(&original, -1);
        original.value = 8; // the vector holds its own copy
        EXPECT_EQ(v[0].value, 7);
        Tracked* first = &v[0];
        for (int i = 0; i < 50; ++i)
            v.Insert(Tracked(i), 0);
        EXPECT_EQ(&v[50], first); // items do not move when the vector grows
        // Inserting a copy of an item of the same vector.
        v.Add(v[50]);
        EXPECT_EQ(v.Last().value, 7);
        // 53 = the original, its copy in the vector, 50 inserted copies and the copy of v[50]. The
        // temporaries from Tracked(i) are already destroyed.
        EXPECT_EQ(Tracked::live, 53);
        v.Remove(3);
        // Remove destroys exactly the one item it takes out.
        EXPECT_EQ(Tracked::live, 52);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(VectorTest, ValueVectorAssignmentEmptiesThenCopies)
{
    Tracked::live = 0;
    {
        Vector<Tracked> a(10, 2), b(3, 3);
        for (int i = 0; i < 4; ++i)
            a.Add(Tracked(i));
        b.Add(Tracked(100));
        // Assignment drops b's own item (Tracked 100) before copying a's four. The live count of
        // 12 further down depends on that.
        b = a;
        EXPECT_EQ(b.Count(), 4);
        EXPECT_EQ(b[3].value, 3);
        // Deep copy: b's items are separate objects from a's.
        EXPECT_NE(&b[0], &a[0]);
        Vector<Tracked>& same = b;
        b = same; // self-assignment keeps the items
        EXPECT_EQ(b.Count(), 4);
        Vector<Tracked> c(a);
        EXPECT_EQ(c.Count(), 4);
        // Copy construction keeps the source's capacity as well as its items.
        EXPECT_EQ(c.Capacity(), a.Capacity());
        Vector<Tracked> d(std::move(c));
        EXPECT_EQ(d.Count(), 4);
        // The moved-from vector is left empty and still usable.
        EXPECT_EQ(c.Count(), 0);
        // 12 = a's 4 + b's 4 + d's 4 taken over from c, which now holds none.
        EXPECT_EQ(Tracked::live, 12);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(VectorTest, ValueVectorMisuseIsReportedAndHarmless)
{
    Vector<int> v(2, 2);
    v.Add(1);
    v.Add(2);
    // Each case runs one bad call and expects exactly one report with its code. The codes are 7
    // for an index at or past the end, 12 for a negative index and 16 for a null item pointer.
    struct Case {
        const char* what;
        std::function<void()> action;
        int code;
    } cases[] = {
        {"read past the end", [&] { EXPECT_EQ(v[2], 0); }, 7},
        {"read far past the end", [&] { EXPECT_EQ(v[1000000], 0); }, 7},
        {"read below the base", [&] { EXPECT_EQ(v[-1], 0); }, 12},
        {"write past the end", [&] { v[5] = 99; }, 7},
        {"remove past the end", [&] { EXPECT_FALSE(v.Remove(2)); }, 7},
        {"remove below the base", [&] { EXPECT_FALSE(v.Remove(-1)); }, 12},
        {"insert past the end", [&] { EXPECT_EQ(v.Insert(3, 3), -1); }, 7},
        {"insert a null item", [&] { EXPECT_EQ(v.Insert((const int*)nullptr, 0), -1); }, 16},
    };
    for (const Case& c : cases) {
        g_codes.clear();
        c.action();
        EXPECT_EQ(g_codes, std::vector<int>{c.code}) << c.what;
    }
    // None of the bad calls changed the contents.
    EXPECT_EQ(Values(v), (std::vector<int>{1, 2}));
    // A write to the scratch item does not leak into later bad reads.
    g_codes.clear();
    v[9] = 42;
    EXPECT_EQ(v[9], 0);

    Vector<int> empty;
    g_codes.clear();
    // On an empty vector, Last and RemoveLast both report the below-the-base code, and Last yields
    // a zeroed value.
    EXPECT_EQ(empty.Last(), 0);
    empty.RemoveLast();
    EXPECT_EQ(g_codes, (std::vector<int>{12, 12}));
}

// A run of items moved in at once and a run taken out at once: the items are
// the same objects (moved, not copied), each deleted once, and a range not
// wholly inside changes nothing.
TEST_F(VectorTest, ValueVectorMovesRunsInAndRemovesRunsAtOnce)
{
    Tracked::live = 0;
    {
        Vector<Tracked> v(2, 2);
        for (int i : {1, 2, 3})
            v.Add(Tracked(i));
        struct Case {
            int at, count;
            std::vector<int> after;
        } cases[] = {
            {0, 2, {10, 11, 1, 2, 3}},
            {1, 2, {1, 10, 11, 2, 3}},
            {3, 2, {1, 2, 3, 10, 11}},   // exactly at the end
            {-1, 2, {1, 2, 3, 10, 11}},  // a negative index appends
            {1, 0, {1, 2, 3}},
        };
        for (const Case& c : cases) {
            // Resets v to 1, 2, 3 before each case by removing the three front items and adding
            // them again.
            for (int i = 0; i < 3; ++i)
                v.Remove(0);
            for (int i : {1, 2, 3})
                v.Add(Tracked(i));
            Vector<Tracked> run;
            for (int i = 0; i < c.count; ++i)
                run.Add(Tracked(10 + i));
            // Address of the run's first object, so it can be found again inside v after the move.
            const Tracked* first = c.count ? &run[0] : nullptr;
            const int at = v.InsertAll(run, c.at);
            // The returned index is where the run starts. A negative request appends, so it gives
            // 3.
            EXPECT_EQ(c.at < 0 ? 3 : c.at, at);
            // InsertAll takes the objects out of the run and leaves it empty.
            EXPECT_TRUE(run.IsEmpty());
            std::vector<int> values;
            for (int i = 0; i < v.Count(); ++i)
                values.push_back(v[i].value);
            EXPECT_EQ(c.after, values);
            if (first) {
                EXPECT_EQ(first, &v[at]);  // the same object, not a copy
            }
            // No copies were made: every live Tracked is one of v's items.
            EXPECT_EQ(v.Count(), Tracked::live);
            // Taking the run out again returns v to its three items and deletes the inserted ones.
            v.RemoveRange(at, c.count);
            EXPECT_EQ(3, Tracked::live);
        }
        g_codes.clear();
        Vector<Tracked> run;
        run.Add(Tracked(9));
        // The refused calls report 7, 7 and 12 in order and change nothing. A refused InsertAll
        // leaves the run's item in place, and a count of 0 is accepted without any report.
        EXPECT_EQ(-1, v.InsertAll(run, 4));  // past the end
        EXPECT_EQ(1, run.Count());
        EXPECT_FALSE(v.RemoveRange(2, 2));    // runs past the end
        EXPECT_FALSE(v.RemoveRange(-1, 1));
        EXPECT_TRUE(v.RemoveRange(1, 0));
        EXPECT_EQ(3, v.Count());
        EXPECT_EQ(g_codes, (std::vector<int>{7, 7, 12}));
        // A range that covers exactly every item is accepted.
        EXPECT_TRUE(v.RemoveRange(0, 3));
        EXPECT_TRUE(v.IsEmpty());
    }
    EXPECT_EQ(0, Tracked::live);
}

TEST_F(VectorTest, MoveTailToHandsTheSameObjectsOver)
{
    Tracked::live = 0;
    {
        // MoveTailTo(index, to) takes the items from index to the end off v and appends them to
        // to, after its own 9. An index equal to Count() moves nothing and still succeeds. 4 is
        // past the end (code 7) and -1 is below the base (code 12); both leave the two vectors as
        // they were.
        struct Case {
            int index;
            bool moved;
            std::vector<int> kept, to;
            std::vector<int> codes;
        } cases[] = {
            {0, true, {}, {9, 1, 2, 3}, {}},
            {1, true, {1}, {9, 2, 3}, {}},
            {2, true, {1, 2}, {9, 3}, {}},     // the last one alone
            {3, true, {1, 2, 3}, {9}, {}},     // exactly at the end: nothing to move
            {4, false, {1, 2, 3}, {9}, {7}},   // past the end
            {-1, false, {1, 2, 3}, {9}, {12}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.index);
            g_codes.clear();
            Vector<Tracked> v(2, 2), to(1, 1);
            for (int i : {1, 2, 3})
                v.Add(Tracked(i));
            to.Add(Tracked(9));
            const Tracked* last = &v[2];
            EXPECT_EQ(c.moved, v.MoveTailTo(c.index, to));
            auto values = [](const Vector<Tracked>& x) {
                std::vector<int> out;
                for (int i = 0; i < x.Count(); ++i)
                    out.push_back(x[i].value);
                return out;
            };
            EXPECT_EQ(c.kept, values(v));
            EXPECT_EQ(c.to, values(to));
            EXPECT_EQ(c.codes, g_codes);
            // Checked only where something moved: v's old last item is now the last item of to.
            if (c.moved && c.index < 3)
                EXPECT_EQ(last, &to.Last());  // the same object, not a copy
            // 4 live objects in every case, v's three and to's 9, none copied or lost.
            EXPECT_EQ(4, Tracked::live);
            // Moving a vector's tail onto that same vector is refused.
            EXPECT_FALSE(v.MoveTailTo(0, v));  // onto itself
        }
    }
    EXPECT_EQ(0, Tracked::live);
}

TEST_F(VectorTest, VectorIHoldsValues)
{
    struct Point {
        int x = 0, y = 0;
    };
    VectorI<Point> trail(10, 10);
    for (int i = 0; i < 12; ++i)
        trail.Add(Point{i, -i});
    // 12 items with capacity 10 and step 10 grow once, to 20.
    EXPECT_EQ(trail.Capacity(), 20);
    trail.Remove(0);
    EXPECT_EQ(trail[0].x, 1);
    EXPECT_EQ(trail.Last().y, -11);
}

TEST_F(VectorTest, OwningPointerVectorDeletesWhatItRemoves)
{
    Tracked::live = 0;
    {
        VectorP<Tracked> v(2, 2, true);
        EXPECT_TRUE(v.IsOwning());
        for (int i = 0; i < 6; ++i)
            v.Add(new Tracked(i));
        EXPECT_EQ(Tracked::live, 6);
        EXPECT_TRUE(v.Remove(0));
        EXPECT_EQ(Tracked::live, 5);
        // Extract takes the pointer out without deleting it. The caller owns it from then on, so
        // it is deleted here by hand.
        Tracked* taken = v.Extract(0);
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->value, 1);
        EXPECT_EQ(Tracked::live, 5);
        delete taken;
        // The same pointer held twice is deleted once.
        Tracked* twice = v[0];
        v.Add(twice);
        EXPECT_EQ(v.RemoveAllEqual(twice), 2);
        // 6 made, then one deleted by Remove, one by hand and one by RemoveAllEqual: 3 remain.
        EXPECT_EQ(Tracked::live, 3);
        EXPECT_EQ(v.Count(), 3);
        // RemoveAll on an owning vector deletes every item.
        v.RemoveAll();
        EXPECT_EQ(Tracked::live, 0);
        // Left in the vector for its destructor to delete.
        v.Add(new Tracked(9));
        v.Add(new Tracked(10));
    }
    EXPECT_EQ(Tracked::live, 0); // the destructor deleted the rest
}

TEST_F(VectorTest, NonOwningPointerVectorLeavesItemsAlone)
{
    Tracked a(1), b(2), c(3);
    // Set after a, b and c are built, so the count covers exactly these three stack objects. A
    // non-owning vector must not change it.
    Tracked::live = 3;
    {
        VectorP<Tracked> stack(5, 5, false);
        EXPECT_FALSE(stack.IsOwning());
        stack.Add(&a);
        stack.Add(&b);
        stack.Add(&a);
        // Inserting c at 1 gives a, c, b, a.
        stack.Insert(&c, 1);
        EXPECT_EQ(stack.IndexOf(&b), 2);
        // Searching from index 1 skips the first a and finds the second one at 3.
        EXPECT_EQ(stack.IndexOf(&a, 1), 3);
        EXPECT_EQ(stack.RemoveAllEqual(&a), 2);
        EXPECT_EQ(stack.Count(), 2);
        EXPECT_EQ(stack[0], &c);
        EXPECT_EQ(stack.Last(), &b);
        stack.Remove(0);
        stack.RemoveAll();
    }
    EXPECT_EQ(Tracked::live, 3);
    EXPECT_EQ(a.value + b.value + c.value, 6);
}

TEST_F(VectorTest, PointerVectorMisuseIsReportedAndHarmless)
{
    Tracked::live = 0;
    VectorP<Tracked> v(5, 5, true);
    v.Add(new Tracked(1));
    struct Case {
        const char* what;
        std::function<void()> action;
        int code;
    } cases[] = {
        {"push a null page", [&] { EXPECT_EQ(v.Add(nullptr), -1); }, 16},
        {"insert a null item", [&] { EXPECT_EQ(v.Insert(nullptr, 0), -1); }, 16},
        {"read past the end", [&] { EXPECT_EQ(v[1], nullptr); }, 7},
        {"read below the base", [&] { EXPECT_EQ(v.Get(-3), nullptr); }, 12},
        {"extract past the end", [&] { EXPECT_EQ(v.Extract(4), nullptr); }, 7},
        {"remove below the base", [&] { EXPECT_FALSE(v.Remove(-1)); }, 12},
        {"insert past the end", [&] {
             Tracked* t = new Tracked(2);
             // The insert is refused, so the test still owns the item and deletes it.
             EXPECT_EQ(v.Insert(t, 2), -1);
             delete t;
         }, 7},
        {"look up a null item", [&] { EXPECT_EQ(v.IndexOf(nullptr), -1); }, 8},
        {"remove a null item", [&] { EXPECT_EQ(v.RemoveAllEqual(nullptr), 0); }, 8},
    };
    for (const Case& c : cases) {
        g_codes.clear();
        c.action();
        EXPECT_EQ(g_codes, std::vector<int>{c.code}) << c.what;
    }
    // Only the first item is left after all the bad calls.
    EXPECT_EQ(v.Count(), 1);
    v.RemoveAll();
    g_codes.clear();
    EXPECT_EQ(v.Last(), nullptr); // top of an empty stack
    EXPECT_EQ(g_codes, std::vector<int>{12});
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(VectorTest, PointerVectorMoveTransfersOwnership)
{
    Tracked::live = 0;
    {
        VectorP<Tracked> a(2, 2, true);
        a.Add(new Tracked(1));
        // Move construction hands over both the item and its ownership, and a ends empty.
        VectorP<Tracked> b(std::move(a));
        EXPECT_EQ(a.Count(), 0);
        EXPECT_EQ(b.Count(), 1);
        VectorP<Tracked> c(1, 1, true);
        c.Add(new Tracked(2));
        c = std::move(b); // c's own item is deleted
        EXPECT_EQ(Tracked::live, 1);
        EXPECT_EQ(c[0]->value, 1);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(VectorTest, OrderedVectorMatchesASortedReference)
{
    // Fixed seed, so every run sees the same 20 sequences of up to 200 keys drawn from 0 to 29.
    // That gives many equal keys.
    std::mt19937 rng(1234);
    for (int round = 0; round < 20; ++round) {
        // Built without an ownership argument, so it owns the new Keyed items and deletes them at
        // the end of each round.
        VectorPO<Keyed> v(100, 10);
        std::vector<Keyed> reference;
        int n = 1 + (int)(rng() % 200);
        for (int i = 0; i < n; ++i) {
            Keyed k{(int)(rng() % 30), i};
            int at = v.FindInsertPosition(k);
            // Binary search gives the first item that is not less than the new one.
            auto ref = std::lower_bound(reference.begin(), reference.end(), k);
            EXPECT_EQ(at, (int)(ref - reference.begin()));
            reference.insert(ref, k);
            // InsertOrdered puts the item where FindInsertPosition said. A new equal key therefore
            // goes before older ones, which the tag comparison below checks.
            EXPECT_EQ(v.InsertOrdered(new Keyed(k)), at);
        }
        ASSERT_EQ(v.Count(), (int)reference.size());
        for (int i = 0; i < v.Count(); ++i) {
            EXPECT_EQ(v[i]->key, reference[i].key);
            EXPECT_EQ(v[i]->tag, reference[i].tag);
        }
    }
    EXPECT_TRUE(g_codes.empty());
}

TEST_F(VectorTest, OrderedVectorSortIsStable)
{
    VectorPO<Keyed> v(4, 4);
    const int keys[] = {5, 1, 5, 3, 1, 5, 0};
    for (int i = 0; i < 7; ++i)
        v.Add(new Keyed{keys[i], i}); // plain appends, out of order
    // Sort keeps equal keys in append order: the three 5s keep tags 0, 2 and 5.
    v.Sort();
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < v.Count(); ++i)
        got.push_back({v[i]->key, v[i]->tag});
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 6}, {1, 1}, {1, 4}, {3, 3}, {5, 0}, {5, 2}, {5, 5}}));
    g_codes.clear();
    // A null item is refused with code 16.
    EXPECT_EQ(v.InsertOrdered(nullptr), -1);
    EXPECT_EQ(g_codes, std::vector<int>{16});
    // Ownership is the default, so the Keyed objects added above are deleted along with the
    // vector.
    EXPECT_TRUE(v.IsOwning());
}

TEST_F(VectorTest, VectorOfStringsHoldsItsOwnCopies)
{
    Vector<DString> names(10, 10);
    DString n("alpha");
    names.Add(n);
    // Appends to n. The first stored string must stay as it was, which shows that Add copied it.
    n << "beta";
    names.Add(n);
    EXPECT_EQ(names[0], "alpha");
    EXPECT_EQ(names[1], "alphabeta");
    // Lookups compare strings by value, not by address.
    EXPECT_EQ(names.IndexOf(DString("alphabeta")), 1);
    EXPECT_EQ(names.RemoveAllEqual(DString("alpha")), 1);
    EXPECT_EQ(names.Count(), 1);
}

TEST_F(VectorTest, AllocationChecksGoToTheHook)
{
    int x = 0;
    // A non-null pointer passes without calling the hook, and a null one fails and is reported
    // once.
    EXPECT_TRUE(Verifica_Ptr(&x));
    EXPECT_TRUE(g_ptrChecks.empty());
    EXPECT_FALSE(Verifica_Ptr(nullptr));
    EXPECT_EQ(g_ptrChecks.size(), 1u);
}

// An array copied short when it grows, or shared by two vectors, shows up as
// wrong items. Vectors of every size grow a step at a time side by side while
// others die; some are filled on one thread and dropped on another.
TEST_F(VectorTest, VectorsKeepEveryItemAtEverySize)
{
    // Static storage gives stable, distinct addresses to store. The vectors never own them.
    static int slots[1024];
    const int sizes[] = {1, 7, 8, 9, 16, 17, 255, 256, 257, 600};
    // Each item is the address (i * 7 + salt) % 1024, so every vector's sequence differs from its
    // neighbours'. An array that was shared, or copied short on growth, then shows as a mismatch.
    auto fill = [](VectorP<int>& v, int count, int salt) {
        for (int i = 0; i < count; ++i)
            v.Add(&slots[(i * 7 + salt) % 1024]);
    };
    auto holds = [](const VectorP<int>& v, int count, int salt) {
        if (v.Count() != count)
            return false;
        for (int i = 0; i < count; ++i)
            if (v[i] != &slots[(i * 7 + salt) % 1024])
                return false;
        return true;
    };
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<VectorP<int>>> kept;
        for (int n : sizes) {
            // Capacity 0 and step 1 make each vector regrow again and again on the way to n items.
            auto a = std::make_unique<VectorP<int>>(0, 1, false);
            auto b = std::make_unique<VectorP<int>>(0, 1, false);
            fill(*a, n, n);
            fill(*b, n + 1, n + 3);
            kept.push_back(std::move(a));
            b.reset();  // its arrays are freed while a's neighbours live
            // c gets capacity n up front, so filling it with n items never grows it.
            auto c = std::make_unique<VectorP<int>>(n, 1, false);
            fill(*c, n, n + 5);
            kept.push_back(std::move(c));
        }
        // kept alternates a (salt n) and c (salt n + 5) for each size, so entry k belongs to
        // sizes[k / 2].
        for (size_t k = 0; k < kept.size(); ++k) {
            const int n = sizes[k / 2];
            EXPECT_TRUE(holds(*kept[k], n, k % 2 ? n + 5 : n)) << "size " << n;
        }
    }
    // Filled on a thread that then ends, dropped here; and the other way round.
    VectorP<int> made(0, 1, false);
    // made's arrays are allocated on a thread that ends before they are read, and are freed on
    // this thread.
    std::thread([&] { fill(made, 300, 1); }).join();
    EXPECT_TRUE(holds(made, 300, 1));
    VectorP<int> other(0, 1, false);
    fill(other, 40, 2);
    // other is moved into the thread and destroyed there, alongside a vector made and freed wholly
    // on that thread.
    std::thread([&] {
        VectorP<int> taken(std::move(other));
        EXPECT_TRUE(holds(taken, 40, 2));
        VectorP<int> local(0, 1, false);
        fill(local, 40, 3);
        EXPECT_TRUE(holds(local, 40, 3));
    }).join();
    EXPECT_TRUE(holds(made, 300, 1));
    EXPECT_TRUE(g_codes.empty());
    EXPECT_TRUE(g_ptrChecks.empty());
}

// An array for no items is still a distinct one that can be given back.
TEST_F(VectorTest, ArraysForNoItemsAreDistinctAndFreed)
{
    // Each zero-length request must still give its own non-null array.
    int** a = VectorArrayAllocator<int>::Allocate(0);
    int** b = VectorArrayAllocator<int>::Allocate(0);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a, b);
    VectorArrayAllocator<int>::Free(a);
    VectorArrayAllocator<int>::Free(b);
    // Free accepts null.
    VectorArrayAllocator<int>::Free(nullptr);
}

TEST(VectorHandlers, DefaultsReportAndReturn)
{
    // The default handlers write a line and return; restoring with null works.
    TErrorVectoresHandler before = Set_Error_Vectores_Handler(nullptr);
    // Passing null returns the current handler. Setting that handler straight back leaves things
    // as they were before the capture starts.
    Set_Error_Vectores_Handler(before);
    testing::internal::CaptureStderr();
    Set_Error_Vectores_Handler(nullptr);
    // With the default handler, a report writes a line holding the code to stderr and returns.
    Error_Vectores_DG_x(7);
    Set_Verifica_Ptr_Handler(nullptr);
    // The default pointer-check handler also writes a line, naming Verifica_Ptr, and the call
    // still returns false.
    EXPECT_FALSE(Verifica_Ptr(nullptr));
    std::string err = testing::internal::GetCapturedStderr();
    Set_Error_Vectores_Handler(before);
    EXPECT_NE(err.find("code 7"), std::string::npos);
    EXPECT_NE(err.find("Verifica_Ptr"), std::string::npos);
}

} // namespace
