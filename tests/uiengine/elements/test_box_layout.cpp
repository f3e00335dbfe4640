// Layout modes of the box: every mode with children of known minimum sizes,
// flex, margins, paddings, pack and align, against rectangles worked out by
// hand; right-to-left "Auto" placement; minimum sizes; degenerate skins.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEngine.h"
#include "uiengine/core/TPDAUIEngineXml.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"

namespace {

// Plain left, top, width and height, so that expected layouts can be written as brace lists and
// compared as whole vectors.
struct Rect {
    int l, t, w, h;
};

// EXPECT_EQ on std::vector<Rect> compares the vectors element by element with this operator, so
// all four fields must match.
bool operator==(const Rect& a, const Rect& b)
{
    return a.l == b.l && a.t == b.t && a.w == b.w && a.h == b.h;
}

// gtest prints mismatching values through this operator, so a failed layout shows as (l,t,w,h)
// tuples rather than raw bytes.
std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.l << "," << r.t << "," << r.w << "," << r.h << ")";
}

// Reads the element's public geometry as it stands after the last SetBounds. An element never
// placed is expected to still read (0,0,0,0).
Rect RectOf(const TPDAUIEngineElement* e) { return {e->left, e->top, e->width, e->height}; }

// A box loaded from XML text, not yet laid out.
std::unique_ptr<TPDAUIEngineElementBox> LoadBox(TPDAUIEngine* engine, const std::string& xml)
{
    // Parse takes a non-const char pointer, so the XML is copied into a writable string first.
    // EXPECT rather than ASSERT lets the helper return a box even when parsing fails, with the XML
    // printed beside the failure.
    TPDAUIEngineXml root;
    std::string buffer = xml;
    EXPECT_TRUE(root.Parse(&buffer[0])) << xml;
    auto box = std::make_unique<TPDAUIEngineElementBox>();
    // The box is built from the parsed root with the engine supplied and every other argument
    // null. The box is not laid out until a test calls SetBounds.
    box->OnLoad(engine, nullptr, nullptr, &root, nullptr);
    return box;
}

// Rectangles come in children order and include invisible children, so tests can check that an
// unplaced child keeps (0,0,0,0).
std::vector<Rect> ChildRects(TPDAUIEngineElementBox* box)
{
    std::vector<Rect> out;
    for (int i = 0; i < box->children.Count(); ++i)
        out.push_back(RectOf(box->children[i]));
    return out;
}

// One table row for Check: the box XML, the size it is laid out at, whether right-to-left is on,
// and the expected rectangle of each direct child in order.
struct LayoutCase {
    const char* name;
    std::string xml;
    int width, height;
    bool rightToLeft;
    std::vector<Rect> expected;
};

class BoxLayoutTest : public ::testing::Test {
protected:
    // Each case gets a freshly loaded box. The right-to-left flag is set on the shared engine
    // before loading and before layout, so "Auto" pack and align cases see the direction the case
    // asks for.
    void Check(const std::vector<LayoutCase>& cases)
    {
        for (const LayoutCase& c : cases) {
            SCOPED_TRACE(c.name);
            engine_.skinSettings.rightToLeft = c.rightToLeft;
            auto box = LoadBox(&engine_, c.xml);
            // These cases lay VerticalScroll boxes out without a scroll bar.
            delete box->scrollBar;
            box->scrollBar = nullptr;
            // SetBounds is what runs the layout; the children's rectangles are read only after it
            // returns.
            box->SetBounds(0, 0, c.width, c.height);
            EXPECT_EQ(c.expected, ChildRects(box.get()));
            // Laying out again gives the same rectangles.
            box->SetBounds(0, 0, c.width, c.height);
            EXPECT_EQ(c.expected, ChildRects(box.get()));
        }
        // Reset, because later code in the same test may load boxes through engine_ outside Check,
        // as Cards does.
        engine_.skinSettings.rightToLeft = 0;
    }

    // 800 by 480 is the screen size percentages are taken from. In the percent-margin case, 5% of
    // 800 gives the left margin of 40, and 1% of the 480 height, rounded down, matches the top of
    // 4.
    TestEngine engine_{800, 480};
};

// Children are empty boxes: their minimum size is exactly minimumWidth x
// minimumHeight (or their paddings, for a child that must not refuse to shrink).

TEST_F(BoxLayoutTest, VerticalFlexOverflowAndPack)
{
    // Spare here is 100 − (20 + 30) = 50: pack End shifts by 50 and Center by 25. Flex 2:1 over
    // 100 − 70 = 30 gives 20 and 10, so 60 and 40. With FlexLastChild, 60 + 70 = 130 overflows by
    // 30: a padding-only last child shrinks to 40, but one with minimumHeight 70 keeps it and runs
    // past the bottom. FlexFirstChild shrinks the first child to 30 and moves the second up to 30.
    // The invisible child stays (0,0,0,0), and the flex child after it starts at 20.
    Check({
        {"flex takes the spare height",
         R"(<box layout="Vertical"><box minimumHeight="20"/><box minimumHeight="30" flex="1"/></box>)",
         50, 100, false, {{0, 0, 50, 20}, {0, 20, 50, 80}}},
        {"pack End moves everything down by the spare",
         R"(<box layout="Vertical" pack="End"><box minimumHeight="20"/><box minimumHeight="30"/></box>)",
         50, 100, false, {{0, 50, 50, 20}, {0, 70, 50, 30}}},
        {"pack Center moves by half",
         R"(<box layout="Vertical" pack="Center"><box minimumHeight="20"/><box minimumHeight="30"/></box>)",
         50, 100, false, {{0, 25, 50, 20}, {0, 45, 50, 30}}},
        {"flex 2 and 1 share 30 as 20 and 10",
         R"(<box layout="Vertical"><box minimumHeight="40" flex="2"/><box minimumHeight="30" flex="1"/></box>)",
         50, 100, false, {{0, 0, 50, 60}, {0, 60, 50, 40}}},
        {"overflow gives the excess to the last child",
         R"(<box layout="Vertical" overflowY="FlexLastChild"><box minimumHeight="60"/><box paddingTop="70"/></box>)",
         50, 100, false, {{0, 0, 50, 60}, {0, 60, 50, 40}}},
        {"the last child's minimumHeight refuses the overflow",
         R"(<box layout="Vertical" overflowY="FlexLastChild"><box minimumHeight="60"/><box minimumHeight="70"/></box>)",
         50, 100, false, {{0, 0, 50, 60}, {0, 60, 50, 70}}},
        {"overflow to the first child moves the rest up",
         R"(<box layout="Vertical" overflowY="FlexFirstChild"><box paddingTop="60"/><box minimumHeight="70"/></box>)",
         50, 100, false, {{0, 0, 50, 30}, {0, 30, 50, 70}}},
        {"underflow gives the spare to the last child",
         R"(<box layout="Vertical" underflowY="FlexLastChild"><box minimumHeight="20"/><box minimumHeight="30"/></box>)",
         50, 100, false, {{0, 0, 50, 20}, {0, 20, 50, 80}}},
        {"with flex, overflowY plays no part",
         R"(<box layout="Vertical" overflowY="FlexLastChild"><box minimumHeight="20" flex="1"/><box minimumHeight="30"/></box>)",
         50, 100, false, {{0, 0, 50, 70}, {0, 70, 50, 30}}},
        // 60 and 70 in 100: the flexible child gives 30 and lands exactly on its minimumHeight.
        {"a flexible child may shrink to exactly its minimumHeight",
         R"(<box layout="Vertical"><box minimumHeight="60"/><box paddingTop="70" minimumHeight="40" flex="1"/></box>)",
         50, 100, false, {{0, 0, 50, 60}, {0, 60, 50, 40}}},
        // 50, 30, 40 in 100: the last (minimumHeight 40) refuses -10, the
        // others are pushed to 110, and the shrink pass takes 10 more from the first.
        {"a refusing child makes the shrink pass take from the others",
         R"(<box layout="Vertical"><box paddingTop="50" flex="1"/><box paddingTop="30"/><box minimumHeight="40" flex="1"/></box>)",
         50, 100, false, {{0, 0, 50, 30}, {0, 30, 50, 30}, {0, 60, 50, 40}}},
        {"invisible children are neither placed nor counted",
         R"(<box layout="Vertical"><box minimumHeight="20"/><box minimumHeight="30" visible="false"/><box minimumHeight="10" flex="1"/></box>)",
         50, 100, false, {{0, 0, 50, 20}, {0, 0, 0, 0}, {0, 20, 50, 80}}},
    });
}

TEST_F(BoxLayoutTest, VerticalAlignMarginsPaddingsAndRightToLeft)
{
    // B 2, paddings 4 (inner too): innerW 88; children 20x10 with margin 3 and 30x10.
    const std::string kids = R"(<box minimumWidth="20" minimumHeight="10" margin="3"/><box minimumWidth="30" minimumHeight="10"/></box>)";
    // The opening tag is left unclosed so each case can append its own align attribute and the
    // closing ">".
    const std::string frame = R"(<box layout="Vertical" padding="4" border="Solid 2 #000000" )";
    // The inset is border 2 plus padding 4, that is 6, and innerW is 100 − 12 = 88. The expected
    // lefts equal 6 + offset + marginLeft, with the offset taken from the bare child width. For
    // Center, (88 − 20) / 2 = 34, so 43; for End, 88 − 20 = 68, so 77. Stretch gives 88 minus
    // margins 3 + 3 = 82. The second child's top is 9 + 10 + 3 (margin) + 4 (inner padding) = 26.
    Check({
        {"Start", (frame + R"(align="Start">)" + kids), 100, 100, false,
         {{9, 9, 20, 10}, {6, 26, 30, 10}}},
        {"Center", (frame + R"(align="Center">)" + kids), 100, 100, false,
         {{43, 9, 20, 10}, {35, 26, 30, 10}}},
        {"End", (frame + R"(align="End">)" + kids), 100, 100, false,
         {{77, 9, 20, 10}, {64, 26, 30, 10}}},
        {"Stretch", (frame + R"(align="Stretch">)" + kids), 100, 100, false,
         {{9, 9, 82, 10}, {6, 26, 88, 10}}},
        {"Auto left to right is Start", (frame + R"(align="Auto">)" + kids), 100, 100, false,
         {{9, 9, 20, 10}, {6, 26, 30, 10}}},
        {"Auto right to left is End", (frame + R"(align="Auto">)" + kids), 100, 100, true,
         {{77, 9, 20, 10}, {64, 26, 30, 10}}},
        {"AutoInvert places nothing", (frame + R"(align="AutoInvert">)" + kids), 100, 100, false,
         {{0, 0, 0, 0}, {0, 0, 0, 0}}},
        // 5% of the 800-pixel screen width is 40.
        {"percent margins are shares of the screen",
         R"(<box layout="Vertical"><box minimumHeight="10" marginLeft="5%" marginTop="1%"/></box>)", 100, 100,
         false, {{40, 4, 60, 10}}},
    });
}

TEST_F(BoxLayoutTest, VerticalInvertedAndSpaced)
{
    // VerticalInverted is expected to reverse the children when the box is loaded; the ids check
    // the stored order before any layout.
    auto box = LoadBox(&engine_, R"(<box layout="VerticalInverted"><box id="a" minimumHeight="10"/>)"
                                 R"(<box id="b" minimumHeight="20"/><box id="c" minimumHeight="30"/></box>)");
    ASSERT_EQ(3, box->children.Count());
    EXPECT_STREQ("c", box->children[0]->id.c_str());
    EXPECT_STREQ("a", box->children[2]->id.c_str());
    box->SetBounds(0, 0, 40, 100);
    // After the reversal, the children are stacked top-down in stored order: c (30), then b (20),
    // then a (10).
    EXPECT_EQ((std::vector<Rect>{{0, 0, 40, 30}, {0, 30, 40, 20}, {0, 50, 40, 10}}), ChildRects(box.get()));

    // Like kids above, this ends with the outer closing tag. Children of 10, 20 and 10 leave 60
    // spare in 100, which becomes two gaps of 30: tops 0, 40 and 90.
    const char* three = R"(<box minimumHeight="10"/><box minimumHeight="20"/><box minimumHeight="10"/></box>)";
    // In the overflow case, 3 × 20 = 60 in 30 gives three equal cells of 10, each smaller than its
    // child's minimum. With one child there is no gap to spread into, so it keeps its top and its
    // 20.
    Check({
        {"spare 60 spread as gaps of 30, last flush with the bottom",
         (std::string(R"(<box layout="VerticalSpaced">)") + three), 40, 100, false,
         {{0, 0, 40, 10}, {0, 40, 40, 20}, {0, 90, 40, 10}}},
        {"pack End is undone",
         (std::string(R"(<box layout="VerticalSpaced" pack="End">)") + three), 40, 100, false,
         {{0, 0, 40, 10}, {0, 40, 40, 20}, {0, 90, 40, 10}}},
        {"overflow gives equal cells",
         R"(<box layout="VerticalSpaced"><box minimumHeight="20"/><box minimumHeight="20"/><box minimumHeight="20"/></box>)",
         40, 30, false, {{0, 0, 40, 10}, {0, 10, 40, 10}, {0, 20, 40, 10}}},
        {"a single child is not spread",
         R"(<box layout="VerticalSpaced"><box minimumHeight="20"/></box>)", 40, 100, false,
         {{0, 0, 40, 20}}},
    });
}

TEST_F(BoxLayoutTest, HorizontalFamily)
{
    // In the flex 1:2 case, 10 spare gives 10·1/3 = 3 and 10·2/3 = 6 after rounding down, so
    // widths are 43 and 56 and one pixel stays unused. With 60 + 60 in 100, the −20 goes to the
    // flex child: 60 becomes 40. Pack End and Center shift by the spare 50 and by 25.
    Check({
        {"flex takes the spare width",
         R"(<box layout="Horizontal"><box minimumWidth="20"/><box minimumWidth="30" flex="1"/></box>)",
         100, 50, false, {{0, 0, 20, 50}, {20, 0, 80, 50}}},
        {"10 shared by flex 1 and 2: 3 and 6, one pixel stays free",
         R"(<box layout="Horizontal"><box minimumWidth="40" flex="1"/><box minimumWidth="50" flex="2"/></box>)",
         100, 50, false, {{0, 0, 43, 50}, {43, 0, 56, 50}}},
        {"negative spare shrinks the flex child",
         R"(<box layout="Horizontal"><box minimumWidth="60" flex="1"/><box minimumWidth="60"/></box>)",
         100, 50, false, {{0, 0, 40, 50}, {40, 0, 60, 50}}},
        {"pack End",
         R"(<box layout="Horizontal" pack="End"><box minimumWidth="20"/><box minimumWidth="30"/></box>)",
         100, 50, false, {{50, 0, 20, 50}, {70, 0, 30, 50}}},
        {"pack Center",
         R"(<box layout="Horizontal" pack="Center"><box minimumWidth="20"/><box minimumWidth="30"/></box>)",
         100, 50, false, {{25, 0, 20, 50}, {45, 0, 30, 50}}},
        {"pack Auto left to right is Start",
         R"(<box layout="Horizontal" pack="Auto"><box minimumWidth="20"/><box minimumWidth="30"/></box>)",
         100, 50, false, {{0, 0, 20, 50}, {20, 0, 30, 50}}},
        {"pack Auto right to left is End",
         R"(<box layout="Horizontal" pack="Auto"><box minimumWidth="20"/><box minimumWidth="30"/></box>)",
         100, 50, true, {{50, 0, 20, 50}, {70, 0, 30, 50}}},
        {"align Start, Center and End with margins",
         R"(<box layout="Horizontal" align="Center" padding="5"><box minimumWidth="20" minimumHeight="10" margin="2"/><box minimumWidth="10" minimumHeight="20"/></box>)",
         100, 50, false, {{7, 22, 20, 10}, {34, 15, 10, 20}}},
        {"align End",
         R"(<box layout="Horizontal" align="End"><box minimumWidth="20" minimumHeight="10" margin="2"/><box minimumWidth="10" minimumHeight="20"/></box>)",
         100, 50, false, {{2, 42, 20, 10}, {24, 30, 10, 20}}},
        {"align Auto places nothing",
         R"(<box layout="Horizontal" align="Auto"><box minimumWidth="20" minimumHeight="10"/></box>)", 100,
         50, false, {{0, 0, 0, 0}}},
        {"HorizontalInverted mirrors within the span",
         R"(<box layout="HorizontalInverted" pack="Start"><box minimumWidth="20"/><box minimumWidth="30"/></box>)",
         100, 50, false, {{30, 0, 20, 50}, {0, 0, 30, 50}}},
        {"HorizontalAutoLeftToRight keeps its order left to right",
         R"(<box layout="HorizontalAutoLeftToRight" pack="Start"><box minimumWidth="20"/><box minimumWidth="30"/></box>)",
         100, 50, false, {{0, 0, 20, 50}, {20, 0, 30, 50}}},
        {"HorizontalAutoLeftToRight mirrors across the box right to left",
         R"(<box layout="HorizontalAutoLeftToRight" pack="Start"><box minimumWidth="20"/><box minimumWidth="30"/></box>)",
         100, 50, true, {{80, 0, 20, 50}, {50, 0, 30, 50}}},
    });
}

TEST_F(BoxLayoutTest, HorizontalSpaced)
{
    // Three 20-wide children in 100 leave 40, which becomes two gaps of 20: lefts 0, 40 and 80.
    // With padding 5, inner width 90 less 60 of children and two inner paddings of 5 leaves 20,
    // giving gaps of 10: lefts 5 and 35, and the last snaps to 100 − 5 − 20 = 75. Heights are 30 −
    // 10 = 20.
    const char* three = R"(<box minimumWidth="20"/><box minimumWidth="20"/><box minimumWidth="20"/></box>)";
    // In the overflow case, paddingLeft 6 leaves innerW 84; 84 / 3 = 28, so lefts are 6, 34 and
    // 62, even though each child asks for 40.
    Check({
        {"40 free gives gaps of 20, last flush right",
         (std::string(R"(<box layout="HorizontalSpaced">)") + three), 100, 30, false,
         {{0, 0, 20, 30}, {40, 0, 20, 30}, {80, 0, 20, 30}}},
        {"pack End is undone",
         (std::string(R"(<box layout="HorizontalSpaced" pack="End">)") + three), 100, 30, false,
         {{0, 0, 20, 30}, {40, 0, 20, 30}, {80, 0, 20, 30}}},
        // The gaps come from the spare after the inner paddings; the last
        // child then snaps to the right padding.
        {"paddings",
         (std::string(R"(<box layout="HorizontalSpaced" padding="5">)") + three), 100, 30, false,
         {{5, 5, 20, 20}, {35, 5, 20, 20}, {75, 5, 20, 20}}},
        {"overflow: equal cells of innerW / 3 from the left padding",
         R"(<box layout="HorizontalSpaced" paddingLeft="6"><box minimumWidth="40"/><box minimumWidth="40"/><box minimumWidth="40"/></box>)",
         90, 30, false, {{6, 0, 28, 30}, {34, 0, 28, 30}, {62, 0, 28, 30}}},
        {"HorizontalInvertedSpaced mirrors the spaced row",
         (std::string(R"(<box layout="HorizontalInvertedSpaced">)") + three), 100, 30, false,
         {{80, 0, 20, 30}, {40, 0, 20, 30}, {0, 0, 20, 30}}},
    });
}

// The spaced modes size overflowing cells directly: a box in a cell keeps the
// layout of its own children at the size it was placed with, so a Stack's
// child stays at the Stack's minimum width (60) in a 50-wide cell.
TEST_F(BoxLayoutTest, SpacedCellsSetDirectlyLeaveTheirChildrenAlone)
{
    // A box of the layout holding three Stack cells of the minimum size given,
    // each with one box inside.
    auto Three = [](const std::string& box, const std::string& minimum) {
        // Each cell is a Stack holding one plain box, so that inner box is expected to fill the
        // cell at the size the Stack lays it out with.
        const std::string cell = "<box layout=\"Stack\" " + minimum + "><box/></box>";
        // The three cells are identical, so every cell is checked against the same inner
        // rectangle.
        return "<box " + box + ">" + cell + cell + cell + "</box>";
    };
    struct Case {
        const char* name;
        std::string xml;
        int width, height;
        std::vector<Rect> cells;
        Rect inner;  // the child of every cell
    } cases[] = {
        {"HorizontalSpaced", Three(R"(layout="HorizontalSpaced")", R"(minimumWidth="60")"), 150, 30,
         {{0, 0, 50, 30}, {50, 0, 50, 30}, {100, 0, 50, 30}}, {0, 0, 60, 30}},
        {"HorizontalInvertedSpaced", Three(R"(layout="HorizontalInvertedSpaced")", R"(minimumWidth="60")"), 150, 30,
         {{100, 0, 50, 30}, {50, 0, 50, 30}, {0, 0, 50, 30}}, {0, 0, 60, 30}},
        {"VerticalSpaced", Three(R"(layout="VerticalSpaced" align="Stretch")", R"(minimumHeight="60")"), 30, 150,
         {{0, 0, 30, 50}, {0, 50, 30, 50}, {0, 100, 30, 50}}, {0, 0, 30, 60}},
        {"a cell with room is laid out at its size", Three(R"(layout="HorizontalSpaced")", R"(minimumWidth="40")"),
         150, 30, {{0, 0, 40, 30}, {55, 0, 40, 30}, {110, 0, 40, 30}}, {0, 0, 40, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = LoadBox(&engine_, c.xml);
        // Both passes run on the same box, so remembered state from the first pass must not change
        // the cells or their inner boxes.
        for (int pass = 0; pass < 2; ++pass) {  // laying out again changes nothing
            box->SetBounds(0, 0, c.width, c.height);
            EXPECT_EQ(c.cells, ChildRects(box.get()));
            for (int i = 0; i < box->children.Count(); ++i) {
                // static_cast is used because every cell in these cases is loaded from a <box>
                // element.
                auto* cell = static_cast<TPDAUIEngineElementBox*>(box->children[i]);
                EXPECT_EQ(std::vector<Rect>{c.inner}, ChildRects(cell)) << "cell " << i;
            }
        }
    }
}

TEST_F(BoxLayoutTest, Flow)
{
    // Widths 40, 40, 40, 120 and 10 in a box 100 wide. The first row holds 40 + 40 = 80 and is 20
    // tall, the height of its tallest child. The third child wraps to top 20. The 120-wide child
    // cannot fit there, so it starts its own row at 30 and runs past the right edge. The 10-wide
    // child then starts a row at 40.
    const char* kids = R"(<box minimumWidth="40" minimumHeight="10"/><box minimumWidth="40" minimumHeight="20"/>)"
                       R"(<box minimumWidth="40" minimumHeight="10"/><box minimumWidth="120" minimumHeight="10"/>)"
                       R"(<box minimumWidth="10" minimumHeight="10"/></box>)";
    // With pack End and align End, the first row's spare 20 moves its children to 20 and 60, and
    // the 10-tall child sinks to 10 within the 20-tall row. Single-child rows move by their own
    // spare: 60 and 90. With paddingInner 5, 40 + 5 + 40 + 5 + 40 = 130 exceeds 100, so the third
    // child wraps to 10 + 5 = 15.
    Check({
        {"rows wrap; a child wider than the box has a row of its own",
         (std::string(R"(<box layout="Flow">)") + kids), 100, 100, false,
         {{0, 0, 40, 10}, {40, 0, 40, 20}, {0, 20, 40, 10}, {0, 30, 120, 10}, {0, 40, 10, 10}}},
        {"pack End and align End per row",
         (std::string(R"(<box layout="Flow" pack="End" align="End">)") + kids), 100, 100, false,
         {{20, 10, 40, 10}, {60, 0, 40, 20}, {60, 20, 40, 10}, {0, 30, 120, 10}, {90, 40, 10, 10}}},
        {"inner padding between children and rows",
         R"(<box layout="Flow" paddingInner="5"><box minimumWidth="40" minimumHeight="10"/><box minimumWidth="40" minimumHeight="10"/><box minimumWidth="40" minimumHeight="10"/></box>)",
         100, 100, false, {{0, 0, 40, 10}, {45, 0, 40, 10}, {0, 15, 40, 10}}},
    });
}

TEST_F(BoxLayoutTest, AbsoluteAndStack)
{
    // A negative width in Absolute layout is expected to leave that child 0 by 0 at its given
    // position. In the Stack case, the inset is border 1 plus padding 5, that is 6, leaving 88 by
    // 68; margin 2 gives 84 by 64 at (8,8).
    Check({
        {"Absolute keeps each child's own rectangle",
         R"(<box layout="Absolute"><box left="5" top="6" width="7" height="8"/><box left="50" top="60" width="-3" height="8"/></box>)",
         100, 100, false, {{5, 6, 7, 8}, {50, 60, 0, 0}}},
        {"Stack fills the content area less the margins",
         R"(<box layout="Stack" padding="5" border="Solid 1 #000000"><box margin="2"/><box/></box>)", 100, 80,
         false, {{8, 8, 84, 64}, {6, 6, 88, 68}}},
        {"StackInverted is placed alike",
         R"(<box layout="StackInverted"><box/><box/></box>)", 30, 20, false, {{0, 0, 30, 20}, {0, 0, 30, 20}}},
    });
}

TEST_F(BoxLayoutTest, VerticalScrollWithoutBar)
{
    // In the first case, the second child starts at 1 + 30 + 1 + 2 = 34: margin, height, margin,
    // then paddingInner. In the underflow cases, the spare 100 − 70 = 30 lengthens the last child
    // to 70, or with padding the first child grows from 30 to 40. In the last case, 70 in 50 makes
    // the underflow −20, shrinking the last child from 40 to 20.
    Check({
        {"children stack at their minimum heights, full width",
         R"(<box layout="VerticalScroll" paddingInner="2"><box minimumHeight="30" margin="1"/><box minimumHeight="40"/></box>)",
         60, 50, false, {{1, 1, 58, 30}, {0, 34, 60, 40}}},
        {"underflow stretches the last child to the bottom",
         R"(<box layout="VerticalScroll" underflowY="FlexLastChild"><box minimumHeight="30"/><box minimumHeight="40"/></box>)",
         60, 100, false, {{0, 0, 60, 30}, {0, 30, 60, 70}}},
        {"underflow to the first child",
         R"(<box layout="VerticalScroll" underflowY="FlexFirstChild" padding="5"><box minimumHeight="30"/><box minimumHeight="40"/></box>)",
         60, 100, false, {{5, 5, 50, 40}, {5, 50, 50, 40}}},
        {"taller content without a bar: underflow turns negative",
         R"(<box layout="VerticalScroll" underflowY="FlexLastChild"><box minimumHeight="30"/><box minimumHeight="40"/></box>)",
         60, 50, false, {{0, 0, 60, 30}, {0, 30, 60, 20}}},
    });
}

TEST_F(BoxLayoutTest, Table)
{
    // A 3 by 2 grid of 90 by 60 gives 30 by 30 cells; skipping 4 cells puts the child in cell 4,
    // which is row 1, column 1. Height 61 over 2 rows is 30 with 1 left over, and the first row
    // takes it: 31, then 30. With paddingInner 2, cells are (100 − 2·2) / 3 = 32 wide and (50 − 2)
    // / 2 = 24 tall.
    Check({
        {"skipped cells: 3 x 2 skipping 4 puts the child at row 1, column 1",
         R"(<box layout="Table" layoutColumns="3" layoutRows="2" layoutTableSkipCells="4"><box/></box>)", 90,
         60, false, {{30, 30, 30, 30}}},
        {"the first row takes the rounding remainder",
         R"(<box layout="Table" layoutColumns="2" layoutRows="2"><box/><box/><box/></box>)", 100, 61, false,
         {{0, 0, 50, 31}, {50, 0, 50, 31}, {0, 31, 50, 30}}},
        {"spans and inner padding",
         R"(<box layout="Table" layoutColumns="3" layoutRows="2" paddingInner="2"><box colspan="2"/><box/><box rowspan="2" margin="1"/></box>)",
         100, 50, false, {{0, 0, 64, 24}, {66, 0, 32, 24}, {1, 27, 30, 48}}},
        {"a colspan past the last column ends the row",
         R"(<box layout="Table" layoutColumns="2" layoutRows="2"><box/><box colspan="5"/><box/></box>)", 100, 40,
         false, {{0, 0, 50, 20}, {50, 0, 250, 20}, {0, 20, 50, 20}}},
        {"less than one row, align Center",
         R"(<box layout="Table" layoutColumns="4" layoutRows="1" align="Center"><box/><box/></box>)", 100, 20,
         false, {{25, 0, 25, 20}, {50, 0, 25, 20}}},
        {"less than one row, align End",
         R"(<box layout="Table" layoutColumns="4" layoutRows="1" align="End"><box/><box/></box>)", 100, 20,
         false, {{50, 0, 25, 20}, {75, 0, 25, 20}}},
        {"a full row is not moved by align",
         R"(<box layout="Table" layoutColumns="2" layoutRows="1" align="End"><box/><box/></box>)", 100, 20,
         false, {{0, 0, 50, 20}, {50, 0, 50, 20}}},
        {"cells grow to their content",
         R"(<box layout="Table" layoutColumns="2" layoutRows="2" layoutTableOnCellOverflowYResizeCell="true"><box minimumHeight="30"/><box minimumHeight="10"/><box/></box>)",
         100, 40, false, {{0, 0, 50, 30}, {50, 0, 50, 20}, {0, 30, 50, 20}}},
    });
}

TEST_F(BoxLayoutTest, Cards)
{
    // In CardVertical, children are 100 wide minus flex and minimumWidth effects, all at the left
    // edge. Under pack End, the 20-wide child with margin 2 sits at 100 − 20 − 2 = 78, and its
    // height is 50 − 4 = 46. In CardHorizontal only the card child is placed. Align Center puts a
    // 10-tall child at (50 − 10) / 2 = 20, and End at 40.
    Check({
        {"CardVertical: every child full height, width by flex",
         R"(<box layout="CardVertical"><box minimumWidth="20"/><box flex="1"/></box>)", 100, 50, false,
         {{0, 0, 20, 50}, {0, 0, 100, 50}}},
        {"CardVertical pack End",
         R"(<box layout="CardVertical" pack="End"><box minimumWidth="20" margin="2"/></box>)", 100, 50, false,
         {{78, 2, 20, 46}}},
        {"CardHorizontal places only the card child",
         R"(<box layout="CardHorizontal" layoutCardIndex="1"><box/><box/></box>)", 100, 50, false,
         {{0, 0, 0, 0}, {0, 0, 100, 50}}},
        {"CardHorizontal align Center",
         R"(<box layout="CardHorizontal" align="Center"><box minimumHeight="10"/></box>)", 100, 50, false,
         {{0, 20, 100, 10}}},
        {"CardHorizontal align End",
         R"(<box layout="CardHorizontal" align="End"><box minimumHeight="10"/></box>)", 100, 50, false,
         {{0, 40, 100, 10}}},
        {"CardHorizontal index past the end is lowered to the last child",
         R"(<box layout="CardHorizontal" layoutCardIndex="7" align="Start"><box/><box minimumHeight="10"/></box>)",
         100, 50, false, {{0, 0, 0, 0}, {0, 0, 100, 10}}},
    });
    // Outside Check, so this uses the default left-to-right setting restored by Check.
    auto box = LoadBox(&engine_, R"(<box layout="CardVertical" layoutCardIndex="9"><box/><box/></box>)");
    box->SetBounds(0, 0, 10, 10);
    // The out-of-range index 9 is expected to be clamped to the last child, 1, and stored back on
    // the box by the layout pass.
    EXPECT_EQ(1, box->layoutCardIndex);
}

TEST_F(BoxLayoutTest, Auto)
{
    struct GridCase {
        int children;
        int columns, rows;
    };
    // Each entry is a children count and the columns and rows Auto is expected to choose, read
    // back after layout. The expected grid always has at least columns × rows cells for its
    // children, and zero children still gives 3 by 3.
    for (const GridCase& g : std::vector<GridCase>{{0, 3, 3}, {1, 1, 1}, {2, 1, 2}, {3, 2, 2}, {4, 2, 2},
                                                   {5, 2, 3}, {6, 2, 3}, {7, 3, 3}, {9, 3, 3}}) {
        std::string xml = R"(<box layout="Auto">)";
        for (int i = 0; i < g.children; ++i)
            xml += "<box/>";
        xml += "</box>";
        auto box = LoadBox(&engine_, xml);
        // The grid size is decided during layout, so SetBounds must run before layoutColumns and
        // layoutRows are read.
        box->SetBounds(0, 0, 90, 90);
        EXPECT_EQ(g.columns, box->layoutColumns) << g.children;
        EXPECT_EQ(g.rows, box->layoutRows) << g.children;
    }
    // Five children in 100 by 90 form a 2 by 3 grid of 50 by 30 cells; the fifth, alone in the
    // last row, spans all 100. With padding 4 and paddingInner 4, cells are (92 − 4) / 2 = 44 and
    // margins of 1 leave 42: lefts 5 and 4 + 44 + 4 + 1 = 53.
    Check({
        {"five children: the fifth starts row three with the whole width",
         R"(<box layout="Auto"><box/><box/><box/><box/><box/></box>)", 100, 90, false,
         {{0, 0, 50, 30}, {50, 0, 50, 30}, {0, 30, 50, 30}, {50, 30, 50, 30}, {0, 60, 100, 30}}},
        {"paddings and margins; the last child keeps the rest of its row",
         R"(<box layout="Auto" padding="4"><box margin="1"/><box margin="1"/><box margin="1"/></box>)", 100,
         100, false, {{5, 5, 42, 42}, {53, 5, 42, 42}, {5, 53, 92, 42}}},
    });
}

TEST_F(BoxLayoutTest, UnknownLayoutPlacesNothing)
{
    auto box = LoadBox(&engine_, R"(<box><box minimumHeight="10"/></box>)");
    // 99 is not one of the layout values, so the test checks that an unknown layout leaves the
    // child unplaced and reports zero minimum sizes.
    box->layout = 99;
    box->SetBounds(0, 0, 50, 50);
    EXPECT_EQ((std::vector<Rect>{{0, 0, 0, 0}}), ChildRects(box.get()));
    EXPECT_EQ(0, box->GetMinimumHeight(50));
    EXPECT_EQ(0, box->GetMinimumWidth(50));
}

// ---- minimum sizes ----

TEST_F(BoxLayoutTest, MinimumSizes)
{
    struct Case {
        const char* name;
        std::string xml;
        // GetMinimumHeight receives the width offered and GetMinimumWidth receives the height
        // offered; each case passes the same number to both.
        int available;  // offered width (for the height) and height (for the width)
        int minHeight, minWidth;
    };
    // Like the other kids strings, this closes the outer box. The children are 15 by 10 and 25 by
    // 20.
    const char* kids = R"(<box minimumWidth="15" minimumHeight="10"/><box minimumWidth="25" minimumHeight="20"/></box>)";
    // In the first case, the expected 44 is 10 + 20, plus an inner padding of 3 for each child,
    // plus padding 3 + 3 and border 1 + 1; the width 33 is the widest child 25 + 6 + 2. The
    // Horizontal case mirrors this: height 20 + 6 + 2 = 28 and width 15 + 25 + 3 + 3 + 6 + 2 = 54.
    // A child margin of 2 adds 4 to each axis.
    const std::vector<Case> cases = {
        // Border 1 counts as 1 + 1 in the height and 2 x 1 in the width.
        {"Vertical: heights and inner paddings add up, the widest child",
         (std::string(R"(<box layout="Vertical" padding="3" border="Solid 1 #000000">)") + kids), 100,
         44, 33},
        {"Horizontal: the tallest child, widths add up",
         (std::string(R"(<box layout="Horizontal" padding="3" border="Solid 1 #000000">)") + kids),
         100, 28, 54},
        {"margins count", R"(<box layout="Vertical"><box minimumWidth="10" minimumHeight="10" margin="2"/></box>)",
         100, 14, 14},
        {"minimumHeight and minimumWidth raise the answer",
         R"(<box layout="Vertical" minimumHeight="100" minimumWidth="90"><box minimumHeight="10"/></box>)", 100,
         100, 90},
        {"maximumHeight and maximumWidth lower it",
         R"(<box layout="Vertical" maximumHeight="5" maximumWidth="6"><box minimumWidth="20" minimumHeight="10"/></box>)",
         100, 5, 6},
        {"CardHorizontal: the card's height, the sum of widths",
         (std::string(R"(<box layout="CardHorizontal" layoutCardIndex="1">)") + kids), 100, 20, 40},
        {"CardVertical: the card's height and width",
         (std::string(R"(<box layout="CardVertical">)") + kids), 100, 10, 15},
        {"Stack and the others count no content",
         (std::string(R"(<box layout="Stack" padding="2">)") + kids), 100, 4, 4},
        {"Table counts nothing without the resize flag",
         (std::string(R"(<box layout="Table" layoutColumns="2">)") + kids), 100, 0, 0},
        {"Table with the resize flag: rows of the tallest cells",
         R"(<box layout="Table" layoutColumns="2" paddingInner="3" layoutTableOnCellOverflowYResizeCell="true"><box minimumHeight="10"/><box minimumHeight="20"/><box minimumHeight="5"/></box>)",
         100, 28, 0},
        // In a box 100 wide the three 40-wide children take two rows.
        {"Flow: wrapped rows",
         R"(<box layout="Flow"><box minimumWidth="40" minimumHeight="10"/><box minimumWidth="40" minimumHeight="20"/><box minimumWidth="40" minimumHeight="10"/></box>)",
         100, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Minimum sizes are asked without any SetBounds, which checks that measuring works outside
        // a layout pass.
        auto box = LoadBox(&engine_, c.xml);
        EXPECT_EQ(c.minHeight, box->GetMinimumHeight(c.available));
        EXPECT_EQ(c.minWidth, box->GetMinimumWidth(c.available));
    }
}

TEST_F(BoxLayoutTest, NestedBoxesLayOutInTurn)
{
    // The row is 12 tall, the tallest child's minimum. Its flex child takes 100 − 10 − 4
    // (paddingInner) = 86. The Stack, with flex 1, takes the remaining 88 of height, and padding 2
    // leaves its child 96 by 84.
    auto box = LoadBox(&engine_, R"(<box layout="Vertical">)"
                                 R"(<box layout="Horizontal" paddingInner="4"><box minimumWidth="10" minimumHeight="12"/><box flex="1"/></box>)"
                                 R"(<box flex="1" layout="Stack" padding="2"><box/></box></box>)");
    box->SetBounds(0, 0, 100, 100);
    // dynamic_cast plus the ASSERT guards the test against a child that did not load as a box.
    TPDAUIEngineElementBox* row = dynamic_cast<TPDAUIEngineElementBox*>(box->children[0]);
    TPDAUIEngineElementBox* stack = dynamic_cast<TPDAUIEngineElementBox*>(box->children[1]);
    ASSERT_TRUE(row && stack);
    EXPECT_EQ((Rect{0, 0, 100, 12}), RectOf(row));
    EXPECT_EQ((std::vector<Rect>{{0, 0, 10, 12}, {14, 0, 86, 12}}), ChildRects(row));
    EXPECT_EQ((Rect{0, 12, 100, 88}), RectOf(stack));
    EXPECT_EQ((std::vector<Rect>{{2, 2, 96, 84}}), ChildRects(stack));
}

// ---- minimum sizes within and between passes ----

// A leaf whose minimum height depends on the width offered and which says
// nothing about it (or, with notes set, says so).
class WidthProbe : public TPDAUIEngineElement {
public:
    // With notes set, every measure reports through NoteMeasure(true); otherwise the probe reports
    // nothing.
    explicit WidthProbe(bool notes) : notes_(notes) {}
    void Paint(IDC*, int, int) override {}
    int GetMinimumHeight(int available) override
    {
        if (notes_)
            NoteMeasure(true);
        // The answer flips at 100, so each result shows which side of 100 the width it was asked
        // at fell on.
        return available < 100 ? 50 : 10;
    }

private:
    bool notes_;
};

// The page asks the row's minimum height at the whole width, the row then
// asks its column's at the column's own width: an answer that depended on the
// width is not reused at another width within the pass.
TEST_F(BoxLayoutTest, MeasuresByTheWidthAreTakenAgainAtEachWidth)
{
    // Both variants must give the same rectangles, so the result cannot rely on the probe
    // reporting its dependence on width.
    for (bool notes : {false, true}) {
        SCOPED_TRACE(notes);
        auto box = LoadBox(&engine_, R"(<box layout="Vertical" align="Stretch">)"
                                     R"(<box layout="Horizontal" align="Start"><box layout="Vertical"/><box flex="1"/></box>)"
                                     R"(</box>)");
        auto* row = dynamic_cast<TPDAUIEngineElementBox*>(box->children[0]);
        auto* column = dynamic_cast<TPDAUIEngineElementBox*>(row->children[0]);
        ASSERT_TRUE(row && column);
        // The probe is added after loading, as the only child of the empty inner Vertical column.
        column->AddChild(new WidthProbe(notes), nullptr, nullptr);
        box->SetBounds(0, 0, 300, 200);
        EXPECT_EQ((Rect{0, 0, 300, 10}), RectOf(row));  // measured at 300
        // The flex sibling takes the whole 300, leaving the column 0 wide. At 0 the probe answers
        // 50, while at 300 the row was measured as 10. Align Start keeps the column at its own 50
        // inside the 10-tall row.
        EXPECT_EQ((Rect{0, 0, 0, 50}), RectOf(column));  // measured at its own width, 0
        EXPECT_EQ(50, column->children[0]->height);
    }
}

// Asks a box's minimum height at several widths while its parent's pass is
// open, and counts the measures of a leaf that does not depend on the width.
class PassAsker : public TPDAUIEngineElement {
public:
    void Paint(IDC*, int, int) override {}
    int GetMinimumHeight(int) override
    {
        // The target is asked once per listed width, in order, while the outer box's layout pass
        // is measuring this element.
        for (int width : widths)
            answers.push_back(target->GetMinimumHeight(width));
        // Marks this element's own answer as not depending on width; the return value of 0 plays
        // no part in the checks.
        NoteMeasure(false);
        return 0;
    }
    TPDAUIEngineElement* target = nullptr;
    std::vector<int> widths;
    std::vector<int> answers;
};

class CountingLeaf : public TPDAUIEngineElement {
public:
    void Paint(IDC*, int, int) override {}
    int GetMinimumHeight(int) override
    {
        ++measures;
        // The leaf's answer is marked as not depending on width, so a box holding it may reuse the
        // answer at any width within one pass.
        NoteMeasure(false);
        return 30;
    }
    int measures = 0;
};

// Within one pass a box remembers its last answers: one that depended on the
// width serves that width only, however the widths alternate and whichever
// answer was replaced; one that did not serves every width.
TEST_F(BoxLayoutTest, RememberedMinimumSizesServeOnlyTheirOwnWidth)
{
    auto box = LoadBox(&engine_, R"(<box layout="Vertical"/>)");
    auto dependent = LoadBox(&engine_, R"(<box layout="Vertical"/>)");
    // dependent's minimum height follows the probe: 50 below width 100, and 10 at 100 or more.
    dependent->AddChild(new WidthProbe(true), nullptr, nullptr);
    auto fixed = LoadBox(&engine_, R"(<box layout="Vertical"/>)");
    auto* leaf = new CountingLeaf();
    fixed->AddChild(leaf, nullptr, nullptr);
    struct Case {
        TPDAUIEngineElementBox* target;
        std::vector<int> widths;
        std::vector<int> answers;
    };
    // The first two rows interleave widths below and above 100 so that a remembered answer for one
    // width would show up as a wrong answer at the other. The expected lists are the probe's
    // results width by width. fixed always answers 30.
    const Case cases[] = {
        {dependent.get(), {50, 150, 50, 250, 150, 50, 50}, {50, 10, 50, 10, 10, 50, 50}},
        {dependent.get(), {150, 40, 300, 40, 150}, {10, 50, 10, 50, 10}},
        {fixed.get(), {50, 150, 50, 250}, {30, 30, 30, 30}},
    };
    for (const Case& c : cases) {
        auto* asker = new PassAsker();
        asker->target = c.target;
        asker->widths = c.widths;
        // A new asker per case makes each case run its own layout pass of box.
        box->AddChild(asker, nullptr, nullptr);
        // Reset so that each case counts only the measures taken in its own pass.
        leaf->measures = 0;
        box->SetBounds(0, 0, 100, 100);
        EXPECT_EQ(c.answers, asker->answers);
        if (c.target == fixed.get()) {
            EXPECT_EQ(1, leaf->measures);  // measured once in the pass, at the first width
        }
        // Removing the asker leaves box empty again before the next case adds its own.
        box->RemoveChild(asker);
    }
}

// Nothing is remembered from one pass to the next: a size changed between
// two layouts (directly, not through an attribute) counts in the second.
TEST_F(BoxLayoutTest, MinimumSizesAreAskedAgainInEveryPass)
{
    auto box = LoadBox(&engine_, R"(<box layout="Vertical"><box layout="Horizontal"><box layout="Vertical"><box minimumHeight="20"/></box></box><box flex="1"/></box>)");
    auto* row = dynamic_cast<TPDAUIEngineElementBox*>(box->children[0]);
    auto* column = dynamic_cast<TPDAUIEngineElementBox*>(row->children[0]);
    ASSERT_TRUE(row && column);
    box->SetBounds(0, 0, 100, 100);
    EXPECT_EQ(20, row->height);
    // Asked outside any pass, the answer equals the row's laid-out height of 20.
    EXPECT_EQ(20, box->GetMinimumHeight(100));
    // A direct field write, not SetAttribute, so the box gets no notice of the change. The next
    // lines check that the new value is still picked up.
    column->children[0]->minimumHeight = 35;
    EXPECT_EQ(35, box->GetMinimumHeight(100));
    box->SetBounds(0, 0, 100, 100);
    EXPECT_EQ(35, row->height);
    // The flex sibling gets what the row leaves: 100 − 35 = 65, starting at 35.
    EXPECT_EQ((Rect{0, 35, 100, 65}), RectOf(box->children[1]));
    // An attribute set between the passes counts as well.
    column->children[0]->SetAttribute("minimumHeight", "40");
    box->SetBounds(0, 0, 100, 100);
    EXPECT_EQ(40, row->height);
}

// A box placed twice by its parent (flex growth) lays its own children out
// at its final rectangle, through every level.
TEST_F(BoxLayoutTest, GrownChildrenLayOutAtTheirFinalSize)
{
    // The outer Vertical gives the flex row 100 − 10 = 90. The row gives its flex column 100 − 30
    // = 70. The column's flex child fills 70 by 90, its final size rather than the minimum width 7
    // it was first measured at.
    auto box = LoadBox(&engine_, R"(<box layout="Vertical">)"
                                 R"(<box flex="1" layout="Horizontal"><box flex="1" layout="Vertical"><box flex="1" minimumWidth="7"/></box><box minimumWidth="30"/></box>)"
                                 R"(<box minimumHeight="10"/></box>)");
    box->SetBounds(0, 0, 100, 100);
    auto* row = dynamic_cast<TPDAUIEngineElementBox*>(box->children[0]);
    ASSERT_NE(nullptr, row);
    auto* column = dynamic_cast<TPDAUIEngineElementBox*>(row->children[0]);
    ASSERT_NE(nullptr, column);
    EXPECT_EQ((Rect{0, 0, 100, 90}), RectOf(row));
    EXPECT_EQ((std::vector<Rect>{{0, 0, 70, 90}, {70, 0, 30, 90}}), ChildRects(row));
    EXPECT_EQ((std::vector<Rect>{{0, 0, 70, 90}}), ChildRects(column));
    // A layoutPending of 0 on both nested boxes shows no layout was left outstanding after the
    // growth.
    EXPECT_EQ(0, (int)row->layoutPending);
    EXPECT_EQ(0, (int)column->layoutPending);
}

// A leaf that counts the times it is placed.
class PlaceCounter : public TPDAUIEngineElement {
public:
    void Paint(IDC*, int, int) override {}
    int GetMinimumHeight(int) override
    {
        NoteMeasure(false);
        return 20;
    }
    void SetBounds(int l, int t, int w, int h) override
    {
        // Counts every SetBounds call and then places the leaf as a plain element would be placed.
        ++placed;
        TPDAUIEngineElement::SetBounds(l, t, w, h);
    }
    int placed = 0;
};

// A VerticalScroll box of rows, each a Vertical box holding a counting leaf:
// whatever the stacking passes did (one, a first one cut short at the bottom,
// one beside the bar), every row ends at its final width with its leaf placed
// once, across the row.
TEST_F(BoxLayoutTest, ScrolledRowsLayOutOnceAtTheirFinalWidth)
{
    struct Case {
        const char* name;
        // A negative top margin pulls a row up, shortening the total content height.
        std::vector<int> rowMargins;  // each row's top margin
        bool overlay;
        int height;
        bool barShown;
    };
    // Each row is 20 tall. Two rows exactly fill 40, so no bar appears. In the margin case, four
    // rows reach 80, but the fourth row's −45 ends the content at 60 − 45 + 20 = 35, within 40.
    // Height 10 overflows on the first row.
    const Case cases[] = {
        {"rows fit: no bar", {0, 0, 0}, false, 100, false},
        {"rows overflow: the bar takes its width from every row", {0, 0, 0, 0, 0, 0}, false, 50, true},
        {"overflow on the first row", {0, 0, 0}, false, 10, true},
        {"exactly at the bottom: no bar", {0, 0}, false, 40, false},
        {"past the bottom, then a row's margin brings the end back", {0, 0, 0, -45}, false, 40, false},
        {"an overlaid bar leaves the rows their width", {0, 0, 0, 0, 0, 0}, true, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = LoadBox(&engine_, R"(<box layout="VerticalScroll"/>)");
        ASSERT_NE(nullptr, box->scrollBar);
        // With overlay set, the bar is expected to be shown without narrowing the rows.
        box->overlay = c.overlay ? 1 : 0;
        std::vector<PlaceCounter*> leaves;
        for (int margin : c.rowMargins) {
            auto* row = new TPDAUIEngineElementBox();
            // Rows are built directly rather than loaded from XML, so each row's layout and margin
            // are set on the fields.
            row->layout = TPDAUIEngineElementBox::LayoutVertical;
            row->margins.top = margin;
            auto* leaf = new PlaceCounter();
            row->AddChild(leaf, nullptr, nullptr);
            box->AddChild(row, nullptr, nullptr);
            leaves.push_back(leaf);
        }
        // The bar's minimumWidth is read before layout and used as the width the rows are expected
        // to lose while the bar is shown.
        const int barWidth = box->scrollBar->minimumWidth;
        box->SetBounds(0, 0, 100, c.height);
        EXPECT_EQ(c.barShown, box->scrollBar->visible != 0);
        // Rows are narrowed only when the bar is both shown and not overlaid.
        const int rowWidth = c.barShown && !c.overlay ? 100 - barWidth : 100;
        for (size_t i = 0; i < leaves.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rowWidth, box->children[(int)i]->width);
            EXPECT_EQ((Rect{0, 0, rowWidth, 20}), RectOf(leaves[i]));
            // The leaf must have been placed exactly once, at its final width, even when the box
            // stacked the rows more than once.
            EXPECT_EQ(1, leaves[i]->placed);
            EXPECT_EQ(0, (int)box->children[(int)i]->layoutPending);
        }
    }
}

// A Vertical box places a child once where nothing after can move it, or
// places it again when weights or an overflow rule change its height: either
// way the child's own children are placed once, at its final height.
TEST_F(BoxLayoutTest, VerticalChildrenLayOutOnceAtTheirFinalHeight)
{
    const struct {
        const char* name;
        const char* extra;  // attributes of the outer box
        int flex;           // of the first child
        int height;         // of the first child, laid out
    } cases[] = {
        {"no weights: placed once", "", 0, 20},
        {"a weighted child grows", "", 1, 80},
        {"underflow to the first child", R"(underflowY="FlexFirstChild")", 0, 80},
        {"overflow to the first child", R"(overflowY="FlexFirstChild")", 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = LoadBox(&engine_, std::string(R"(<box layout="Vertical" )") + c.extra + "/>");
        auto* column = new TPDAUIEngineElementBox();
        // A Stack column places its leaf at the column's full size, so the leaf's rectangle equals
        // the column's.
        column->layout = TPDAUIEngineElementBox::LayoutStack;
        column->minimumHeight = 20;
        column->flex = c.flex;
        auto* leaf = new PlaceCounter();
        column->AddChild(leaf, nullptr, nullptr);
        box->AddChild(column, nullptr, nullptr);
        auto* other = new TPDAUIEngineElementBox();
        other->minimumHeight = 20;
        box->AddChild(other, nullptr, nullptr);
        box->SetBounds(0, 0, 100, 100);
        EXPECT_EQ((Rect{0, 0, 100, c.height}), RectOf(column));
        EXPECT_EQ((Rect{0, 0, 100, c.height}), RectOf(leaf));
        // Placed once even when the column is placed again after growing.
        EXPECT_EQ(1, leaf->placed);
    }
}

// ---- boxScale ----

// Records the UI scale in force while it is measured and placed.
class ScaleProbe : public TPDAUIEngineElement {
public:
    void Paint(IDC*, int, int) override {}
    int GetMinimumHeight(int available) override
    {
        // Records the scale in force during measuring; Scale(10) turns that scale into the
        // reported height, 12 at 1.2.
        seen.push_back(GetUIScale());
        return Scale(10);
    }
    void SetBounds(int l, int t, int w, int h) override
    {
        // Records the scale in force during placing as well, so both measuring and placing are
        // checked.
        seen.push_back(GetUIScale());
        TPDAUIEngineElement::SetBounds(l, t, w, h);
    }
    std::vector<float> seen;
};

TEST_F(BoxLayoutTest, BoxScaleAppliesToTheSubtreeAndIsRestored)
{
    auto box = LoadBox(&engine_, R"(<box layout="Vertical" boxScale="1.2"/>)");
    EXPECT_FLOAT_EQ(1.2f, box->boxScale);
    ScaleProbe* probe = new ScaleProbe();
    box->AddChild(probe, nullptr, nullptr);
    // Cleared so that only values recorded during the following layout pass are checked.
    probe->seen.clear();
    box->SetBounds(0, 0, 50, 50);
    EXPECT_EQ(12, probe->height);
    ASSERT_FALSE(probe->seen.empty());
    for (float s : probe->seen)
        EXPECT_FLOAT_EQ(1.2f, s);
    // After the pass the UI scale must be back to 1.0, so the box scale does not leak to elements
    // laid out later.
    EXPECT_FLOAT_EQ(1.0f, TPDAUIEngineElement::GetUIScale());
    // A measure taken outside a pass still applies the box scale to the subtree, then restores
    // 1.0.
    EXPECT_EQ(12, box->GetMinimumHeight(50));
    EXPECT_FLOAT_EQ(1.0f, TPDAUIEngineElement::GetUIScale());

    // While compiling skins the box scale is not applied.
    engine_.skinCompiling = 1;
    box->SetBounds(0, 0, 50, 50);
    // With skinCompiling set, the probe sees the unscaled 10.
    EXPECT_EQ(10, probe->height);
    engine_.skinCompiling = 0;

    // Above a UI scale of 1.5 a loaded box drops its scale.
    engine_.skinSettings.uiScale = 2.0f;
    auto large = LoadBox(&engine_, R"(<box boxScale="1.2"/>)");
    // At a UI scale of 2.0 the loaded boxScale is expected to be exactly 0.
    EXPECT_EQ(0.0f, large->boxScale);
    // Restored so that boxes loaded later in this fixture keep the default scale.
    engine_.skinSettings.uiScale = 1.0f;
}

// ---- degenerate skins ----

TEST_F(BoxLayoutTest, DegenerateSkinsLayOutSafely)
{
    const char* layouts[] = {"Vertical", "VerticalInverted", "Horizontal", "HorizontalInverted",
                             "HorizontalAutoLeftToRight", "Flow", "Absolute", "Stack", "StackInverted",
                             "VerticalScroll", "Table", "CardVertical", "CardHorizontal", "Auto",
                             "HorizontalSpaced", "VerticalSpaced", "HorizontalInvertedSpaced"};
    // Each extra string holds zero, negative or near-int-limit values for columns, rows, skips,
    // paddings, spans and the card index, which push the size arithmetic toward zero, negative
    // results or int overflow.
    const char* extras[] = {
        "",
        R"(layoutColumns="0" layoutRows="0")",
        R"(layoutColumns="-3" layoutRows="-2" layoutTableSkipCells="7")",
        R"(layoutColumns="0" layoutTableOnCellOverflowYResizeCell="true" layoutTableSkipCells="3")",
        R"(padding="-40" border="Solid 9 #000000")",
        R"(paddingBottom="500" overflowY="FlexLastChild" underflowY="FlexFirstChild")",
        R"(paddingInner="2000000000" pack="End" align="Center")",
        R"(layoutCardIndex="-5" pack="Center" align="End")",
    };
    const char* childSets[] = {
        "",
        R"(<box/>)",
        R"(<box flex="1"/><box flex="-1" minimumHeight="5"/>)",
        R"(<box flex="2000000000" minimumWidth="2000000000"/><box flex="2000000000" minimumHeight="2000000000"/>)",
        R"(<box colspan="2000000000" rowspan="2000000000"/><box colspan="-7" rowspan="0"/><box margin="-3000"/>)",
        R"(<box visible="false"/><box align="AutoInvert" margin="200%"/>)",
    };
    // Sizes include zero, negative values, INT_MAX and INT_MIN, so every layout is also run with
    // no room and with extreme bounds.
    const int sizes[][2] = {{100, 80}, {0, 0}, {-5, -5}, {1, 1}, {INT_MAX, INT_MAX}, {3, INT_MIN}};
    for (const char* layout : layouts)
        for (const char* extra : extras)
            for (const char* kids : childSets) {
                // Every combination is tried: 17 layouts × 8 extras × 6 child sets, for 816 boxes,
                // each laid out at 6 sizes. The scroll bar is kept here, so VerticalScroll runs
                // with it.
                std::string xml = std::string("<box layout=\"") + layout + "\" " + extra + ">" + kids + "</box>";
                SCOPED_TRACE(xml);
                auto box = LoadBox(&engine_, xml);
                for (const auto& size : sizes) {
                    // Minimum sizes are asked after each layout, with the width for the height and
                    // the height for the width.
                    box->SetBounds(0, 0, size[0], size[1]);
                    (void)box->GetMinimumHeight(size[0]);
                    (void)box->GetMinimumWidth(size[1]);
                }
                // Layout sizes stay sizes.
                for (int i = 0; i < box->children.Count(); ++i) {
                    // Only the children's sizes are checked; their positions may take any value.
                    EXPECT_GE(box->children[i]->width, 0);
                    EXPECT_GE(box->children[i]->height, 0);
                }
            }
}

TEST_F(BoxLayoutTest, NoChildren)
{
    // Every layout value below LayoutCount, with no children and a padding, must keep the box
    // exactly at its given bounds.
    for (int layout = 0; layout < TPDAUIEngineElementBox::LayoutCount; ++layout) {
        // Constructed directly rather than loaded, so this also covers a box that has never been
        // given an engine.
        TPDAUIEngineElementBox box;
        box.layout = layout;
        box.SetAttribute("padding", "3");
        box.SetBounds(1, 2, 30, 40);
        EXPECT_EQ((Rect{1, 2, 30, 40}), RectOf(&box)) << layout;
        EXPECT_EQ(0, box.children.Count());
    }
}

} // namespace
