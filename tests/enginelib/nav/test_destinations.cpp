// The user's places: the list class the pages edit in place (order, Home, the
// legs' texts), the files the lists are kept in (whole or not at all, damage told
// and kept aside), and the facade's calls on them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "enginelib/nav/Debug.h"
#include "enginelib/nav/TDemoRoute.h"
#include "enginelib/nav/TDestinations.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TPlacesFile.h"
#include "nav_fixture.h"
#include "support/LimitedChild.h"

namespace {

namespace fs = std::filesystem;

using testpaths::ReadAll;
using testpaths::Write;

// Places a point by its x/y position in the demo route's plane, converted with
// TDemoRoute::ToLatLon. This lets the tests put stops at known spots along the demo map instead of
// writing degrees.
TPuntoCoord At(double x, double y)
{
    double lat, lon;
    TDemoRoute::ToLatLon({x, y}, lat, lon);
    return TPuntoCoord(lat, lon);
}

// Builds a place with only its name and kind set. Kind defaults to KindAddress, so a test that
// needs a Home entry passes KindHome itself.
TGeoCode Named(const char* name, int kind = TGeoCode::KindAddress)
{
    TGeoCode g;
    g.name = name;
    g.kind = kind;
    return g;
}

// Hands the list a heap copy of the record, so the caller's local value stays apart from the entry
// the list holds.
void Add(TListaGeoCodes& list, const TGeoCode& g) { list.Add(new TGeoCode(g)); }

// Joins the entries' names with commas, with none before the first, so a whole order compares as
// one string. An empty list gives "". An entry with an empty name still adds its comma, as in
// "Home,Office,Gym,".
std::string Names(const TListaGeoCodes& list)
{
    std::string out;
    for (int i = 0; i < list.Count(); ++i)
        out += (i ? "," : "") + std::string(list[i]->name.c_str());
    return out;
}

// ---- the list ----

TEST(PlacesList, SortKeepsTheOrderOfEqualEntriesAndStoredOrderIsANoOp)
{
    // Each case pairs a sort criterion with the order it must give. The list is the same five
    // entries, added as b, A, a, B, c.
    const struct {
        int criterion;
        const char* expected;
    } cases[] = {
        {TListaGeoCodes::SortStored, "b,A,a,B,c"},  // the itinerary's stops stay put
        {TListaGeoCodes::SortName, "A,a,b,B,c"},    // case ignored, ties in stored order
        {TListaGeoCodes::SortDistance, "B,b,a,A,c"},  // nearest first, unknown last, ties kept
        {7, "b,A,a,B,c"},                            // unknown criterion: nothing moves
    };
    for (const auto& c : cases) {
        TListaGeoCodes list;
        // Per name: b 300, A -1, a 300, B 20, c NaN. For SortDistance, A is then set to 900. So
        // "B,b,a,A,c" is B at 20, then b and a tied at 300 in stored order, A at 900, and c with
        // NaN last. For SortName, A/a and b/B tie when case is ignored and keep their stored
        // order.
        const double distances[] = {300, -1, 300, 20, NAN};
        const char* names[] = {"b", "A", "a", "B", "c"};
        for (int i = 0; i < 5; ++i) {
            TGeoCode g = Named(names[i]);
            g.distance = distances[i];
            Add(list, g);
        }
        if (c.criterion == TListaGeoCodes::SortDistance)
            list[1]->distance = 900;  // "A" known but far
        // Held from before the sort. IndexOf must still find this same pointer afterwards, so
        // sorting moves the existing objects rather than making new ones.
        TGeoCode* const first = list[0];
        list.Sort_By(c.criterion);
        EXPECT_EQ(c.expected, Names(list)) << c.criterion;
        // Entries keep their addresses: a page may hold one while the list sorts.
        EXPECT_GE(list.IndexOf(first), 0);
    }
}

TEST(PlacesList, SwapOnlyInsideTheList)
{
    // Each case gives the two indices, whether Swap reports success, and the order that follows
    // from x,y,z. Swapping an index with itself counts as done. An index below 0, or at Count() or
    // beyond, is refused and leaves the order untouched.
    const struct {
        int a, b;
        bool done;
        const char* expected;
    } cases[] = {
        {0, 1, true, "y,x,z"}, {2, 0, true, "z,y,x"}, {1, 1, true, "x,y,z"},
        {-1, 0, false, "x,y,z"}, {0, 3, false, "x,y,z"}, {3, 3, false, "x,y,z"},
    };
    for (const auto& c : cases) {
        TListaGeoCodes list;
        for (const char* n : {"x", "y", "z"})
            Add(list, Named(n));
        EXPECT_EQ(c.done, list.Swap(c.a, c.b)) << c.a << "," << c.b;
        EXPECT_EQ(c.expected, Names(list)) << c.a << "," << c.b;
    }
}

TEST(PlacesList, AnyadeHomeLeavesOneHomeInFront)
{
    // The list is built from "before", one letter at a time. After Anyade_Home the new place is
    // first and marked KindHome, and no entry named "old" remains. So even the two Homes of "HaH"
    // leave one.
    const struct {
        const char* before;  // 'H' a Home entry, other letters plain ones
        const char* after;
    } cases[] = {
        {"", "new"},
        {"ab", "new,a,b"},
        {"aHb", "new,a,b"},   // the old Home goes
        {"HaH", "new,a"},     // a file that held two: one is left
    };
    for (const auto& c : cases) {
        TListaGeoCodes list;
        for (const char* p = c.before; *p; ++p)
            Add(list, *p == 'H' ? Named("old", TGeoCode::KindHome) : Named(std::string(1, *p).c_str()));
        TGeoCode home = Named("new");
        home.coordinates = At(0, -90);
        list.Anyade_Home(home);
        EXPECT_EQ(c.after, Names(list)) << c.before;
        EXPECT_EQ(TGeoCode::KindHome, list[0]->kind);
        EXPECT_EQ(list[0], list.Home());
        EXPECT_EQ(TGeoCode::KindAddress, home.kind);  // the caller's record is copied, not changed
    }
    // Twice, and with the Home entry itself as the place: still one Home.
    TListaGeoCodes list;
    // Three calls in a row: two with separate records, then one whose argument is the list's own
    // front Home entry, which the call replaces. The result is still one Home, "second", in front
    // of "a".
    Add(list, Named("a"));
    TGeoCode first = Named("first"), second = Named("second");
    list.Anyade_Home(first);
    list.Anyade_Home(second);
    list.Anyade_Home(*list[0]);
    EXPECT_EQ("second,a", Names(list));
}

TEST(PlacesList, PushFrontMovesAnEqualEntryAndKeepsTheMaximum)
{
    // 19 entries, "0" to "18". PushFront with a maximum of 20 brings the list to exactly 20, so
    // "18" stays last. The next PushFront drops it and leaves "17" last.
    TListaGeoCodes list;
    for (int i = 0; i < 19; ++i)
        Add(list, Named(std::to_string(i).c_str()));
    list.PushFront(Named("new"), 20);
    EXPECT_EQ(20, list.Count());  // exactly at the maximum: nothing dropped
    EXPECT_STREQ("18", list[19]->name.c_str());
    list.PushFront(Named("newer"), 20);
    EXPECT_EQ(20, list.Count());
    EXPECT_STREQ("17", list[19]->name.c_str());  // the oldest went
    // At this point the order is newer,new,0,1,2,3,…, so list[5] is "3". Pushing an equal entry
    // moves it to the front instead of adding a copy. The count stays 20 and "newer" becomes
    // second.
    list.PushFront(*list[5], 20);                // an entry already there moves, from itself
    EXPECT_EQ(20, list.Count());
    EXPECT_STREQ("3", list[0]->name.c_str());
    EXPECT_STREQ("newer", list[1]->name.c_str());
    // Same name at another position is another place.
    TGeoCode elsewhere = Named("3");
    // Same name, other coordinates: PushFront treats it as a different place and puts it in front.
    // The old "3" moves to second.
    elsewhere.coordinates = At(10, 10);
    list.PushFront(elsewhere, 20);
    EXPECT_STREQ("3", list[1]->name.c_str());
}

TEST(PlacesList, LegTexts)
{
    // Each case gives a leg status and a distance with the texts FormateaDistancia and
    // FormateaTiempo must give. A null text means only that the result is not empty. The expected
    // times agree with 50 km/h rounded up to whole minutes. For example, 850 m is 1.02 min and
    // shows "2 min", and 49166 m is 58.999 min and shows "59 min".
    const struct {
        int legStatus;
        double distance;
        const char* distanceText;
        const char* timeText;
    } cases[] = {
        {TListaGeoCodes::LegEstimated, 850, "850 m", "2 min"},
        {TListaGeoCodes::LegEstimated, 0, "0 m", "1 min"},         // a leg takes a minute at least
        {TListaGeoCodes::LegEstimated, 1260, "1.3 km", "2 min"},
        {TListaGeoCodes::LegEstimated, 49166, "49.2 km", "59 min"},
        {TListaGeoCodes::LegEstimated, 49999, "50.0 km", "1 h 00 min"},  // 60 min at 50 km/h
        {TListaGeoCodes::LegEstimated, 125000, "125.0 km", "2 h 30 min"},
        {TListaGeoCodes::LegEstimated, 1e300, nullptr, nullptr},        // absurd, still a text
        {TListaGeoCodes::LegEstimated, -1, "", ""},                    // not measured
        {TListaGeoCodes::LegStraightLine, 1500, "1.5 km", ""},         // no time without roads
        {TListaGeoCodes::LegNoRoute, 1500, "", ""},
    };
    for (const auto& c : cases) {
        TListaGeoCodes list;
        TGeoCode g;
        g.legStatus = c.legStatus;
        g.distance = c.distance;
        Add(list, g);
        // Both texts start as "x". This shows that every call overwrites them, and that an index
        // outside the list clears them to empty.
        DString distance("x"), time("x");
        list.FormateaDistancia(0, distance);
        list.FormateaTiempo(0, time);
        if (c.distanceText) {
            EXPECT_STREQ(c.distanceText, distance.c_str()) << c.distance;
            EXPECT_STREQ(c.timeText, time.c_str()) << c.distance;
        } else {
            EXPECT_FALSE(distance.IsEmpty());
            EXPECT_FALSE(time.IsEmpty());
        }
        // Outside the list: empty texts.
        list.FormateaDistancia(1, distance);
        list.FormateaTiempo(-1, time);
        EXPECT_TRUE(distance.IsEmpty());
        EXPECT_TRUE(time.IsEmpty());
    }
}

// ---- the file form ----

// Every field a file keeps, as one text: two places compare whole.
std::string Fields(const TGeoCode& g)
{
    std::ostringstream out;
    // Seventeen significant digits tell any two doubles apart, so coordinates differing only in
    // the last bit give different texts.
    out.precision(17);
    for (const DString* t : {&g.country, &g.city, &g.extraText, &g.district, &g.street, &g.region, &g.streetExtra,
                             &g.crossStreet, &g.label, &g.detail, &g.sourceName, &g.heading, &g.name})
        out << std::string(t->c_str(), t->Length()) << '|';
    out << g.kind << '|' << g.cityCode << '|' << g.houseNumber << '|' << g.numberLow << '|' << g.numberHigh << '|'
        << g.categoryId << '|' << g.coordinates.Rellenado() << '|' << g.coordinates.latitude << '|'
        << g.coordinates.longitude;
    return out.str();
}

void ExpectSame(const TListaGeoCodes& a, const TListaGeoCodes& b)
{
    // An ASSERT inside a helper returns from the helper only. On a count mismatch the entry loop
    // is skipped, but the calling test goes on.
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i)
        EXPECT_EQ(Fields(*a[i]), Fields(*b[i])) << i;
}

TEST(PlacesFile, EveryFieldAndEveryByteComesBack)
{
    TListaGeoCodes list;
    // DemoHistoric replaces the list's contents. The favourites are read into a second list and
    // appended, so the file holds both demo sets.
    TDestinations::DemoFavourites(list);
    TDestinations::DemoHistoric(list);  // replaces; add the favourites back after
    TListaGeoCodes favourites;
    TDestinations::DemoFavourites(favourites);
    for (int i = 0; i < favourites.Count(); ++i)
        Add(list, *favourites[i]);
    TGeoCode odd;
    odd.kind = -3;
    // The name mixes the field separator, a backslash, both line ends, a control byte and a byte
    // above 0x7F. These are all things a one-line field must carry through escaping.
    odd.name = DString("a|b\\c\nd\re\x01" "f\xE9\x7F", 12);
    // The explicit length keeps the NUL and the "inside" that follows it.
    odd.label = DString("nul\0inside", 10);
    odd.street = "\\x41";  // looks like an escape
    odd.detail = "ends with a backslash\\";
    // Written as -2147483647 - 1 because 2147483648 does not fit in an int literal. Together with
    // the next line this tests both ends of int.
    odd.cityCode = -2147483647 - 1;
    odd.houseNumber = 2147483647;
    odd.numberLow = -1, odd.numberHigh = 7, odd.categoryId = 4619;
    odd.coordinates = TPuntoCoord(-90, 180);  // on the limits
    Add(list, odd);
    Add(list, TGeoCode());  // every field at its default
    // A full round trip. Reading reports no problem, every field of every entry comes back, and
    // writing the read list gives the same bytes again.
    const std::string text = WritePlaces(list);
    TListaGeoCodes back;
    EXPECT_EQ("", ReadPlaces(text, back));
    ExpectSame(list, back);
    EXPECT_EQ(text, WritePlaces(back));
}

TEST(PlacesFile, ADamagedFileKeepsWhatReads)
{
    // Line a has kind, name and both coordinates; line b has only kind and name. A whole file is
    // the form line, the place lines, and "end" with the count of places.
    const std::string a = "kind=1|name=A|lat=0.5|lon=0.5\n", b = "kind=5|name=B\n";
    const std::string whole = "orbeta places 1\n" + a + b + "end 2\n";
    const struct {
        const char* what;
        std::string text;
        const char* names;
        const char* problem;
    } cases[] = {
        {"whole", whole, "A,B", ""},
        {"Windows line ends", "orbeta places 1\r\n" + a.substr(0, a.size() - 1) + "\r\nkind=5|name=B\r\nend 2\r\n",
         "A,B", ""},
        {"cut inside a place", whole.substr(0, 16 + a.size() + 6), "A", "cut short"},
        {"cut after a place", "orbeta places 1\n" + a + b, "A,B", "cut short"},
        {"cut inside the count", "orbeta places 1\n" + a + b + "end 2", "A,B", "cut short"},
        {"a place missing", "orbeta places 1\n" + a + "end 2\n", "A", "2 places expected, 1 found"},
        {"no places", "orbeta places 1\nend 0\n", "", ""},
        {"empty file", "", "", "empty"},
        {"form line damaged", "orbeta plXces 1\n" + a + b + "end 2\n", "A,B", "1 damaged line"},
        {"form line missing", a + b + "end 2\n", "A,B", "1 damaged line"},
        {"a newer form", "orbeta places 2\n" + a + b + "end 2\n", "", "written in a form this program does not read (2)"},
        {"lines after the end", whole + "kind=1|name=C\n", "A,B", "1 damaged line"},
        {"unknown field", "orbeta places 1\n" + a + "kind=5|nmae=B\nend 2\n", "A", "1 damaged line"},
        {"field without a value", "orbeta places 1\n" + a + "kind=5|name\nend 2\n", "A", "1 damaged line"},
        {"trailing separator", "orbeta places 1\n" + a + "kind=5|name=B|\nend 2\n", "A", "1 damaged line"},
        {"bad escape", "orbeta places 1\n" + a + "kind=5|name=B\\q\nend 2\n", "A", "1 damaged line"},
        {"escape cut", "orbeta places 1\n" + a + "kind=5|name=B\\x4\nend 2\n", "A", "1 damaged line"},
        {"kind not a number", "orbeta places 1\nkind=1x|name=A\n" + b + "end 2\n", "B", "1 damaged line"},
        {"number past int", "orbeta places 1\nkind=2147483648|name=A\n" + b + "end 2\n", "B", "1 damaged line"},
        {"latitude on the limit", "orbeta places 1\nname=A|lat=90|lon=-180\n" + b + "end 2\n", "A,B", ""},
        {"latitude past the limit", "orbeta places 1\nname=A|lat=90.000001|lon=0\n" + b + "end 2\n", "B",
         "1 damaged line"},
        {"longitude not finite", "orbeta places 1\nname=A|lat=1|lon=inf\n" + b + "end 2\n", "B", "1 damaged line"},
        {"latitude alone", "orbeta places 1\nname=A|lat=1\n" + b + "end 2\n", "B", "1 damaged line"},
        {"two damaged and cut", "orbeta places 1\nx\ny\n" + a, "A", "2 damaged lines, cut short"},
    };
    // Each case reads into a list that already holds "left over". That name appears in no expected
    // result, so ReadPlaces clears the list first, even when nothing reads.
    for (const auto& c : cases) {
        TListaGeoCodes list;
        Add(list, Named("left over"));
        EXPECT_EQ(c.problem, ReadPlaces(c.text, list)) << c.what;
        EXPECT_EQ(c.names, Names(list)) << c.what;
    }
}

TEST(PlacesFile, MaximumAndCurrentStop)
{
    TListaGeoCodes many;
    for (int i = 0; i < 25; ++i)
        Add(many, Named(std::to_string(i).c_str()));
    TListaGeoCodes list;
    // The third argument caps the list. Of the 25 places written, the first 20 ("0" to "19") are
    // kept, and no problem is reported.
    EXPECT_EQ("", ReadPlaces(WritePlaces(many), list, 20));
    EXPECT_EQ(20, list.Count());
    EXPECT_STREQ("19", list[19]->name.c_str());

    const struct {
        const char* currentLine;
        int current;
        const char* problem;
    } cases[] = {
        {"", 0, ""},
        {"current 0\n", 0, ""},
        {"current 24\n", 24, ""},  // the last stop
        {"current 25\n", 0, "the current stop is not in the list"},
        {"current -1\n", 0, "1 damaged line, 25 places expected, 26 found"},
    };
    for (const auto& c : cases) {
        std::string text = WritePlaces(many);
        // The current-stop line goes straight after the form line, where WritePlaces itself puts
        // one.
        text.insert(text.find('\n') + 1, c.currentLine);
        // Starts at -5, which no case expects, so each case shows what ReadPlaces stores. A stop
        // outside the list is reported and stored as 0.
        int current = -5;
        EXPECT_EQ(c.problem, ReadPlaces(text, list, -1, &current)) << c.currentLine;
        EXPECT_EQ(c.current, current) << c.currentLine;
    }
    // An itinerary that ended: no stops, at stop 0.
    int current = -5;
    // An empty itinerary written with stop 0 reads back as stop 0 with no problem. A current line
    // of 1 over zero places is out of range.
    EXPECT_EQ("", ReadPlaces(WritePlaces(TListaGeoCodes(), 0), list, -1, &current));
    EXPECT_EQ(0, current);
    EXPECT_EQ("the current stop is not in the list", ReadPlaces("orbeta places 1\ncurrent 1\nend 0\n", list, -1, &current));
    // Written with one, read back with it.
    EXPECT_EQ("", ReadPlaces(WritePlaces(many, 3), list, -1, &current));
    EXPECT_EQ(3, current);
    // A favourites file has no current stop: such a line is damage there.
    EXPECT_EQ("1 damaged line, 25 places expected, 26 found", ReadPlaces(WritePlaces(many, 3), list));
}

// ---- the files in a folder ----

TEST(PlacesFiles, AFirstRunStartsFromTheDemoPlacesAndWritesNothing)
{
    testpaths::TempDir dir;
    TDestinations places(dir.path());
    // A folder with no files: Load reports nothing, the lists are the demo ones, and the folder is
    // still empty afterwards. Nothing is written until a save.
    EXPECT_TRUE(places.Load().empty());
    EXPECT_EQ("Home,Office,Gym,", Names(places.favourites));
    EXPECT_EQ("Lake view", std::string(places.favourites[3]->label.c_str()));
    EXPECT_EQ(8, places.historic.Count());
    EXPECT_EQ(0, places.itinerary.Count());
    EXPECT_TRUE(fs::is_empty(dir.path()));
    // Without a folder: nothing at all.
    TDestinations memory("");
    EXPECT_TRUE(memory.Load().empty());
    EXPECT_EQ(0, memory.favourites.Count() + memory.historic.Count());
}

TEST(PlacesFiles, ADamagedFileIsToldAndKeptAside)
{
    // The largest file that reads: one place with a long label.
    const std::string largest = "orbeta places 1\nlabel=" + std::string((8 << 20) - 29, 'x') + "\nend 1\n";
    const struct {
        const char* what;
        std::string text;  // empty: a folder where the file should be
        const char* names;
        const char* problem;
        bool keptAside;
    } cases[] = {
        {"cut short", "orbeta places 1\nkind=5|name=Home\nkind=1|name=Wo", "Home",
         " did not read whole (cut short): the one place read is kept; the file as it was is in "
         "favourites.txt.damaged",
         true},
        {"two lines damaged", "orbeta places 1\nname=A\nname=B\nname=C\nx\ny\nend 5\n", "A,B,C",
         " did not read whole (2 damaged lines): the 3 places read are kept; the file as it was is in "
         "favourites.txt.damaged",
         true},
        {"zeros from a damaged disk", std::string(600, '\0'), "",
         " did not read whole (cut short): nothing in it could be read; the file as it was is in "
         "favourites.txt.damaged",
         true},
        {"too large", largest + "\n", "",
         " did not read whole (too large for a file of places): nothing in it could be read; the file as it was is "
         "in favourites.txt.damaged",
         true},
        {"not a file", "", "", " did not read whole (is a folder, not a file): nothing in it could be read",
         false},
    };
    ASSERT_EQ(size_t(8 << 20), largest.size());
    for (const auto& c : cases) {
        testpaths::TempDir dir;
        const std::string file = dir / "favourites.txt";
        // An empty text means a folder sits where the file should be. It cannot be read at all, so
        // no copy is kept aside.
        if (c.text.empty())
            fs::create_directory(file);
        else
            Write(file, c.text);
        TLumorGPSEngineInterface f;
        navtest::InMemory(f, dir.path());
        f.Inicializa0();
        EXPECT_EQ(c.names, Names(*f.GetMyDestinations(0))) << c.what;
        // The notice is the file's path followed by the problem. It counts the places read as
        // "nothing", "the one place" or "the N places".
        EXPECT_EQ(file + c.problem, f.TakeSettingsNotice()) << c.what;
        EXPECT_EQ(c.keptAside, fs::exists(file + ".damaged")) << c.what;
        if (!c.keptAside)
            continue;
        // Written as == inside EXPECT_TRUE so a failure prints the expression rather than the two
        // texts, which can be 8 MiB each.
        EXPECT_TRUE(ReadAll(file + ".damaged") == c.text) << c.what;
        // The next save writes a whole file; the one aside stays as it was.
        DString error;
        // Saving after a damaged load must give a file that reads with no problem and holds the
        // same names. The .damaged copy must stay byte for byte as it was.
        f.SaveMyDestinations(0, error);
        EXPECT_STREQ("", error.c_str());
        TListaGeoCodes again;
        EXPECT_EQ("", ReadPlaces(ReadAll(file), again)) << c.what;
        EXPECT_EQ(c.names, Names(again)) << c.what;
        EXPECT_TRUE(ReadAll(file + ".damaged") == c.text) << c.what;
    }
    // The largest file alone reads whole and gives its one place, while one byte more was rejected
    // above.
    testpaths::TempDir dir;
    Write(dir / "favourites.txt", largest);
    TDestinations places(dir.path());
    EXPECT_TRUE(places.Load().empty());
    EXPECT_EQ(1, places.favourites.Count());
}

// ---- the facade ----

class DestinationsTest : public ::testing::Test {
protected:
    void SetUp() override { navtest::InMemory(f, dir.path()); }
    // A facade started afresh on the same folder: what the files hold.
    std::unique_ptr<TLumorGPSEngineInterface> Reopened()
    {
        auto again = std::make_unique<TLumorGPSEngineInterface>();
        navtest::InMemory(*again, dir.path());
        again->Inicializa0();
        return again;
    }
    testpaths::TempDir dir;
    TLumorGPSEngineInterface f;
};

TEST_F(DestinationsTest, TheFavouritesAreOneListForTheWholeRun)
{
    // Index 0 is the favourites. Index 1 gives no list, and saving list 2 answers with an error
    // text instead.
    TListaGeoCodes* list = f.GetMyDestinations(0);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(nullptr, f.GetMyDestinations(1));
    // The itinerary page reorders, the chooser sorts with 0: the order stays.
    list->Swap(0, 3);
    list->Sort_By(0);
    EXPECT_EQ(list, f.GetMyDestinations(0));
    EXPECT_EQ(",Office,Gym,Home", Names(*f.GetMyDestinations(0)));
    DString error;
    f.SaveMyDestinations(0, error);
    EXPECT_STREQ("", error.c_str());
    EXPECT_EQ(",Office,Gym,Home", Names(*Reopened()->GetMyDestinations(0)));
    f.SaveMyDestinations(2, error);
    EXPECT_STREQ("There is no such list of places", error.c_str());
}

TEST_F(DestinationsTest, HomeIsTheFavouritesHomeEntry)
{
    TGeoCode home;
    ASSERT_TRUE(f.GetHomeGeocode(home));  // the demo's
    EXPECT_STREQ("Main Street", home.street.c_str());
    TGeoCode place = Named("");
    place.street = "Oak Road";
    place.coordinates = At(600, 600);
    // Setting the same place as Home twice still leaves one Home entry and four entries in all.
    // The stored copy is marked KindHome even though the place was built as KindAddress.
    f.SetHomePosition(place, true);
    f.SetHomePosition(place, true);
    ASSERT_TRUE(f.GetHomeGeocode(home));
    EXPECT_STREQ("Oak Road", home.street.c_str());
    EXPECT_EQ(TGeoCode::KindHome, home.kind);
    TListaGeoCodes* list = f.GetMyDestinations(0);
    int homes = 0;
    for (int i = 0; i < list->Count(); ++i)
        homes += (*list)[i]->kind == TGeoCode::KindHome;
    EXPECT_EQ(1, homes);
    EXPECT_EQ(4, list->Count());
    // Saved at once.
    ASSERT_TRUE(Reopened()->GetHomeGeocode(home));
    EXPECT_STREQ("Oak Road", home.street.c_str());
}

TEST_F(DestinationsTest, LegsFromTheVehicleAlongTheStops)
{
    ASSERT_TRUE(navtest::Start(f));
    // At time 6 the vehicle gives the start of the first leg.
    enginelib::Debug::At(6);  // a fix, the car still in front of Main Street 10
    TListaGeoCodes* list = f.GetMyDestinations(0);
    list->RemoveAll();
    const struct {
        const char* name;
        bool positioned;
        double x, y;
        int legStatus;
        const char* distance;
        const char* time;
    } stops[] = {
        {"on Main Street", true, 0, 600, TListaGeoCodes::LegEstimated, "599 m", "1 min"},
        {"no position", false, 0, 0, TListaGeoCodes::LegNoRoute, "", ""},
        // Measured from the stop before that had a position.
        {"open country", true, 0, 3600, TListaGeoCodes::LegStraightLine, "3.0 km", ""},
        {"back in town", true, 0, 1200, TListaGeoCodes::LegStraightLine, "2.4 km", ""},
        {"on the motorway", true, 2000, 388, TListaGeoCodes::LegEstimated, "2.2 km", "3 min"},
    };
    for (const auto& s : stops) {
        TGeoCode g = Named(s.name);
        if (s.positioned)
            g.coordinates = At(s.x, s.y);
        list->Add(new TGeoCode(g));
    }
    DString error;
    f.RefreshItinerary(0, error, false);
    EXPECT_STREQ("", error.c_str());
    for (int i = 0; i < list->Count(); ++i) {
        DString distance, time;
        list->FormateaDistancia(i, distance);
        list->FormateaTiempo(i, time);
        EXPECT_EQ(stops[i].legStatus, (*list)[i]->legStatus) << stops[i].name;
        EXPECT_STREQ(stops[i].distance, distance.c_str()) << stops[i].name;
        EXPECT_STREQ(stops[i].time, time.c_str()) << stops[i].name;
    }
    // The first leg follows the car.
    enginelib::Debug::JumpTo("A.M5");
    f.GetMyDestinations(0);
    DString moved;
    list->FormateaDistancia(0, moved);
    EXPECT_STRNE("599 m", moved.c_str());
}

TEST_F(DestinationsTest, GoingNeedsAStartAndAStopWithAPosition)
{
    ASSERT_TRUE(navtest::Start(f));
    // When leaving, a start is needed: either the vehicle's position (time 6) or a first stop with
    // coordinates. A refresh that is not leaving reports no error, and with no positioned stop
    // even the vehicle's position is not enough.
    const struct {
        const char* what;
        double time;          // 0: no fix yet; 6: a fix
        const char* stops;    // 'p' a stop with a position, 'n' one without
        bool leaving;
        const char* error;
    } cases[] = {
        {"fix, first stop without a position", 6, "np", true, ""},
        {"no fix, first stop has a position", 0, "pn", true, ""},
        {"no fix, first stop without one", 0, "np", true, "Itinerary needs a position"},
        {"only while leaving", 0, "np", false, ""},
        {"no stop has a position", 6, "nn", true, "Itinerary needs a position"},
        {"no stops", 6, "", true, "Itinerary needs a position"},
    };
    for (const auto& c : cases) {
        enginelib::Debug::At(c.time);
        TListaGeoCodes* list = f.GetMyDestinations(0);
        list->RemoveAll();
        for (const char* p = c.stops; *p; ++p) {
            TGeoCode g = Named(p);
            if (*p == 'p')
                g.coordinates = At(0, 600);
            list->Add(new TGeoCode(g));
        }
        // Starts as "stale" so each case shows the text is overwritten, with "" on success.
        DString error("stale");
        f.RefreshItinerary(0, error, c.leaving);
        EXPECT_STREQ(c.error, error.c_str()) << c.what;
    }
    // Without a fix, the first stop with a position is where the route starts.
    enginelib::Debug::At(0);
    TListaGeoCodes* list = f.GetMyDestinations(0);
    list->RemoveAll();
    for (double y : {600.0, 1200.0}) {
        TGeoCode g = Named("p");
        g.coordinates = At(0, y);
        list->Add(new TGeoCode(g));
    }
    f.GetMyDestinations(0);
    EXPECT_EQ(TListaGeoCodes::LegNoRoute, (*list)[0]->legStatus);
    EXPECT_EQ(TListaGeoCodes::LegEstimated, (*list)[1]->legStatus);
}

TEST_F(DestinationsTest, RefreshingTheItinerarySavesWhatThePageAdded)
{
    // "addEnd" appends a stop and only refreshes.
    TGeoCode stop = Named("Added");
    stop.coordinates = At(0, 900);
    f.GetMyDestinations(0)->Add(new TGeoCode(stop));
    DString error;
    f.RefreshItinerary(0, error, false);
    EXPECT_STREQ("", error.c_str());
    EXPECT_EQ("Home,Office,Gym,,Added", Names(*Reopened()->GetMyDestinations(0)));
}

TEST_F(DestinationsTest, GoingToAPlacePutsItInFrontOfTheRecentPlaces)
{
    TListaGeoCodes* recent = f.GetListaBalizasHistorics();
    ASSERT_EQ(8, recent->Count());  // the demo's
    TGeoCode place = Named("Harbour");
    place.coordinates = At(4500, 600);
    // The historic list stays the same object and grows from 8 to 9 with Harbour in front. The
    // recorder's last call names the place.
    f.Moving_Map_Goto_Geocode(place);
    EXPECT_EQ(recent, f.GetListaBalizasHistorics());
    EXPECT_EQ(9, recent->Count());
    EXPECT_STREQ("Harbour", (*recent)[0]->name.c_str());
    EXPECT_EQ("Moving_Map_Goto_Geocode Harbour", f.recorder.calls.back());
    // The place is what "#HISTORIC" continues to.
    TGeoCode last;
    // Index 4 gives the place most recently gone to.
    ASSERT_TRUE(f.GetGeocode(last, 4));
    EXPECT_STREQ("Harbour", last.name.c_str());
    // Going to a recent place again moves it to the front, once.
    f.Moving_Map_Goto_Geocode(*(*recent)[3]);
    EXPECT_EQ(9, recent->Count());
    EXPECT_STREQ("Harbour", (*recent)[1]->name.c_str());
    // Twenty at most; saved at once.
    for (int i = 0; i < 30; ++i)
        f.Moving_Map_Goto_Geocode(Named(std::to_string(i).c_str()));
    EXPECT_EQ(20, recent->Count());
    auto again = Reopened();
    EXPECT_EQ(Names(*recent), Names(*again->GetListaBalizasHistorics()));
    ASSERT_TRUE(again->GetGeocode(last, 4));
    EXPECT_STREQ("29", last.name.c_str());
}

TEST_F(DestinationsTest, TheItineraryBeingGuidedIsKept)
{
    // The four demo favourites all have positions, so the recorder reports 4. The reopened facade
    // holds the same stops with Home, the first, as the current one.
    f.Moving_Map_Goto_Itinerary();
    EXPECT_EQ("Moving_Map_Goto_Itinerary 4", f.recorder.calls.back());
    auto again = Reopened();
    TDestinations& kept = again->Destinations();
    EXPECT_EQ("Home,Office,Gym,", Names(kept.itinerary));
    ASSERT_NE(nullptr, kept.CurrentStop());
    EXPECT_STREQ("Home", kept.CurrentStop()->name.c_str());
    // Stops without a position are left out; with none, nothing starts.
    TListaGeoCodes* list = f.GetMyDestinations(0);
    (*list)[0]->coordinates = TPuntoCoord();
    // Clearing Home's coordinates drops it from the guided stops. With no stop positioned the
    // recorder gets 0 and the previously kept itinerary is left as it was.
    f.Moving_Map_Goto_Itinerary();
    EXPECT_EQ("Office,Gym,", Names(f.Destinations().itinerary));
    for (int i = 0; i < list->Count(); ++i)
        (*list)[i]->coordinates = TPuntoCoord();
    f.Moving_Map_Goto_Itinerary();
    EXPECT_EQ("Moving_Map_Goto_Itinerary 0", f.recorder.calls.back());
    EXPECT_EQ("Office,Gym,", Names(f.Destinations().itinerary));
    // One place to go to ends it.
    f.Moving_Map_Goto_Geocode(Named("Elsewhere"));
    EXPECT_EQ(0, f.Destinations().itinerary.Count());
    EXPECT_EQ(0, Reopened()->Destinations().itinerary.Count());
}

// A full disk: the error the pages show, the old files as they were, no crash.
TEST_F(DestinationsTest, AFailedSaveGivesItsTextAndKeepsTheOldFiles)
{
    DString error;
    // Before the size limit, each of the three files is written once, so each has content to
    // compare against after the failed saves.
    f.SaveMyDestinations(0, error);
    f.Moving_Map_Goto_Itinerary();
    f.Moving_Map_Goto_Geocode(Named("Saved before"));
    ASSERT_STREQ("", error.c_str());
    const std::string favourites = dir / "favourites.txt", historic = dir / "historic.txt",
                      itinerary = dir / "itinerary.txt";
    const std::string before[] = {ReadAll(favourites), ReadAll(historic), ReadAll(itinerary)};
    // Not even an empty list fits.
    const int answer = testpaths::RunWithFileSizeLimit(16, [&] {
        DString saveError, refreshError;
        f.SaveMyDestinations(0, saveError);
        f.RefreshItinerary(0, refreshError, true);
        f.SetHomePosition(Named("New home"), true);
        f.Moving_Map_Goto_Geocode(Named("Lost"));
        f.Moving_Map_Goto_Geocode(Named("Lost too"));
        f.Moving_Map_Goto_Itinerary();
        const std::string expected = favourites + ": cannot be saved (File too large)";
        if (saveError.c_str() != expected || refreshError.c_str() != expected)
            return 1;
        // The calls that answer nobody are told once each.
        const std::string notice = f.TakeSettingsNotice();
        // One line per file: favourites, recent places, then the itinerary. Favourites appear
        // once, though four calls tried to save them; two of those calls already got the text as
        // their error.
        const std::string told = expected + "; the favourites are kept until the program ends\n" + historic +
                                 ": cannot be saved (File too large); the recent places are kept until the program "
                                 "ends\n" +
                                 itinerary +
                                 ": cannot be saved (File too large); the itinerary's stops are kept until the "
                                 "program ends";
        if (notice != told)
            return 2;
        // The lists in memory keep the changes.
        TGeoCode home;
        return f.GetHomeGeocode(home) && home.name == "New home" &&
                       f.GetListaBalizasHistorics()->Get(0)->name == "Lost too"
                   ? 0
                   : 3;
    });
    EXPECT_EQ(0, answer);
    EXPECT_EQ(before[0], ReadAll(favourites));
    EXPECT_EQ(before[1], ReadAll(historic));
    EXPECT_EQ(before[2], ReadAll(itinerary));
    // No file with the ".new" extension remains in the folder after the failed saves.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_NE(".new", e.path().extension()) << e.path();
}

// A folder that cannot take files (here: its path runs through a file).
TEST(DestinationsUnwritable, TheSaveErrorNamesTheFile)
{
    testpaths::TempDir dir;
    // A regular file stands where a folder of the path should be, so creating files under it fails
    // with "Not a directory".
    Write(dir / "not-a-folder", "x");
    TLumorGPSEngineInterface f;
    navtest::InMemory(f, dir / "not-a-folder/data");
    DString error;
    f.SaveMyDestinations(0, error);
    EXPECT_EQ(dir / "not-a-folder/data/favourites.txt: cannot be saved (Not a directory)", std::string(error.c_str()));
    f.RefreshItinerary(0, error, false);
    EXPECT_EQ(dir / "not-a-folder/data/favourites.txt: cannot be saved (Not a directory)", std::string(error.c_str()));
    // This call has no error argument, so its failure is found in the settings notice under
    // historic.txt.
    f.Moving_Map_Goto_Geocode(Named("x"));
    EXPECT_NE(std::string::npos, f.TakeSettingsNotice().find("historic.txt: cannot be saved (Not a directory)"));
}

} // namespace
