// The data-field layout text: pages, headers, templates and lists as every
// reader takes them; the field removal of the executor; the field chooser's
// write by slot address; the names typed for new pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/datafields/TPolivalentLayout.h"
#include "support/TestPaths.h"

namespace {

TEST(LayoutFormat, PagesHeadersAndTemplates)
{
    struct Row {
        const char* token;
        bool hasHeader;
        const char* name;
        int dataTemplate, editorTemplate;
        std::vector<std::string> entries;
    };
    const Row rows[] = {
        {"Trip_2:21,-1,47", true, "Trip", 2, 2, {"21", "-1", "47"}},
        // No header: the whole token is the list, template 1 on a data page.
        {"21,47", false, "", 1, 0, {"21", "47"}},
        // Only the text after the first "_" counts, and "B_3" is not a number.
        {"A_B_3:21", true, "A", 0, 0, {"21"}},
        {"Trip:21", true, "Trip", 1, 0, {"21"}},
        {":21", true, "", 1, 0, {"21"}},
        {"Big_9:1", true, "Big", 9, 9, {"1"}},
        {"Neg_-1:1", true, "Neg", -1, -1, {"1"}},
        {"Huge_99999999999:1", true, "Huge", 0, 0, {"1"}},
        {"Empty_4:", true, "Empty", 4, 4, {}},
        {"", false, "", 1, 0, {}},
        {"A:B:3,4", true, "A", 1, 0, {"B:3", "4"}},
        {"{H166}_3:5", true, "{H166}", 3, 3, {"5"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.token);
        const TPolivalentLayout::Page p = TPolivalentLayout::ParsePage(r.token);
        EXPECT_EQ(r.hasHeader, p.hasHeader);
        EXPECT_EQ(r.name, p.Name());
        EXPECT_EQ(r.dataTemplate, p.DataPageTemplate());
        EXPECT_EQ(r.editorTemplate, p.EditorTemplate());
        EXPECT_EQ(r.entries, p.entries);
    }
    EXPECT_EQ((std::vector<std::string>{"Map:21", "", "x"}), TPolivalentLayout::SplitPages("Map:21;;x"));
}

TEST(LayoutFormat, SlotsPerTemplateAndFieldNumbers)
{
    const int slots[] = {5, 8, 7, 5, 4};
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ(slots[t], TPolivalentLayout::TemplateFieldCount(t)) << t;
    for (int t : {-1, 5, 99, -2147483647 - 1})
        EXPECT_EQ(8, TPolivalentLayout::TemplateFieldCount(t)) << t;

    struct Row {
        const char* entry;
        int field;
    } const rows[] = {
        {"21", 21}, {" 47 ", 47}, {"-1", -1}, {"+5", 5}, {"0", 0}, {"x", 0}, {"", 0}, {"2 1", 0},
        {"0x10", 0}, {"2147483647", 2147483647}, {"2147483648", 0}, {"-2147483648", -2147483647 - 1}, {"1e3", 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.field, TPolivalentLayout::FieldOf(r.entry)) << "'" << r.entry << "'";
}

TEST(LayoutFormat, TheMapStripIsTheFirstPagesNumbers)
{
    struct Row {
        const char* layout;
        std::vector<int> fields;
    } const rows[] = {
        {"Map:21,300,86;Trip_1:21,47", {21, 300, 86}},
        {"21,47;Trip:1", {21, 47}},
        {"Map:", {}},
        {"", {}},
        {";Trip_1:21", {}},
        {"Map:21,x,,-1,99999999999,5", {21, -1, 5}},
        // The strip shows eight fields at most.
        {"Map:1,2,3,4,5,6,7,8", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"Map:1,2,3,x,4,5,6,7,8,9", {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.fields, TPolivalentLayout::MapPageFields(r.layout)) << r.layout;
}

// A layout from a file is cut to what the pages show: ten pages, each up to the
// entry that fills its last slot.
TEST(LayoutFormat, ALayoutIsCutToWhatItsPagesShow)
{
    const auto repeat = [](const std::string& item, int count, const char* separator) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += (i ? separator : "") + item;
        return out;
    };
    struct Row {
        std::string layout, bounded;
    } const rows[] = {
        {"Map:21,300,86;Trip_1:21,47,98,41,306,86,351,330;Nav_2:318,314,300,306,352,364,351",
         "Map:21,300,86;Trip_1:21,47,98,41,306,86,351,330;Nav_2:318,314,300,306,352,364,351"},
        {"", ""},
        // The strip: eight numbers; what is no number takes no place.
        {"Map:1,2,3,4,5,6,7,8", "Map:1,2,3,4,5,6,7,8"},
        {"Map:1,2,3,4,5,6,7,8,9", "Map:1,2,3,4,5,6,7,8"},
        {"1,x,2,3,4,5,6,7,8,9;T:1", "1,x,2,3,4,5,6,7,8;T:1"},
        {"Map:" + repeat("21", 100000, ","), "Map:" + repeat("21", 8, ",")},
        // A data page: its template's slots; 0 and text take none, -1 takes one.
        {"M:1;R_4:1,2,3,4", "M:1;R_4:1,2,3,4"},
        {"M:1;R_4:1,2,3,4,5", "M:1;R_4:1,2,3,4"},
        {"M:1;R_4:0,x,1,-1,2,3,4", "M:1;R_4:0,x,1,-1,2,3"},
        {"M:1;7,7,7,7,7,7,7,7,7", "M:1;7,7,7,7,7,7,7,7"},
        {"M:1;A_9:" + repeat("7", 9, ","), "M:1;A_9:" + repeat("7", 8, ",")},
        // Entries that show nothing stop at what a slot address reaches.
        {"Map:" + repeat("x", 256, ","), "Map:" + repeat("x", 255, ",")},
        {"Map:" + repeat("x", 255, ","), "Map:" + repeat("x", 255, ",")},
        // Ten pages stay, the eleventh goes.
        {"M:1" + repeat(";P:1", 9, ""), "M:1" + repeat(";P:1", 9, "")},
        {"M:1" + repeat(";P:1", 10, ""), "M:1" + repeat(";P:1", 9, "")},
        {"M:1" + repeat(";P:1", 99999, ""), "M:1" + repeat(";P:1", 9, "")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.layout.substr(0, 80));
        EXPECT_EQ(r.bounded, TPolivalentLayout::Bounded(r.layout));
        // Cut once is cut for good.
        EXPECT_EQ(r.bounded, TPolivalentLayout::Bounded(r.bounded));
    }
}

// Cutting the settings' layouts tells each one cut with its pages and entries
// counted in words that fit the numbers.
TEST(LayoutFormat, ACutLayoutIsToldWithItsPagesAndEntries)
{
    struct Row {
        const char *primary, *alternate;
        const char* told;  // "": nothing cut, nothing told
    } const rows[] = {
        {"Map:1,2,3,4,5,6,7,8,9", "", "PolivalentDataLayoutPrimary (1 page, 9 entries) holds"},
        {"M:1;R_4:1,2,3,4,5", "", "PolivalentDataLayoutPrimary (2 pages, 6 entries) holds"},
        {"Map:1", "M:1;R_4:1,2,3,4,5", "PolivalentDataLayoutAlternate (2 pages, 6 entries) holds"},
        {"Map:1,2,3,4,5,6,7,8,9", "M:1;R_4:1,2,3,4,5",
         "PolivalentDataLayoutPrimary (1 page, 9 entries) and PolivalentDataLayoutAlternate (2 pages, 6 entries) "
         "holds"},
        {"Map:1,2,3,4,5,6,7,8", "M:1;R_4:1,2,3,4", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.primary) + " / " + r.alternate);
        TLumorGPSEngineInterface engine;
        engine.dataFolder = "";  // nothing read or written
        engine.libraryFolder = testpaths::SourceDir() + "/enginelib/nav/data";
        engine.Inicializa0();
        ASSERT_NE(nullptr, engine.config);
        engine.TakeSettingsNotice();
        engine.config->PolivalentDataLayoutPrimary = DString(r.primary);
        engine.config->PolivalentDataLayoutAlternate = DString(r.alternate);
        EXPECT_EQ(*r.told != 0, TPolivalentLayout::BoundSettings(engine));
        const std::string notice = engine.TakeSettingsNotice();
        if (*r.told)
            EXPECT_NE(std::string::npos, notice.find(std::string("the data-field layout ") + r.told)) << notice;
        else
            EXPECT_EQ("", notice);
    }
}

TEST(LayoutFormat, RemovingAFieldLeaves86ForAnEmptyList)
{
    struct Row {
        const char* layout;
        int field;
        bool removed;
        const char* after;
    } const rows[] = {
        {"Map:21,47;Trip_1:47", 47, true, "Map:21;Trip_1:86"},
        {"Map:21;Trip_1:21,21,5", 21, true, "Map:86;Trip_1:5"},
        {"21,47", 21, true, "47"},
        {"Map:21,47", 99, false, "Map:21,47"},
        {"Map:121,21x", 21, false, "Map:121,21x"},
    };
    for (const Row& r : rows) {
        std::string text = r.layout;
        EXPECT_EQ(r.removed, TPolivalentLayout::RemoveField(text, r.field)) << r.layout;
        EXPECT_EQ(r.after, text) << r.layout;
    }
}

// The field chooser's write: by slot address, (position) + 256 x (page).
TEST(LayoutFormat, TheChoosersWriteBySlotAddress)
{
    struct Row {
        const char* layout;
        int address, current, chosen;
        bool written;
        const char* after;
    } const rows[] = {
        // The fourth slot of page 2 on a list of two: padded with -1.
        {"Map:21;Trip_1:5;Nav_2:a,b", 4 + 512, 0, 99, true, "Map:21;Trip_1:5;Nav_2:a,b,-1,99"},
        // Address 0: the first appearance of the current field only, pages in order.
        {"Map:21,47;Trip_1:47", 0, 47, 99, true, "Map:21,99;Trip_1:47"},
        // Every page written gets its ":".
        {"21;47", 1 + 256, 47, 5, true, ":21;:5"},
        {"Map:21", 0, 47, 5, false, "Map:21"},
        // Position 0 names no slot (a data page that found none).
        {"Map:21;Trip_1:5", 512, 5, 9, false, "Map:21;Trip_1:5"},
        {"Map:21;Trip_1:5", 256, 5, 9, false, "Map:21;Trip_1:5"},
        {"Map:21", -5, 21, 9, false, "Map:21"},
        // A page past the text names nothing.
        {"Map:21", 1 + 256 * 3, 21, 9, false, "Map:21"},
        // The map strip's slot: page 0.
        {"Map:21,47", 2, 47, 9, true, "Map:21,9"},
        // The last position a slot address holds.
        {"Map:21", 255, 0, 9, true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.layout + std::string(" @") + std::to_string(r.address));
        std::string text = r.layout;
        EXPECT_EQ(r.written, TPolivalentLayout::WriteChoice(text, r.address, r.current, r.chosen));
        if (*r.after)
            EXPECT_EQ(r.after, text);
        else
            EXPECT_EQ(255u, TPolivalentLayout::ParsePage(text).entries.size());
    }
}

// Pages after the tenth are neither offered nor lost.
TEST(LayoutFormat, TheChoosersWriteKeepsPagesAfterTheTenth)
{
    std::string text = "Map:1";
    for (int p = 1; p < 12; ++p)
        text += ";P" + std::to_string(p) + "_1:" + std::to_string(p);
    const std::string tail = ";P10_1:10;P11_1:11";
    ASSERT_EQ(tail, text.substr(text.size() - tail.size()));
    // Page 10 is the eleventh: the chooser does not reach it.
    std::string copy = text;
    EXPECT_FALSE(TPolivalentLayout::WriteChoice(copy, 1 + 256 * 10, 10, 99));
    EXPECT_EQ(text, copy);
    EXPECT_TRUE(TPolivalentLayout::WriteChoice(copy, 1 + 256 * 9, 9, 99));
    EXPECT_EQ(12u, TPolivalentLayout::SplitPages(copy).size());
    EXPECT_EQ(tail, copy.substr(copy.size() - tail.size()));
    EXPECT_NE(std::string::npos, copy.find(";P9_1:99;"));
}

TEST(LayoutFormat, TypedNamesLoseTheFormatsOwnCharacters)
{
    EXPECT_EQ("a b c", TPolivalentLayout::CleanName("a:b_c"));
    EXPECT_EQ("x y z w v", TPolivalentLayout::CleanName(" \tx;y,z=w_v \t"));
    EXPECT_EQ("", TPolivalentLayout::CleanName(" \t "));
}

} // namespace
