// Progress bars in their directions, the timer's wrap, canvases by state and the
// separator's image.
#include "label_button_fixture.h"

#include "uiengine/controls/RegisterChecks.h"
#include "uiengine/controls/TPDAUIEngineElementCanvas.h"
#include "uiengine/controls/TPDAUIEngineElementProgressBar.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"

namespace controls {
namespace {
using Bar = TPDAUIEngineElementProgressBar;

// Registers the check elements with the element factory on construction. It adds a helper that
// measures how much of a painted bar is filled.
class BarsTest : public ControlTest {
protected:
    BarsTest() { RegisterCheckElements(&TPDAUIEngineElementFactory::RegisterTag); }
    // The filled columns (or rows) of light blue within the bar's rectangle.
    int Filled(Bar* bar, bool vertical)
    {
        // Takes the engine frame after painting. Pixels are compared by their whole colour value,
        // so a shade that is only close to light blue is not counted.
        const TDibIG& back = engine.Frame();
        const TRectIG r = bar->GetScreenRect();
        int n = 0;
        // Vertical bars are sampled down their middle column and horizontal bars along their
        // middle row, one pixel per step. The result is therefore a count of filled rows or
        // columns.
        if (vertical) {
            for (int y = r.top; y < r.bottom; ++y)
                n += back.GetPixel(r.left + r.Width() / 2, y).color == TColorIG(TColoresIG::F_LtBlue).color;
        } else {
            for (int x = r.left; x < r.right; ++x)
                n += back.GetPixel(x, r.top + r.Height() / 2).color == TColorIG(TColoresIG::F_LtBlue).color;
        }
        return n;
    }
};

// Each case builds a fresh bar, 200 x 20 horizontal or 40 x 100 vertical, paints it, and checks
// the filled pixels and the value left in the bar. With the 0 to 100 range the cases imply, value
// 50 on 200 columns fills 100, and 25 right-to-left fills 50. Value 150 fills all 200 and is
// stored back as 100, while -5 fills none.
TEST_F(BarsTest, FillByDirectionValueAndIncrement)
{
    // On the 100-row vertical bar, an increment of 5 brings 33 down to 30 filled rows while the
    // value stays 33. An increment of 0 fills exactly 33.
    const struct {
        const char* attributes;
        bool vertical;
        int filled, valueAfter;
    } cases[] = {
        {"direction=\"LeftToRight\" value=\"50\"", false, 100, 50},
        {"direction=\"RightToLeft\" value=\"25\"", false, 50, 25},
        {"direction=\"LeftToRight\" value=\"150\"", false, 200, 100},  // clamped and stored back
        {"direction=\"LeftToRight\" value=\"-5\"", false, 0, 0},
        {"direction=\"BottomToTop\" value=\"33\" increment=\"5\"", true, 30, 33},
        {"direction=\"BottomToTop\" value=\"33\" increment=\"0\"", true, 33, 33},
        {"direction=\"LeftToRight\" value=\"50\" maximumValue=\"0\"", false, 0, 0},  // no division by zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Clearing the page first keeps only one bar per case, so the id p and the scanned area
        // never meet an earlier bar.
        page.RemoveAllChildren();
        Bar* bar = Add<Bar>(std::string("<progressbar id=\"p\" left=\"10\" top=\"10\" ") +
                            (c.vertical ? "width=\"40\" height=\"100\" " : "width=\"200\" height=\"20\" ") +
                            c.attributes + "/>");
        // Layout gives the bar its screen rectangle before the frame is painted and scanned.
        Layout();
        engine.Frame();  // paints
        EXPECT_EQ(c.filled, Filled(bar, c.vertical));
        EXPECT_EQ(c.valueAfter, bar->value);
    }
}

// In ImageCards mode, an imageCardsCount of 0 is painted without dividing by it, and 101 is
// accepted. An unknown direction string leaves the stored direction unchanged.
TEST_F(BarsTest, ImageCardsAndTheTimer)
{
    Bar* bar = Add<Bar>("<progressbar id=\"p\" direction=\"ImageCards\" imageCardsCount=\"0\" value=\"10\"/>");
    Layout();
    engine.Frame();  // a count that divides by zero draws nothing, safely
    bar->SetAttribute("imageCardsCount", "101");
    engine.Frame();
    EXPECT_STREQ("ImageCards", bar->GetAttribute("direction").c_str());
    bar->SetAttribute("direction", "Sideways");  // unknown: unchanged
    EXPECT_STREQ("ImageCards", bar->GetAttribute("direction").c_str());
    // The timer takes the value from 95 to 100, and on the next tick wraps it to 0 instead of
    // going past the maximum.
    bar->value = 95;
    bar->OnTimer(50, 0);
    EXPECT_EQ(100, bar->value);
    bar->OnTimer(50, 0);
    EXPECT_EQ(0, bar->value);
}

// Canvas backgrounds follow the state. Normal is red, and pressed is blue even while the canvas is
// focused. Disabled is green even while it is still pressed and focused.
TEST_F(BarsTest, CanvasStatesAndSeparatorImage)
{
    auto* canvas = Add<TPDAUIEngineElementCanvas>(
        "<canvas id=\"c\" left=\"0\" top=\"0\" width=\"40\" height=\"40\" background=\"#FF0000\" "
        "backgroundDisabled=\"#00FF00\" backgroundPressed=\"#0000FF\" backgroundFocus=\"#FFFF00\"/>");
    Layout();
    // Masking with 0xFFFFFF keeps only the low 24 bits, so whatever the top byte holds does not
    // affect the comparison with TColorIG values.
    auto colourAt = [&](int x, int y) { return engine.Frame().GetPixel(x, y).color & 0xFFFFFF; };
    EXPECT_EQ(TColorIG(255, 0, 0).color, colourAt(20, 20));
    canvas->pressed = 1;
    page.SetFocus(canvas, true);
    // Invalidate makes the next Frame repaint the canvas in its new state.
    canvas->Invalidate();
    EXPECT_EQ(TColorIG(0, 0, 255).color, colourAt(20, 20));  // pressed wins over focused
    canvas->enabled = 0;
    canvas->Invalidate();
    EXPECT_EQ(TColorIG(0, 255, 0).color, colourAt(20, 20));

    // Even with a red background attribute, the separator's normal background stays the image
    // commonSeparatorBackground. It also asks for at least 2 pixels in each direction.
    auto* separator = Add<TPDAUIEngineElementSeparator>("<separator id=\"s\" background=\"#FF0000\"/>");
    EXPECT_EQ(TPDAUIEngineStyleBackground::KindImage, separator->backgrounds[TPDAUIEngineElement::StateNormal].kind);
    EXPECT_STREQ("commonSeparatorBackground",
                 separator->backgrounds[TPDAUIEngineElement::StateNormal].imageName.c_str());
    EXPECT_GE(separator->GetMinimumHeight(100), 2);
    EXPECT_GE(separator->GetMinimumWidth(100), 2);
}

} // namespace
} // namespace controls

#include "uiengine/controls/TPDAUIEngineElementTrackBar.h"

namespace controls {
namespace {
using Track = TPDAUIEngineElementTrackBar;

// Adds a 200 x 30 trackbar with a 20 x 20 red thumb. The fixture keeps the thumb bitmap, so the
// raw pointer stored in the trackbar stays valid for the rest of the test.
class TrackBarTest : public BarsTest {
protected:
    Track* Make(const std::string& attributes = "")
    {
        Track* t = Add<Track>("<trackbar id=\"t\" left=\"0\" top=\"0\" width=\"200\" height=\"30\" onCommand=\"moved\" " +
                              attributes + "/>");
        thumb = SolidImage(20, 20, TColorIG(200, 0, 0));
        t->image = thumb.get();
        Layout();
        return t;
    }
    // Counts the commands raised through the page so far, without clearing them.
    size_t Raised() const { return page.raised.size(); }
    std::unique_ptr<TDibIG> thumb;
};

TEST_F(TrackBarTest, ATapRaisesOnceAndASmallMoveChangesNothing)
{
    Track* t = Make("value=\"40\"");
    t->OnMouseDown(100, 10, 0, 0, 0);
    unsigned char handled = 0;
    // A press at 100 followed by a move of 20 pixels stays below the drag threshold. The value is
    // unchanged and nothing is raised until the release, which raises exactly once.
    t->OnMouseMove(120, 10, 1, &handled, 0, 0);  // 20 px: not a drag yet
    EXPECT_EQ(40, t->value);
    EXPECT_EQ(0u, Raised());
    t->OnMouseUp(120, 10, 0, &handled);
    EXPECT_EQ(40, t->value);
    EXPECT_EQ(1u, Raised());
    // 31 px starts the drag; the value follows the pointer over the track (180 px).
    t->OnMouseDown(100, 10, 0, 0, 0);
    // A move of 31 pixels starts the drag, with dragState at -2. The value follows the pointer
    // over the 180-pixel track: 131 * 100 / 180 = 72.
    t->OnMouseMove(131, 10, 1, &handled, 0, 0);
    EXPECT_EQ(-2, t->dragState);
    EXPECT_EQ(131 * 100 / 180, t->value);
    // At x 90 the value is 90 * 100 / 180 = 50, even though the pointer is now 30 rows below the
    // press.
    t->OnMouseMove(90, 40, 1, &handled, 0, 0);  // dragging: leaving the bar vertically no longer cancels
    EXPECT_EQ(50, t->value);
    t->OnMouseMove(500, 10, 1, &handled, 0, 0);
    EXPECT_EQ(100, t->value);  // clamped
    // Four commands in all: one from the tap's release and one from each of the three drag moves.
    EXPECT_EQ(4u, Raised());
}

TEST_F(TrackBarTest, LeavingTheBarBeforeTheDragCancelsIt)
{
    Track* t = Make("value=\"40\"");
    unsigned char handled = 0;
    t->OnMouseDown(100, 10, 0, 0, 0);
    // Going 16 pixels above the press before any drag sets dragState to -1, and later moves are
    // ignored. The release at row 12, 2 pixels from the press row, still raises.
    t->OnMouseMove(100, -6, 1, &handled, 0, 0);
    EXPECT_EQ(-1, t->dragState);
    t->OnMouseMove(180, 10, 1, &handled, 0, 0);  // cancelled: no more changes
    EXPECT_EQ(40, t->value);
    t->OnMouseUp(180, 12, 0, &handled);
    EXPECT_EQ(1u, Raised());  // still raised: close to the press vertically
}

TEST_F(TrackBarTest, KeysStepWithinTheRangeAndDisabledBarsOnlyRaise)
{
    Track* t = Make("value=\"5\" smallStep=\"10\"");
    unsigned char handled = 0, consumed = 0;
    // Key 37 steps down and key 39 steps up by smallStep 10, kept within 0 to 100. So 5 goes to 0,
    // stays at 0, then rises to 10. Each key raises a command even when the value does not move.
    t->OnKeyDown(37, &handled, &consumed);
    EXPECT_EQ(0, t->value);
    t->OnKeyDown(37, &handled, &consumed);  // at the minimum: stays, still raises
    EXPECT_EQ(0, t->value);
    t->OnKeyDown(39, &handled, &consumed);
    EXPECT_EQ(10, t->value);
    EXPECT_EQ(3u, Raised());
    // While disabled, neither the key nor the drag changes the value. Between them, the disabled
    // key and the tap raise exactly one more command, making four.
    t->enabled = 0;
    t->OnKeyDown(39, &handled, &consumed);
    EXPECT_EQ(10, t->value);
    t->OnMouseDown(100, 10, 0, 0, 0);
    t->OnMouseMove(190, 10, 1, &handled, 0, 0);  // no drag
    EXPECT_EQ(10, t->value);
    t->OnMouseUp(190, 10, 0, &handled);
    EXPECT_EQ(4u, Raised());
}

TEST_F(TrackBarTest, AnEmptyRangeNeitherDividesByZeroNorLeavesTheMinimum)
{
    // Minimum and maximum are both 7. Painting clamps the value 3 up to 7, a drag over the empty
    // range does not divide by it, and lowering the maximum to 3 below the minimum still leaves 7.
    Track* t = Make("minimumValue=\"7\" maximumValue=\"7\" value=\"3\" showValueAsText=\"true\"");
    engine.Frame();  // paints: the value is clamped to the range
    EXPECT_EQ(7, t->value);
    unsigned char handled = 0;
    t->OnMouseDown(10, 10, 0, 0, 0);
    t->OnMouseMove(150, 10, 1, &handled, 0, 0);
    EXPECT_EQ(7, t->value);
    t->SetAttribute("maximumValue", "3");  // an inverted range keeps the minimum too
    engine.Frame();
    EXPECT_EQ(7, t->value);
}

// A horizontal thumb sits at the top of the content, and is centred only on a
// bar less tall than itself.
TEST_F(TrackBarTest, TheThumbIsCentredOnlyOnABarLessTallThanItself)
{
    struct Case {
        int height;
        int top, bottom;  // the thumb's rows
    };
    // A thumb 20 high on bars 30 and 20 high starts at the bar's top, 40. On a bar 16 high it is
    // centred: 40 + (16 - 20) / 2 = 38, so it spans rows 38 to 58.
    const Case cases[] = {{30, 40, 60}, {20, 40, 60}, {16, 38, 58}};
    thumb = SolidImage(20, 20, TColorIG(200, 0, 0));
    // Each bar sits 210 pixels to the right of the previous one, so the three never overlap. Each
    // bar is scanned at its own column, left + 10.
    int left = 0;
    for (const Case& c : cases) {
        auto* t = Add<Track>("<trackbar id=\"t\" left=\"" + std::to_string(left) +
                             "\" top=\"40\" width=\"200\" height=\"" + std::to_string(c.height) +
                             "\" value=\"0\"/>");
        t->image = thumb.get();
        left += 210;
    }
    Layout();
    const TDibIG& back = engine.Frame();
    left = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        int top = -1, bottom = -1;
        // Scans rows 0 to 99 for the thumb's red. bottom is one past the last red row, matching
        // the exclusive bottom used in the cases.
        for (int y = 0; y < 100; ++y)
            if (Near(TColorIG(200, 0, 0), back.GetPixel(left + 10, y))) {
                if (top < 0)
                    top = y;
                bottom = y + 1;
            }
        EXPECT_EQ(c.top, top);
        EXPECT_EQ(c.bottom, bottom);
        left += 210;
    }
}

} // namespace
} // namespace controls
