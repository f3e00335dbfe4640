// The list box: attributes and their scales, the compiled record, layout and
// row placement, taps in the plain and kinetic modes, check zones, keys,
// EnsureItemVisible, owner draw, painting with stale selections, a list
// deleted by its own command, and a golden list page.
#include "label_button_fixture.h"

#include <climits>

#include "enginelib/draw/TDibIG.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/RegisterLists.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"

namespace {
using namespace controls;
using List = TPDAUIEngineElementListBox;
using Item = TPDAUIEngineElementListBox::ListBoxItem;
using E = TPDAUIEngineElement;
using Bytes = std::vector<unsigned char>;
using Names = std::vector<std::string>;

// Pointer coordinates below are written as row * kRow + 5, which puts the pointer 5 pixels into
// that row. For example, 2 * kRow + 5 = 29 falls in row 2 (24..35).
const int kRow = 12;  // Fixed font size 10: "A" is 10 high, plus 2

// These are the key codes that engine.Key sends. The skin page test uses the raw values 0x28 and
// 0x26, which are kDown and kUp.
const int kEnter = 13, kSpace = 32, kPageUp = 33, kPageDown = 34, kLeft = 37, kUp = 38, kRight = 39,
          kDown = 40;

// Thin wrappers over the fixture's record helpers. The tests compare whole byte vectors, so a
// round trip must reproduce the record byte for byte.
Bytes Saved(E& e) { return SavedRecord(e); }
bool Loaded(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, E& e, const Bytes& bytes)
{
    return LoadedRecord(engine, page, e, bytes);
}

// Each test builds lists through MakeList and refills them through Fill. Take reads the command
// names the page raised and clears them, so every check sees only what happened since the previous
// Take.
class ListBoxTest : public ControlTest {
protected:
    // A 200 x 120 list at the page's top-left with n rows "Row <i>" in the
    // fixed font (rows 12 high), the three commands bound.
    List* MakeList(int n, const std::string& extra = "")
    {
        // The command attributes bind "cmd", "sel" and "chk", which are the names Take reports.
        // The caller's extra attributes are spliced in before the closing "/>", so they must be
        // whole attribute pairs.
        List* list = Add<List>(R"(<listbox left="0" top="0" width="200" height="120" onCommand="cmd" )"
                               R"(onSelectedIndexChangedCommand="sel" onSelectedCheckedUncheckedCommand="chk" )" +
                               extra + "/>");
        // The font is replaced after the markup is parsed, and Fill's Layout then measures rows
        // with it. This is what makes rowHeight come out as kRow.
        list->font.name = "Fixed";
        list->font.size = 10;
        list->font.CreateStockFont(nullptr);
        Fill(list, n);
        // The list gets the focus so that engine.Key reaches it.
        page.SetFocus(list, true);
        return list;
    }
    void Fill(List* list, int n)
    {
        // RemoveAll first lets a test refill a list it already built.
        list->RemoveAll();
        for (int i = 0; i < n; ++i) {
            DString label("Row ");
            label << i;
            // Passing -1 appends, so row i sits at index i with the label "Row <i>".
            list->items.Insert(Item(label, nullptr, nullptr), -1);
        }
        // RemoveAll does not reset the selection (see the first model test), so Fill sets it
        // itself: the first row, or -1 when there are no rows.
        list->selectedIndex = n > 0 ? 0 : -1;
        // Layout recomputes rowHeight and decides whether the scroll bar shows. Tests read both
        // right after MakeList.
        Layout();
    }
    Names Take()
    {
        // Take copies the names and then clears the page's list, so commands never carry over from
        // one check to the next.
        Names n = page.Names();
        page.raised.clear();
        return n;
    }
};

// ---- model and attributes ----

TEST_F(ListBoxTest, InsertCopiesItemsAndNegativeIndexAppends)
{
    List* list = MakeList(0);
    Item a(DString("a"), nullptr, nullptr);
    a.id = 7;
    a.extra = 3;
    a.mark = true;
    // Insert returns the index it used. Appending to the empty list gives 0, and inserting "b" at
    // 0 also gives 0, which pushes "a" to index 1.
    EXPECT_EQ(0, list->items.Insert(a, -1));
    EXPECT_EQ(0, list->items.Insert(Item(DString("b"), nullptr, nullptr), 0));
    // Changing a after the insert leaves items[1] as "a", which shows that Insert stored a copy
    // and not a reference.
    a.label = "changed";
    ASSERT_EQ(2, list->items.Count());
    EXPECT_STREQ("b", list->items[0].label.c_str());
    EXPECT_STREQ("a", list->items[1].label.c_str());
    EXPECT_EQ(7, list->items[1].id);
    EXPECT_EQ(3, list->items[1].extra);
    EXPECT_TRUE(list->items[1].mark);
    // A null item pointer is refused with -1 and adds nothing; the count is checked as 2 before
    // this.
    EXPECT_EQ(-1, list->items.Insert(static_cast<const Item*>(nullptr), -1));
    Item defaults;
    EXPECT_EQ(-1, defaults.id);
    EXPECT_EQ(E::AlignAuto, defaults.align);
    EXPECT_TRUE(defaults.enabled && defaults.visible);

    // A hidden item still counts in items.Count() but not in CountVisibleItems: two items with one
    // hidden gives 1.
    list->items[1].visible = false;
    EXPECT_EQ(1, list->CountVisibleItems());
    list->selectedIndex = 1;
    list->RemoveAll();
    EXPECT_EQ(0, list->items.Count());
    // After RemoveAll the selection still reads 1, even though the list now has no items.
    EXPECT_EQ(1, list->selectedIndex);  // pages reset it
}

TEST_F(ListBoxTest, ItemLengthsFollowTheirScale)
{
    struct Case {
        float ui;
        std::vector<std::pair<std::string, std::string>> attributes;
        int minimumItemHeight;
        int paddingLeft;
    };
    // The order of attributes matters. minimumItemHeight set before listScale="0.5" keeps 40
    // (third case), and set after it becomes 20 (fourth case). The padding follows the UI scale: 4
    // becomes 5 at 1.25 and 6 at 1.5.
    const Case cases[] = {
        {2.0f, {{"listScale", "1.0"}, {"minimumItemHeight", "40"}}, 80, 0},
        {1.0f, {{"listScale", "1.0"}, {"minimumItemHeight", "40"}}, 40, 0},
        {1.0f, {{"minimumItemHeight", "40"}, {"listScale", "0.5"}}, 40, 0},
        {1.0f, {{"listScale", "0.5"}, {"minimumItemHeight", "40"}}, 20, 0},
        {1.25f, {{"listScale", "0.5"}, {"minimumItemHeight", "40"}, {"paddingItemLeft", "4"}}, 20, 5},
        {1.5f, {{"paddingItem", "4"}}, 0, 6},
    };
    for (const Case& c : cases) {
        engine.skinSettings.uiScale = c.ui;
        // A fresh list for each case, so neither the scale nor any length from the previous case
        // carries over. uiScale is set before any attribute is applied.
        List list;
        for (const auto& a : c.attributes)
            list.SetAttribute(a.first.c_str(), a.second.c_str());
        EXPECT_EQ(c.minimumItemHeight, list.minimumItemHeight) << c.ui;
        EXPECT_EQ(c.paddingLeft, list.itemPadding.left) << c.ui;
    }
    engine.skinSettings.uiScale = 1.5f;
    List list;
    // The "paddingItem" shorthand sets every side and the inner gap. At 1.5 each one is 4 * 1.5 =
    // 6.
    list.SetAttribute("paddingItem", "4");
    EXPECT_EQ(6, list.itemPadding.top);
    EXPECT_EQ(6, list.itemPadding.right);
    EXPECT_EQ(6, list.itemPadding.bottom);
    EXPECT_EQ(6, list.itemPadding.inner);
    engine.skinSettings.uiScale = 1.0f;
}

TEST_F(ListBoxTest, AttributesReachTheirOwnState)
{
    List list;
    list.SetAttribute("backgroundItem", "#102030");
    // "backgroundItem" sets only the TextNormal entry. The other states keep their defaults of
    // Black, Brown and White.
    EXPECT_EQ(TColorIG(0x10, 0x20, 0x30), list.itemBackgrounds[List::TextNormal].colour);
    EXPECT_EQ(TColorIG(TColoresIG::F_Black), list.itemBackgrounds[List::TextFocus].colour);
    EXPECT_EQ(TColorIG(TColoresIG::F_Brown), list.itemBackgrounds[List::TextPressed].colour);
    // Index TextStateCount is the first entry of a second bank of item backgrounds. The record
    // test reads "backgroundItemFocusH" at TextStateCount + TextFocus in that bank.
    EXPECT_EQ(TColorIG(TColoresIG::F_White), list.itemBackgrounds[List::TextStateCount].colour);

    list.SetAttribute("foregroundItemPressed", "#FF0000");
    // A per-state foreground attribute changes only its own state; TextFocus keeps White.
    EXPECT_EQ(TColorIG(255, 0, 0), list.itemForegrounds[List::TextPressed]);
    EXPECT_EQ(TColorIG(TColoresIG::F_White), list.itemForegrounds[List::TextFocus]);
    list.SetAttribute("foregroundItemDisabledDescription", "#00FF00");
    EXPECT_EQ(TColorIG(0, 255, 0), list.descriptionForegrounds[List::DescDisabled]);

    list.SetAttribute("scrollmode", "iscroll");
    EXPECT_EQ(TPDAUIEngineElementVScrollBar::ModeIScroll, list.scrollBar.configuredMode);
    list.SetAttribute("autoScroll", "false");  // no lower-case "scroll": not the bar's
    EXPECT_EQ(1, list.scrollBar.autoScroll);
    // Unlike autoScroll, "scrollTrackVisible" does reach the bar and clears trackVisible to 0.
    list.SetAttribute("scrollTrackVisible", "false");
    EXPECT_EQ(0, list.scrollBar.trackVisible);

    // The description font attributes change descriptionFont only. The size and bold flag of the
    // main font stay as they were.
    const int size = list.font.size;
    list.SetAttribute("fontItemDescriptionSize", "21");
    EXPECT_EQ(21, list.descriptionFont.size);
    EXPECT_EQ(size, list.font.size);
    list.SetAttribute("fontItemDescriptionBold", "true");
    EXPECT_TRUE(list.descriptionFont.bold);
    EXPECT_FALSE(list.font.bold);
}

TEST_F(ListBoxTest, CompiledRecordRoundTripsAndRescalesLengths)
{
    List* list = MakeList(0, R"(itemWidth="80" minimumItemHeight="30" showDescription="true" )"
                             R"(backgroundItemFocusH="#123456" borderItemPressed="Solid 2 #00FF00" )"
                             R"(paddingItemInner="3" marginItemTop="2" scrollmode="iscroll" )"
                             R"(scrollShowFloating="true" raiseCommandOnMouseDown="false" listScale="1.0" )"
                             R"(foregroundItemHoverDescription="#ABCDEF" fontItemDescriptionSize="9")");
    // The selection is saved even though the list has no items, and it loads back as 4.
    list->selectedIndex = 4;
    const Bytes bytes = Saved(*list);

    List copy;
    ASSERT_TRUE(Loaded(&engine, &page, copy, bytes));
    EXPECT_EQ(80, copy.itemWidth);
    EXPECT_EQ(30, copy.minimumItemHeight);
    EXPECT_EQ(4, copy.selectedIndex);
    EXPECT_TRUE(copy.showDescription);
    EXPECT_FALSE(copy.raiseCommandOnMouseDown);
    EXPECT_EQ(TColorIG(0x12, 0x34, 0x56), copy.itemBackgrounds[List::TextStateCount + List::TextFocus].colour);
    EXPECT_EQ(2, copy.itemBorders[List::TextPressed].width);
    EXPECT_EQ(3, copy.itemPadding.inner);
    EXPECT_EQ(2, copy.itemMargin.top);
    EXPECT_EQ(TPDAUIEngineElementVScrollBar::ModeIScroll, copy.scrollBar.configuredMode);
    EXPECT_EQ(1, copy.scrollBar.scrollShowFloating);
    EXPECT_EQ(TColorIG(0xAB, 0xCD, 0xEF), copy.descriptionForegrounds[List::DescHover]);
    EXPECT_EQ(9, copy.descriptionFont.size);
    // Saving the loaded copy must give the very same bytes, so every field read back must be
    // written back unchanged.
    EXPECT_EQ(bytes, Saved(copy));

    // The record is loaded again at a UI scale of 1.25. itemWidth comes back as 80 * 1.25 = 100,
    // so lengths are rescaled at load time by the current scale.
    engine.skinSettings.uiScale = 1.25f;
    List scaled;
    EXPECT_TRUE(Loaded(&engine, &page, scaled, bytes));
    EXPECT_EQ(100, scaled.itemWidth);
    engine.skinSettings.uiScale = 1.0f;

    // Every cut of the record fails cleanly.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        // Cuts at offsets 0, 7, 14 and so on, each strictly shorter than the record: every one of
        // them must make Loaded return false.
        List partial;
        EXPECT_FALSE(Loaded(&engine, &page, partial, Bytes(bytes.begin(), bytes.begin() + cut))) << cut;
    }
}

TEST_F(ListBoxTest, CopyFromTakesStylesNotItems)
{
    List* a = MakeList(3, R"(showCheckBox="true" itemWidth="50" minimumItemWidth="40" paddingItemLeft="3")");
    a->ownerDraw = true;
    List b;
    // CopyFrom carries over the style fields and flags, including ownerDraw. It does not carry a's
    // three items or its selection of 0: b stays with 0 items and a selection of -1.
    b.CopyFrom(a);
    EXPECT_TRUE(b.showCheckBox);
    EXPECT_TRUE(b.ownerDraw);
    EXPECT_EQ(40, b.minimumItemWidth);
    EXPECT_EQ(3, b.itemPadding.left);
    EXPECT_EQ(80, b.itemWidth);
    EXPECT_EQ(0, b.items.Count());
    EXPECT_EQ(-1, b.selectedIndex);
}

// ---- layout ----

TEST_F(ListBoxTest, LayoutComputesRowsAndShowsTheBarOnlyWhenNeeded)
{
    struct Case {
        int items;
        std::string extra;
        int rowHeight;
        bool barShown;
        int minimumHeight;  // for an offered width of 200
    };
    // The 120-high view holds 10 rows of 12, so 11 rows need the bar. With minimumItemHeight 30
    // and paddingInner 2 the pitch is 32, and 4 * 32 = 128 > 120 shows it. Width 200 over
    // minimumItemWidth 50 gives 4 columns, so 20 items make 5 rows, 60 high. With padding 5, a
    // horizontal row is 120 - 2 * 5 = 110.
    const Case cases[] = {
        {5, "", kRow, false, 5 * kRow},
        {10, "", kRow, false, 10 * kRow},
        {11, "", kRow, true, 11 * kRow},
        {4, R"(showDescription="true")", 22, false, 4 * 22},
        {4, R"(minimumItemHeight="30" paddingInner="2")", 30, true, 4 * 32},
        {20, R"(minimumItemWidth="50")", kRow, false, 5 * kRow},  // 4 columns
        {3, R"(showHorizontal="true" padding="5")", 110, false, 120},
    };
    for (const Case& c : cases) {
        List* list = MakeList(c.items, c.extra);
        EXPECT_EQ(c.rowHeight, list->rowHeight) << c.extra << " " << c.items;
        EXPECT_EQ(c.barShown, list->scrollBar.visible != 0) << c.extra << " " << c.items;
        EXPECT_EQ(c.minimumHeight, list->GetMinimumHeight(200)) << c.extra << " " << c.items;
        // Each case's list is removed so that the next MakeList starts on an otherwise empty page.
        page.RemoveChild(list);
    }
}

// A list box answers for its built-in scroll bar, which is no child of it.
TEST_F(ListBoxTest, SearchesReachTheBuiltInScrollBar)
{
    // The scroll bar is a member of the list and not a child element. The class-name and
    // numeric-id searches must still find it through the list.
    List* list = MakeList(20);
    list->className = "list";
    list->scrollBar.className = "bar";
    EXPECT_EQ(list, page.FindByClassName("list"));
    EXPECT_EQ(&list->scrollBar, page.FindByClassName("bar"));
    EXPECT_EQ(&list->scrollBar, page.FindByNumericId(list->scrollBar.numericId));
    EXPECT_EQ(nullptr, page.FindByClassName("none"));
}

// ---- pointer ----

TEST_F(ListBoxTest, PlainTapSelectsOnPressAndCommandsOnRelease)
{
    List* list = MakeList(5, R"(onCommandSound="click")");
    // In the plain mode the press alone selects row 2 and raises "sel". The command sound waits
    // for the release.
    engine.Press(50, 2 * kRow + 5);
    EXPECT_EQ(2, list->selectedIndex);
    EXPECT_EQ(Names{"sel"}, Take());
    EXPECT_EQ(Names{}, engine.sounds);
    engine.Release(50, 2 * kRow + 5);
    EXPECT_EQ(Names{"cmd"}, Take());
    EXPECT_EQ(Names{"click"}, engine.sounds);

    // A release on another row raises nothing.
    engine.Press(50, 3 * kRow + 5);
    // The press on row 3 already selected it and raised "sel". Releasing over row 1 raises no
    // "cmd" and leaves row 3 selected.
    engine.Release(50, 1 * kRow + 5);
    EXPECT_EQ(Names{"sel"}, Take());
    EXPECT_EQ(3, list->selectedIndex);

    // A disabled row takes no press.
    list->items[4].enabled = false;
    // Row 4 is disabled, so neither the press nor the release changes the selection or raises
    // anything.
    engine.Press(50, 4 * kRow + 5);
    engine.Release(50, 4 * kRow + 5);
    EXPECT_EQ(Names{}, Take());
    EXPECT_EQ(3, list->selectedIndex);

    // With raiseCommandOnMouseDown off, a tap raises only "sel". Enter then raises "cmd" for the
    // selected row.
    list->raiseCommandOnMouseDown = false;
    engine.Tap(50, 5);
    EXPECT_EQ(Names{"sel"}, Take());
    engine.Key(kEnter);
    EXPECT_EQ(Names{"cmd"}, Take());
}

TEST_F(ListBoxTest, KineticTapSelectsOnReleaseAndDragsSelectNothing)
{
    List* list = MakeList(50, R"(scrollmode="iscroll")");
    ASSERT_TRUE(list->scrollBar.visible);
    list->selectedIndex = -1;

    // In the kinetic mode the press raises nothing and leaves the selection at -1. The release, 40
    // ms later, both selects and commands.
    engine.Press(50, 3 * kRow + 5);
    EXPECT_EQ(-1, list->selectedIndex);
    EXPECT_EQ(Names{}, Take());
    engine.Advance(40);
    engine.Release(50, 3 * kRow + 5);
    EXPECT_EQ(3, list->selectedIndex);
    EXPECT_EQ((Names{"sel", "cmd"}), Take());

    // A drag of 10 pixels or more selects nothing.
    engine.Press(50, 6 * kRow + 5);
    // The pointer moves from 77 down to 81 (4 pixels), then up to 66 (11 pixels from the press).
    // This passes the 10-pixel limit, so the release selects nothing and row 3 stays selected.
    engine.Advance(30);
    engine.Move(50, 6 * kRow + 9);
    engine.Advance(30);
    engine.Move(50, 6 * kRow - 6);
    engine.Advance(30);
    engine.Release(50, 6 * kRow - 6);
    EXPECT_EQ(3, list->selectedIndex);
    EXPECT_EQ(Names{}, Take());
}

TEST_F(ListBoxTest, FlingScrollsTheRowsAndSelectsNothing)
{
    List* list = MakeList(200, R"(scrollmode="iscroll")");
    // The pointer moves from 110 up to 20 in steps of 20, 10 ms apart. 200 rows of 12 give 2400 of
    // content, far more than the 120 view.
    engine.Press(60, 110);
    for (int y = 100; y >= 20; y -= 20) {
        engine.Advance(10);
        engine.Move(60, y);
    }
    engine.Release(60, 20);
    EXPECT_EQ(Names{}, Take());
    const int atRelease = list->scrollBar.position;
    EXPECT_GT(atRelease, 0);
    int last = atRelease;
    // Across 100 frames of 16 ms the position never falls back. It ends past where it was at the
    // release, but no further than contentHeight - viewHeight.
    for (int frame = 0; frame < 100; ++frame) {
        engine.Advance(16);
        engine.Frame();
        EXPECT_GE(list->scrollBar.position, last);
        last = list->scrollBar.position;
    }
    EXPECT_GT(last, atRelease);
    EXPECT_LE(last, list->scrollBar.contentHeight - list->scrollBar.viewHeight);
    // The fling leaves the selection at row 0, where Fill put it.
    EXPECT_EQ(0, list->selectedIndex);
}

TEST_F(ListBoxTest, CheckZonesFollowTheAlignment)
{
    struct Case {
        const char* align;
        int x;
        bool checkRow;
        std::string raised;
    };
    // checkColumnWidth 22 (no image), inner 0, no paddings; the End zone
    // also keeps one indent step (6) clear.
    const Case cases[] = {
        {"Start", 5, true, "chk"},  {"Start", 22, true, "chk"}, {"Start", 23, true, "cmd"},
        {"Start", 5, false, "cmd"}, {"Auto", 22, true, "chk"},  {"End", 171, true, "cmd"},
        {"End", 172, true, "chk"},  {"End", 5, true, "cmd"},    {"Center", 5, true, "cmd"},
    };
    // Traced widths: the Start zone covers x 0..22, so 23 falls outside it. The End zone starts at
    // 200 - 22 - 6 = 172, so 171 misses it. Auto behaves as Start here, and Center gives no zone
    // at x 5.
    for (const Case& c : cases) {
        List* list = MakeList(3, std::string("align=\"") + c.align + "\"");
        list->items[1].showCheckBox = c.checkRow;
        list->selectedIndex = 1;
        engine.Frame();
        // Take after the press throws away whatever the press raised, so the check sees only what
        // the release raised.
        engine.Press(c.x, kRow + 5);
        Take();
        engine.Release(c.x, kRow + 5);
        EXPECT_EQ(Names{c.raised}, Take()) << c.align << " " << c.x;
        EXPECT_FALSE(list->items[1].checked);  // the page toggles it
        page.RemoveChild(list);
    }
}

// ---- keys ----

TEST_F(ListBoxTest, KeysMoveTheSelection)
{
    struct Case {
        int start;
        int key;
        int selected;
        Names raised;
    };
    // 30 rows, 10 in view; rows 5 and 6 disabled, row 7 hidden.
    const Case cases[] = {
        {0, kDown, 1, {"sel"}},
        {4, kDown, 8, {"sel"}},
        {8, kUp, 4, {"sel"}},
        {29, kDown, 29, {}},
        {0, kPageDown, 10, {"sel"}},
        {20, kPageDown, 29, {"sel"}},
        {-1, kPageDown, -1, {"sel"}},
        {15, kPageUp, 4, {"sel"}},  // nine rows up lands on disabled 5
        {-1, kPageUp, 0, {"sel"}},
        {57, kPageDown, 29, {"sel"}},  // stale selections are taken back in range
        {57, kUp, 29, {"sel"}},
        {-9, kDown, 0, {"sel"}},
        {2, kLeft, 2, {}},
    };
    // Traces on these 30 rows: Down from 4 steps over disabled 5 and 6 and hidden 7 to 8. PageDown
    // from 20 would reach 30 and stops at 29. PageDown from -1 raises "sel" but keeps -1. Left in
    // a single column does nothing.
    for (const Case& c : cases) {
        List* list = MakeList(30);
        // Each case builds a fresh list, so the disabled and hidden rows and the starting
        // selection apply anew.
        list->items[5].enabled = list->items[6].enabled = false;
        list->items[7].visible = false;
        list->selectedIndex = c.start;
        engine.Key(c.key);
        EXPECT_EQ(c.selected, list->selectedIndex) << c.start << " key " << c.key;
        EXPECT_EQ(c.raised, Take()) << c.start << " key " << c.key;
        page.RemoveChild(list);
    }
}

TEST_F(ListBoxTest, GridMovesByCellsAndRows)
{
    // In a grid of 4 columns, Right and Left step by one cell and Down and Up step by a row of
    // four: 5 → 6 → 10 → 9 → 5. Each step raises "sel".
    List* list = MakeList(20, R"(minimumItemWidth="50")");  // 4 columns
    list->selectedIndex = 5;
    engine.Key(kRight);
    EXPECT_EQ(6, list->selectedIndex);
    engine.Key(kDown);
    EXPECT_EQ(10, list->selectedIndex);
    engine.Key(kLeft);
    EXPECT_EQ(9, list->selectedIndex);
    engine.Key(kUp);
    EXPECT_EQ(5, list->selectedIndex);
    EXPECT_EQ((Names{"sel", "sel", "sel", "sel"}), Take());
    page.RemoveChild(list);

    // Row 7 hidden: the cells close up, so a row of four passes visible items only.
    struct Case {
        int start;
        int key;
        int selected;
    };
    const Case cases[] = {
        {5, kDown, 10},  // 6, 8, 9, 10: the hidden 7 is stepped over, not counted
        {10, kUp, 5},    // 9, 8, 6, 5
        {3, kDown, 8},   // 4, 5, 6, 8
        {8, kUp, 3},     // 6, 5, 4, 3
        {2, kDown, 6},   // the row ends just before the hidden item
        {11, kUp, 6},    // 10, 9, 8, 6
    };
    for (const Case& c : cases) {
        List* grid = MakeList(20, R"(minimumItemWidth="50")");
        // Hiding row 7 before any key makes a row of four count visible cells only, as the traces
        // in the table show.
        grid->items[7].visible = false;
        grid->selectedIndex = c.start;
        engine.Key(c.key);
        EXPECT_EQ(c.selected, grid->selectedIndex) << c.start << " key " << c.key;
        page.RemoveChild(grid);
    }
}

TEST_F(ListBoxTest, ReleasingKeysRaisesCommands)
{
    List* list = MakeList(3);
    list->items[1].showCheckBox = true;
    list->items[2].enabled = false;
    struct Case {
        int selected;
        int key;
        bool byKey;
        Names raised;
    };
    // Space on row 1, which has a check box, raises "chk". Space on the disabled row 2 still
    // raises "cmd". Enter on row 1 raises "chk" only when
    // raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey is set. Enter on row 2, with no
    // selection (-1) or a selection past the items (9) raises nothing.
    const Case cases[] = {
        {0, kSpace, false, {"cmd"}}, {1, kSpace, false, {"chk"}},  {2, kSpace, false, {"cmd"}},
        {0, kEnter, false, {"cmd"}}, {1, kEnter, false, {"cmd"}},  {1, kEnter, true, {"chk"}},
        {2, kEnter, false, {}},      {-1, kEnter, false, {}},      {9, kSpace, false, {}},
    };
    for (const Case& c : cases) {
        // The same list serves every case, so each case sets its own selection and flag first.
        list->selectedIndex = c.selected;
        list->raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey = c.byKey;
        engine.Key(c.key);
        EXPECT_EQ(c.raised, Take()) << c.selected << " key " << c.key;
        // After every key the list is left with no pressed state.
        EXPECT_EQ(0, list->pressed);
    }
}

// ---- scrolling into view ----

TEST_F(ListBoxTest, EnsureItemVisiblePlacesTheRow)
{
    struct Case {
        int from;
        int item;
        int position;
    };
    // 30 rows of 12 in a 120 view: content 360, the end at 240.
    const Case cases[] = {
        {0, 5, 0},       {0, 12, 3 * kRow}, {0, 29, 240}, {240, 29, 240}, {240, 3, 3 * kRow},
        {100, 0, 0},     {0, 40, 0},        {0, -3, 0},   {0, 20, 11 * kRow},
    };
    // Traces on this list: row 12 spans 144..156 and is brought up until its bottom meets the
    // view's 120, giving 36. Row 20 spans 240..252 and gives 132 = 11 * kRow. Row 3, seen from
    // 240, moves to the top at 36. Rows 40 and -3 leave position 0 unchanged.
    List* list = MakeList(30);
    for (const Case& c : cases) {
        list->scrollBar.position = c.from;
        list->EnsureItemVisible(c.item);
        EXPECT_EQ(c.position, list->scrollBar.position) << c.from << " " << c.item;
    }
}

// ---- painting ----

TEST_F(ListBoxTest, PaintDrawsOnlyRowsInViewWithTheirStyles)
{
    // Rows get the colour of foregroundItem, and the selected row gets the colour of
    // foregroundItemFocus.
    List* list = MakeList(30, R"(foregroundItem="#010101" foregroundItemFocus="#020202")");
    list->selectedIndex = 2;
    engine.fixed->draws.clear();
    engine.Frame();
    std::vector<FixedFont::Draw> rows;
    // Only drawn texts that start with "Row " are kept (rfind at 0 tests for a prefix), so other
    // text on the page does not count.
    for (const FixedFont::Draw& d : engine.fixed->draws)
        if (d.text.rfind("Row ", 0) == 0)
            rows.push_back(d);
    // Of 30 rows only the 10 that fit in 120 / 12 are drawn. Row 2 is drawn with the focus colour
    // and at top 2 * kRow.
    ASSERT_EQ(10u, rows.size());
    EXPECT_EQ("Row 0", rows[0].text);
    EXPECT_EQ(TColorIG(1, 1, 1), rows[0].colour);
    EXPECT_EQ(TColorIG(2, 2, 2), rows[2].colour);
    EXPECT_EQ(2 * kRow, rows[2].rect.top);
    EXPECT_EQ(0x20 | 0x4 | 0x40000, rows[2].flags);
}

// With descriptions shown, a row that has one splits in two; a row without
// one draws its name over the whole row, centred, as a list without them.
TEST_F(ListBoxTest, ARowWithoutADescriptionCentresItsName)
{
    List* list = MakeList(2, R"(showDescription="true" minimumItemHeight="30")");
    list->items[0].description = "details";
    Layout();
    engine.fixed->draws.clear();
    engine.Frame();
    std::vector<FixedFont::Draw> names;
    for (const FixedFont::Draw& d : engine.fixed->draws)
        if (d.text.rfind("Row ", 0) == 0)
            names.push_back(d);
    ASSERT_EQ(2u, names.size());
    // Row 1 starts one row pitch down, so the top of its name rectangle gives the row height. Row
    // 0's name takes half of that, and row 1's name takes all of it.
    const int row = names[1].rect.top;
    EXPECT_EQ(row / 2, names[0].rect.bottom - names[0].rect.top);  // the upper half
    EXPECT_EQ(row, names[1].rect.bottom - names[1].rect.top);      // the whole row
    EXPECT_TRUE(names[1].flags & 0x4);
}

// A selection outside the items paints as no selection; keys take it back in
// range as the key table says, and nothing else reacts to it.
TEST_F(ListBoxTest, StaleSelectionsPaintAndTakeInputSafely)
{
    List* list = MakeList(3, R"(foregroundItem="#010101" foregroundItemFocus="#020202")");
    // The list's pixels and the colours its rows were drawn in.
    auto painted = [&] {
        engine.fixed->draws.clear();
        const TDibIG& frame = engine.Frame();
        std::vector<unsigned> out;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x)
                out.push_back(frame.GetPixel(x, y));
        for (const FixedFont::Draw& d : engine.fixed->draws)
            out.push_back(d.colour);
        return out;
    };
    list->selectedIndex = -1;
    const std::vector<unsigned> unselected = painted();

    // kStays (INT_MIN) marks a selection the key leaves untouched. kTap (0) marks the case that
    // taps instead of pressing a key.
    const int kStays = INT_MIN;
    const int kTap = 0;
    struct Case {
        int key;
        int fromAbove;  // the selection after the key from past the last item
        Names raisedAbove;
        int fromBelow;  // ... from below -1
        Names raisedBelow;
    };
    const Case cases[] = {
        {kUp, 2, {"sel"}, kStays, {}},  {kDown, kStays, {}, 0, {"sel"}},
        {kPageUp, 0, {"sel"}, 0, {"sel"}}, {kPageDown, 2, {"sel"}, -1, {"sel"}},
        {kLeft, kStays, {}, kStays, {}}, {kRight, kStays, {}, kStays, {}},
        {kEnter, kStays, {}, kStays, {}}, {kSpace, kStays, {}, kStays, {}},
        {kTap, kStays, {}, kStays, {}},  // below the rows
    };
    // Stale values above the items (3, 1000) are checked against the fromAbove columns, and those
    // below -1 (-2, -1000) against the fromBelow columns. For example, Up from 1000 lands on the
    // last row, 2, and PageDown from -2 lands on -1; both raise "sel".
    for (int stale : {3, 1000, -2, -1000}) {
        list->selectedIndex = stale;
        EXPECT_EQ(unselected, painted()) << stale;
        for (const Case& c : cases) {
            list->selectedIndex = stale;
            Take();
            if (c.key == kTap)
                engine.Tap(190, 100);
            else
                engine.Key(c.key);
            const int expected = stale > 0 ? c.fromAbove : c.fromBelow;
            EXPECT_EQ(expected == kStays ? stale : expected, list->selectedIndex) << stale << " key " << c.key;
            EXPECT_EQ(stale > 0 ? c.raisedAbove : c.raisedBelow, Take()) << stale << " key " << c.key;
            EXPECT_EQ(0, list->pressed) << stale << " key " << c.key;
        }
    }

    // Emptied with the selection left behind: it paints as an empty list, and no
    // key or tap finds anything to select.
    list->RemoveAll();
    // The list is empty again. Its unselected frame is captured first, and then a stale selection
    // of 2 must paint the same frame.
    list->selectedIndex = -1;
    Layout();
    const std::vector<unsigned> empty = painted();
    list->selectedIndex = 2;
    EXPECT_EQ(empty, painted());
    Take();
    engine.Key(kPageDown);
    engine.Key(kSpace);
    engine.Tap(20, 5);
    // PageDown, Space and a tap on the first row's place all leave the stale 2 and raise nothing,
    // since there is no row to select.
    EXPECT_EQ(2, list->selectedIndex);
    EXPECT_EQ(Names{}, Take());
}

// A plain function pointer cannot capture state, so the calls go into this global. Each entry
// records l, t, r, b, part, index, selected and showLabel, and the callback returns the int that
// callbackData points to.
std::vector<std::vector<int>> gDraws;
int RecordDraw(void* data, IDC*, int l, int t, int r, int b, int part, int index, int selected, int showLabel)
{
    gDraws.push_back({l, t, r, b, part, index, selected, showLabel});
    return *static_cast<int*>(data);
}

TEST_F(ListBoxTest, OwnerDrawCallsTheCallbacksPerRow)
{
    List* list = MakeList(3, R"(showDescription="true")");
    int answer = 1;
    list->drawDescriptionCallback = &RecordDraw;
    list->callbackData = &answer;
    list->selectedIndex = 1;
    gDraws.clear();
    engine.fixed->draws.clear();
    engine.Frame();
    // One description call per row. Row 0's is {0, 11, 200, 22, 1, 0, 0, 1}, the lower half
    // (11..22) of its 22-high row. gDraws[1][6] is 1 because row 1 is selected.
    ASSERT_EQ(3u, gDraws.size());
    EXPECT_EQ((std::vector<int>{0, 11, 200, 22, 1, 0, 0, 1}), gDraws[0]);
    EXPECT_EQ(1, gDraws[1][6]);
    // Only the three labels go through the fixed font, because the callback took the place of the
    // descriptions.
    ASSERT_EQ(3u, engine.fixed->draws.size());  // the labels: the callback drew the descriptions
    EXPECT_EQ("Row 0", engine.fixed->draws[0].text);

    list->ownerDraw = true;
    list->drawItemCallback = &RecordDraw;
    gDraws.clear();
    engine.Frame();
    // With ownerDraw set there are three calls for three rows. Row 1 gets its whole rectangle,
    // 22..44, with part 0, index 1 and selected 1.
    ASSERT_EQ(3u, gDraws.size());
    EXPECT_EQ((std::vector<int>{0, 22, 200, 44, 0, 1, 1, 1}), gDraws[1]);
}

// ---- life cycle ----

TEST_F(ListBoxTest, AListDeletedByItsOwnCommandIsNotTouchedAfterwards)
{
    for (const char* command : {"sel", "cmd", "chk"}) {
        List* list = MakeList(4, R"(align="start")");
        list->items[1].showCheckBox = true;
        // For "sel" the selection starts on row 0, so the press on row 1 changes it. For "cmd" and
        // "chk" row 1 is already selected.
        list->selectedIndex = command == std::string("sel") ? 0 : 1;
        // The handler takes list by reference and nulls it when it deletes the list. A null
        // pointer afterwards shows the command was raised, and the remaining input must then leave
        // the freed list alone.
        page.onCommand = [&, command](TPDAUIEngineCommand& c) {
            if (c.name == command && list) {
                page.RemoveChild(list);
                list = nullptr;
            }
        };
        // x 5 lies in the Start check column of row 1, which has a check box, and raises "chk". x
        // 60 lies outside it.
        engine.Press(command == std::string("chk") ? 5 : 60, kRow + 5);
        engine.Release(command == std::string("chk") ? 5 : 60, kRow + 5);
        EXPECT_EQ(nullptr, list) << command;
        page.onCommand = nullptr;
        // This cleans up when the handler never fired, so a failed case does not leave its list on
        // the page.
        if (list)
            page.RemoveChild(list);
    }
}

TEST_F(ListBoxTest, RegistersItsTag)
{
    // The lambda captures nothing so it can be passed to RegisterListElements, and the names
    // therefore go into a static vector.
    static std::vector<std::string> tags;
    tags.clear();
    RegisterListElements([](const char* tag, FuncMakeElement make) {
        tags.push_back(tag);
        // Each maker must build an element whose tag matches the tag it was registered under. The
        // test owns that element and deletes it.
        E* e = make();
        EXPECT_STREQ(tag, e->tag.c_str());
        delete e;
    });
    // A null register callback is accepted and records nothing: the tags are still only "listbox"
    // and "combobox".
    RegisterListElements(nullptr);
    EXPECT_EQ((Names{"listbox", "combobox"}), tags);
}

TEST_F(ListBoxTest, GoldenListPage)
{
    page.backgrounds.Edit(E::StateNormal).Parse("#E8ECF0", nullptr);
    List* list = Add<List>(R"(<listbox left="10" top="10" width="180" height="100" border="Solid 1 #606060" )"
                           R"(backgroundItem="#FFFFFF" backgroundItemFocus="#3060C0" foregroundItem="#202020" )"
                           R"(paddingItemLeft="4" paddingInner="1" showDescription="true" )"
                           R"(foregroundItemDescription="#808080"/>)");
    for (int i = 0; i < 6; ++i) {
        DString label("Item ");
        label << i;
        Item item(label, nullptr, nullptr);
        // Item 2 has no description, so the golden image also covers a centred name.
        if (i != 2)  // a row without one shows its name centred
            item.description = "details";
        list->items.Insert(item, -1);
    }
    list->selectedIndex = 1;
    Layout();
    TDibIG shot;
    const TDibIG& frame = engine.Frame();
    ASSERT_TRUE(shot.Crea(200, 120, 16));
    // The frame is copied pixel by pixel into a 200 x 120 image with 16 bits per pixel, and that
    // copy is what golden::Matches compares.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            shot.SetPixel(x, y, frame.GetPixel(x, y));
    EXPECT_TRUE(golden::Matches(shot, "controls/listbox", 8, 40));
}

} // namespace

namespace {
using namespace controls;

// The fixture skin's list page, loaded through the element factory, its
// lists filled as an application page fills them.
class ListsPage : public TPDAUIEngineElementPage {
public:
    explicit ListsPage(TPDAUIEngine* e) : TPDAUIEngineElementPage(e) {}
    void OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                TFicheroITV*) override
    {
        // The page comes from the skin's "pageLists" through the element factory, which is why the
        // tags must be registered first.
        LoadPage(e, nullptr, par, "pageLists");
        auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(FindElement("cmbChoice", false));
        ASSERT_NE(nullptr, combo);
        combo->listBox->minimumItemHeight = 24;
        for (const char* id : {"lstRows", "lstGrid", "lstStrip", "cmbChoice__listbox"}) {
            // The combo box's list is reached through combo->listBox and not through FindElement.
            // The entry "cmbChoice__listbox" is only picked out by its leading 'c'.
            auto* list = id[0] == 'c' ? combo->listBox
                                      : dynamic_cast<TPDAUIEngineElementListBox*>(FindElement(id, false));
            ASSERT_NE(nullptr, list) << id;
            // Each of the four lists gets 100 entries with its selection on the first. Layout then
            // runs once over the whole page.
            for (int i = 0; i < 100; ++i) {
                DString label("Entry ");
                label << i;
                list->items.Insert(TPDAUIEngineElementListBox::ListBoxItem(label, nullptr, nullptr), -1);
            }
            list->selectedIndex = 0;
        }
        Layout();
    }
    void OnCommand(TPDAUIEngineCommand& c) override
    {
        // Commands with no name and the page's own "load" are not recorded, so raised holds only
        // input-driven commands.
        if (c.name.IsEmpty() || c.name == "load")
            return;
        raised.push_back(c.name.c_str());
        // Marking "comboOpening" handled comes before the list opens; the test then expects the
        // list to be open.
        if (c.name == "comboOpening")
            c.handled = 1;
        auto* list = dynamic_cast<TPDAUIEngineElementListBox*>(c.target);
        // This page toggles the check itself, and only for a selection that is in range.
        if (c.name == "rowChecked" && list && list->IsValidIndex(list->selectedIndex))
            list->items[list->selectedIndex].checked = !list->items[list->selectedIndex].checked;
    }
    TPDAUIEngineElementListBox* List(const char* id)
    {
        return dynamic_cast<TPDAUIEngineElementListBox*>(FindElement(id, false));
    }
    std::vector<std::string> raised;
};

TEST(ListBoxSkinPage, ScriptedInputOnTheFixturePage)
{
    // This registers the list tags with the factory so that the skin's markup can create them.
    RegisterListElements(&TPDAUIEngineElementFactory::RegisterTag);
    ControlEngine engine;
    engine.skinsFolder = testpaths::Fixture("skins").c_str();
    DString name("fixture"), error;
    ASSERT_TRUE(engine.LoadSkin(name, "", "", "", error)) << error.c_str();
    engine.keysEnabled = 1;
    std::unique_ptr<ListsPage> owned(new ListsPage(&engine));
    ListsPage* page = owned.get();
    engine.OpenPage(page);
    // The clock is moved on 1000 before any input; all the timing below starts from there.
    engine.Advance(1000);
    TPDAUIEngineElementListBox* rows = page->List("lstRows");
    ASSERT_NE(nullptr, rows);
    const TRectIG r = rows->GetScreenRect();
    // The skin gives 20-pixel rows, so row 2 spans 40..59 below the list's top and the tap at +50
    // is in it.
    ASSERT_EQ(20, rows->rowHeight);
    ASSERT_TRUE(rows->scrollBar.visible) << rows->height << " " << rows->scrollBar.contentHeight << " " << rows->scrollBar.viewHeight;

    // A tap on the third row's label: selected on the release, then chosen.
    engine.Tap(r.left + 100, r.top + 2 * 20 + 10);
    // "rowSelected" and "rowChosen" are both raised after the tap, and row 2 is selected.
    EXPECT_EQ(2, rows->selectedIndex);
    EXPECT_EQ((std::vector<std::string>{"rowSelected", "rowChosen"}), page->raised);
    page->raised.clear();

    // A tap in its check column checks it through the page.
    engine.Tap(r.left + 5, r.top + 2 * 20 + 10);
    // The tap at x + 5 raises "rowSelected" and then "rowChecked". The page's OnCommand then flips
    // items[2].checked.
    EXPECT_TRUE(rows->items[2].checked);
    EXPECT_EQ((std::vector<std::string>{"rowSelected", "rowChecked"}), page->raised);
    page->raised.clear();

    // A fling scrolls without choosing anything.
    engine.Press(r.left + 100, r.top + 180);
    // The pointer moves from 180 to 40 in five steps of 30, 10 ms apart. After 60 frames the rows
    // have scrolled past 150 and nothing has been raised.
    for (int y = 160; y >= 40; y -= 30) {
        engine.Advance(10);
        engine.Move(r.left + 100, r.top + y);
    }
    engine.Release(r.left + 100, r.top + 40);
    for (int frame = 0; frame < 60; ++frame) {
        engine.Advance(16);
        engine.Frame();
    }
    EXPECT_GT(rows->scrollBar.position, 150);
    EXPECT_EQ(std::vector<std::string>{}, page->raised);

    // Arrow keys move the selection and bring it into view.
    page->SetFocus(rows, true);
    // Down twice takes the selection from 2 to 4, and the rows scroll so that row 3 is at the top.
    engine.Key(0x28);
    engine.Key(0x28);
    EXPECT_EQ(4, rows->selectedIndex);
    EXPECT_EQ(3 * 20, rows->scrollBar.position);  // row 3 came to the top, row 4 shows below it
    engine.Key(0x26);
    EXPECT_EQ(3, rows->selectedIndex);
    EXPECT_EQ((std::vector<std::string>{"rowSelected", "rowSelected", "rowSelected"}), page->raised);
    page->raised.clear();

    // The grid and the strip select by their cells.
    TPDAUIEngineElementListBox* grid = page->List("lstGrid");
    const TRectIG g = grid->GetScreenRect();
    // The tap lands on the grid's second row, second cell, which is index Columns() + 1. The tap
    // at x 130 in the strip picks cell 2.
    engine.Tap(g.left + 150, g.top + 40);
    EXPECT_EQ(grid->Columns() + 1, grid->selectedIndex);
    TPDAUIEngineElementListBox* strip = page->List("lstStrip");
    const TRectIG s = strip->GetScreenRect();
    engine.Tap(s.left + 130, s.top + 10);
    EXPECT_EQ(2, strip->selectedIndex);
    EXPECT_EQ((std::vector<std::string>{"cellSelected", "stripSelected"}), page->raised);
    page->raised.clear();

    // The combo box opens its list under itself; a tap on a row chooses it.
    auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(page->FindElement("cmbChoice", false));
    const TRectIG c = combo->GetScreenRect();
    // The tap on the combo box raises "comboOpening", which the page marks handled, and the list
    // opens one pixel below the box.
    engine.Tap(c.left + 20, c.top + 10);
    ASSERT_TRUE(combo->IsListOpen());
    const TRectIG l = combo->listBox->GetScreenRect();
    EXPECT_EQ(c.bottom + 1, l.top);
    // A tap one row pitch down picks index 1. The list closes and "comboChosen" is raised.
    engine.Tap(l.left + 20, l.top + combo->listBox->GetRowPitch() + 5);
    EXPECT_FALSE(combo->IsListOpen());
    EXPECT_EQ(1, combo->GetSelectedIndex());
    EXPECT_EQ((std::vector<std::string>{"comboOpening", "comboChosen"}), page->raised);
    EXPECT_STREQ("Entry 0", combo->value.c_str());
    // The page is detached from the engine while both still exist. The unique_ptr deletes the page
    // at the end of scope, before the engine, which was declared first.
    engine.pages.RemoveAll();
}

} // namespace
