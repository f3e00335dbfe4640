// Absurd sizes, margins and paddings from a skin: the page's layout, every
// box layout mode and the element's geometry saturate instead of overflowing
// (the sanitizer build turns any overflow here into a failure).
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "enginelib/base/TFicheroITV.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"
#include "uiengine/core/TPDAUIEngineXml.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

// The layout modes the second test puts a box in, named as the layout attribute spells them; each
// of the 17 is paired with every extreme and every alignment.
const char* const kModes[] = {
    "Vertical",   "VerticalInverted", "Horizontal",       "HorizontalInverted",
    "HorizontalAutoLeftToRight",      "Flow",             "Absolute",
    "Stack",      "StackInverted",    "VerticalScroll",   "Table",
    "CardVertical", "CardHorizontal", "Auto",             "HorizontalSpaced",
    "VerticalSpaced", "HorizontalInvertedSpaced",
};

// If parsing fails, the ASSERT returns from this helper only, so OnLoad is skipped but the calling
// test keeps running with an empty page.
void LoadXml(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, const std::string& xml)
{
    TPDAUIEngineXml root;
    // Parse takes a writable char pointer, so it is given a copy and not the caller's const
    // string.
    std::string buffer = xml;
    ASSERT_TRUE(root.Parse(&buffer[0])) << xml;
    // The parsed root is the only source here; the null last argument means there is no compiled
    // file, unlike the reload below, where the root is null and the file is passed.
    page->OnLoad(engine, nullptr, nullptr, &root, nullptr);
}

// Left, top, width and height compared together, so one EXPECT_EQ checks a whole rectangle; the
// operator<< below lets gtest print all four when they differ.
struct Rect {
    int l, t, w, h;
    bool operator==(const Rect& o) const { return l == o.l && t == o.t && w == o.w && h == o.h; }
};

std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.l << ", " << r.t << ", " << r.w << ", " << r.h << ")";
}

// Reads the element's position and size fields directly, with no layout call of its own.
Rect RectOf(const TPDAUIEngineElement* e) { return {e->left, e->top, e->width, e->height}; }

// The smallest concrete element, with a Paint that draws nothing, so that hit tests and rectangles
// can be checked on a plain element beside a box.
class Leaf : public TPDAUIEngineElement {
public:
    void Paint(IDC*, int, int) override {}
};

} // namespace

// A negative maximum is no maximum; margins add and subtract saturated. The
// compiled page keeps maximums whole and margins as signed bytes.
TEST(LayoutLimits, PageMaximumsAndMarginsSaturate)
{
    // Worked example for the first case: margin 13 on the 800x480 screen leaves 800 - 26 = 774 by
    // 480 - 26 = 454, and the negative maximumHeight limits nothing. In the compiled column,
    // margins clamped to a signed byte give 800 - 2*127 = 546 in the third case.
    struct Case {
        const char* xml;
        Rect page, box;                  // laid out from XML
        Rect compiledPage, compiledBox;  // laid out from the compiled page
    } cases[] = {
        {R"(<page id="p" maximumHeight="-2147483648" margin="13"><box id="b"/></page>)",
         {13, 13, 774, 454}, {0, 0, 774, 0}, {13, 13, 774, 454}, {0, 0, 774, 0}},
        {R"(<page id="p" maximumWidth="-2147483648" maximumHeight="1000" margin="-2147483648"><box id="b"/></page>)",
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, INT_MAX, 0},
         {-128, -388, 1056, 1256}, {0, 0, 1056, 0}},
        {R"(<page id="p" maximumWidth="2147483647" maximumHeight="2147483647" margin="2147483647"><box id="b"/></page>)",
         {INT_MAX, INT_MAX, 0, 0}, {0, 0, 0, 0}, {127, 127, 546, 226}, {0, 0, 546, 0}},
        {R"(<page id="p" maximumWidth="300" marginLeft="2147483647" marginRight="-2147483648"><box id="b"/></page>)",
         {INT_MAX, 0, 301, 480}, {0, 0, 301, 0}, {377, 0, 301, 480}, {0, 0, 301, 0}},
    };
    // Each case lays the page out from XML, writes it compiled, then loads the written file into a
    // fresh page and lays it out again, so both columns of expectations come from the same XML.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        TestEngine engine(800, 480);
        testpaths::TempDir dir;
        const std::string compiled = dir / "page.cpage";
        {
            // Scoped so the XML-loaded page is destroyed before the compiled file is opened and
            // read back.
            TPDAUIEngineElementPage page(&engine);
            LoadXml(&engine, &page, c.xml);
            page.Layout();
            EXPECT_EQ(c.page, RectOf(&page));
            ASSERT_EQ(1, page.children.Count());
            EXPECT_EQ(c.box, RectOf(page.children[0]));
            // Extreme margins and maximums must not turn the page into a full-screen page.
            EXPECT_EQ(0, (int)page.fullScreen);
            ASSERT_TRUE(page.WriteCompiled(compiled.c_str()));
        }
        TFicheroITV file;
        ASSERT_TRUE(file.Abre(compiled.c_str(), ITV_MODO_LECTURA));
        TPDAUIEngineElementPage page(&engine);
        // Root null, file given: the compiled record is the page's only source.
        page.OnLoad(&engine, nullptr, nullptr, nullptr, &file);
        // No error after OnLoad means the whole record was read without running short.
        ASSERT_FALSE(file.Error());
        page.Layout();
        EXPECT_EQ(c.compiledPage, RectOf(&page));
        ASSERT_EQ(1, page.children.Count());
        EXPECT_EQ(c.compiledBox, RectOf(page.children[0]));
    }
}

// Every layout mode with extreme margins, paddings, borders, sizes, limits,
// flex and spans, placed in extreme and ordinary rectangles.
TEST(LayoutLimits, ExtremeValuesInEveryLayoutMode)
{
    // The int limits written as text, since every value reaches the element through an XML
    // attribute.
    const char* const kMax = "2147483647";
    const char* const kMin = "-2147483648";
    // One named set of attributes for the outer box, and another repeated on every child and
    // grandchild.
    struct Extreme {
        const char* name;
        std::string box, child;  // attributes of the box and of each child
    } extremes[] = {
        {"huge margins and paddings",
         std::string("padding=\"") + kMax + "\" border=\"Solid " + kMax + " #000000\"",
         std::string("margin=\"") + kMax + "\""},
        {"negative margins and paddings",
         std::string("padding=\"") + kMin + "\" border=\"Solid " + kMin + " #000000\"",
         std::string("margin=\"") + kMin + "\""},
        {"mixed signs",
         std::string("paddingLeft=\"") + kMax + "\" paddingRight=\"" + kMin + "\" paddingInner=\"" + kMax +
             "\" paddingTop=\"" + kMin + "\"",
         std::string("marginLeft=\"") + kMin + "\" marginRight=\"" + kMax + "\" marginTop=\"" + kMax +
             "\" marginBottom=\"" + kMin + "\""},
        {"huge sizes and limits",
         std::string("minimumWidth=\"") + kMax + "\" minimumHeight=\"" + kMax + "\"",
         std::string("minimumWidth=\"") + kMax + "\" minimumHeight=\"" + kMax + "\" left=\"" + kMax +
             "\" top=\"" + kMax + "\" width=\"" + kMax + "\" height=\"" + kMax + "\""},
        {"negative sizes and limits",
         std::string("maximumWidth=\"") + kMin + "\" maximumHeight=\"" + kMin + "\"",
         std::string("minimumWidth=\"") + kMin + "\" minimumHeight=\"" + kMin + "\" maximumWidth=\"" + kMin +
             "\" maximumHeight=\"" + kMin + "\" left=\"" + kMin + "\" top=\"" + kMin + "\""},
        // A maximum just below zero, and the lowest, under a minimum: no maximum at all.
        {"negative maximums under minimums",
         std::string("minimumWidth=\"30\" minimumHeight=\"40\" maximumWidth=\"-1\" maximumHeight=\"") + kMin + "\"",
         std::string("minimumHeight=\"5\"")},
        {"huge flex and spans",
         std::string("layoutColumns=\"") + kMax + "\" layoutRows=\"" + kMax + "\" layoutTableSkipCells=\"" +
             kMax + "\" layoutCardIndex=\"" + kMax + "\" layoutTableOnCellOverflowYResizeCell=\"true\" "
             "underflowY=\"FlexLastChild\" overflowY=\"FlexFirstChild\"",
         std::string("flex=\"") + kMax + "\" colspan=\"" + kMax + "\" rowspan=\"" + kMax + "\" minimumHeight=\"5\""},
        {"negative flex and spans",
         std::string("layoutColumns=\"") + kMin + "\" layoutRows=\"" + kMin + "\" layoutTableSkipCells=\"" +
             kMin + "\" layoutCardIndex=\"" + kMin + "\"",
         std::string("flex=\"") + kMin + "\" colspan=\"" + kMin + "\" rowspan=\"" + kMin + "\" minimumHeight=\"5\""},
    };
    // The screen, a rectangle at the top of the range, an empty one at the bottom, and a very wide
    // but short one at a small negative origin.
    const Rect rects[] = {{0, 0, 800, 480}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, 0, 0},
                          {-5, -5, INT_MAX, 7}};
    // Each value is used for both align and pack at once.
    const char* const aligns[] = {"Start", "Center", "End", "Stretch", "Auto"};

    // One engine serves every page: 17 modes × 8 extremes × 5 alignments gives 680 pages, each
    // placed in all 4 rectangles.
    TestEngine engine(800, 480);
    for (const char* mode : kModes) {
        for (const Extreme& x : extremes) {
            for (const char* align : aligns) {
                SCOPED_TRACE(testing::Message() << mode << ", " << x.name << ", align " << align);
                std::string xml = std::string("<page layout=\"Absolute\"><box layout=\"") + mode + "\" align=\"" +
                                  align + "\" pack=\"" + align + "\" " + x.box + ">";
                // Three children, each holding two grandchildren, so every mode lays out nested
                // boxes that carry the same extreme attributes.
                for (int i = 0; i < 3; ++i)
                    xml += "<box " + x.child + "><box " + x.child + "/><box " + x.child + "/></box>";
                xml += "</box></page>";
                TPDAUIEngineElementPage page(&engine);
                LoadXml(&engine, &page, xml);
                auto* box = dynamic_cast<TPDAUIEngineElementBox*>(page.children[0]);
                ASSERT_NE(nullptr, box);
                for (const Rect& r : rects) {
                    // The same box is placed in each rectangle in turn, and each minimum is asked
                    // for with the other dimension of that rectangle.
                    box->SetBounds(r.l, r.t, r.w, r.h);
                    const int minH = box->GetMinimumHeight(r.w);
                    const int minW = box->GetMinimumWidth(r.h);
                    // A negative maximum limits nothing.
                    if (box->minimumHeight > 0 && box->maximumHeight < 0) {
                        // Only checked when the maximum is negative, because then the minimum must
                        // come through unclipped.
                        EXPECT_GE(minH, box->minimumHeight);
                    }
                    if (box->minimumWidth > 0 && box->maximumWidth < 0) {
                        EXPECT_GE(minW, box->minimumWidth);
                    }
                    for (int i = 0; i < box->children.Count(); ++i) {
                        TPDAUIEngineElement* c = box->children[i];
                        // No layout mode may leave a child with a negative size, whatever the
                        // margins, spans or flex.
                        EXPECT_GE(c->width, 0);
                        EXPECT_GE(c->height, 0);
                        // Geometry and hit tests at the extremes.
                        const TRectIG screen = c->GetScreenRect();
                        // The screen rectangle must not come out inverted, even where left plus
                        // width would overflow.
                        EXPECT_LE(screen.left, screen.right);
                        EXPECT_LE(screen.top, screen.bottom);
                        // The results are ignored; these calls are here so the sanitizer can catch
                        // overflow at the corners of the range.
                        box->HitTest(INT_MAX, INT_MAX);
                        box->HitTest(INT_MIN, INT_MIN);
                        c->HitTest(c->left, c->top);
                    }
                }
            }
        }
    }
}

// An element at the far end of the coordinate range is still hit where it is,
// and its screen rectangle ends at the end of the range.
TEST(LayoutLimits, ElementGeometryAtTheEndOfTheRange)
{
    // The element's bounds, a point to test, whether that point hits, and the expected screen
    // rectangle as left, top, right and bottom.
    struct Case {
        int left, top, width, height;
        int x, y;
        bool hit;
        TRectIG screen;
    } cases[] = {
        {INT_MAX - 5, 0, 100, 10, INT_MAX - 1, 5, true, {INT_MAX - 5, 0, INT_MAX, 10}},
        {0, INT_MAX - 5, 10, 100, 5, INT_MAX - 1, true, {0, INT_MAX - 5, 10, INT_MAX}},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX - 1, INT_MAX - 1, false, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, -2, -2, true, {INT_MIN, INT_MIN, -1, -1}},
    };
    // Worked example: INT_MAX - 5 plus width 100 saturates the right edge to INT_MAX, while
    // INT_MIN plus INT_MAX ends at -1. In the third case the right edge equals the left, so the
    // rectangle is empty and INT_MAX - 1 misses.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.top << ", " << c.width << ", " << c.height);
        Leaf leaf;
        TPDAUIEngineElementBox box;
        box.backgrounds.Edit(0).kind = 1;
        // The identical checks run on the plain element and on the box.
        for (TPDAUIEngineElement* e : {(TPDAUIEngineElement*)&leaf, (TPDAUIEngineElement*)&box}) {
            e->SetBounds(c.left, c.top, c.width, c.height);
            // A hit means HitTest returns the element itself.
            EXPECT_EQ(c.hit, e->HitTest(c.x, c.y) == e);
            EXPECT_TRUE(c.screen == e->GetScreenRect());
            // With no parent, the visible rectangle is expected to equal the screen rectangle.
            EXPECT_TRUE(c.screen == e->GetVisibleRect());
        }
    }
}
