// Image boxes: placement of the picture, sizes, strips that never read past
// their bitmap, the animated box on the virtual clock, the zoomable viewer's
// zoom and pan, compiled records, and the fixture skin's image page.
#include "label_button_fixture.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "support/GoldenImage.h"
#include "uiengine/controls/RegisterImageBoxes.h"
#include "uiengine/controls/TPDAUIEngineElementImageAnimatedBox.h"
#include "uiengine/controls/TPDAUIEngineElementImageBox.h"
#include "uiengine/controls/TPDAUIEngineElementImageList.h"
#include "uiengine/controls/TPDAUIEngineElementImageZoomeableBox.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"

namespace controls {
namespace {
using ImageBox = TPDAUIEngineElementImageBox;
using Animated = TPDAUIEngineElementImageAnimatedBox;
using ImageList = TPDAUIEngineElementImageList;
using Zoomable = TPDAUIEngineElementImageZoomeableBox;

// These are the frame colours the tests paint. Scans match them within 8 per channel through Close
// rather than exactly.
const TColorIG kRed(248, 0, 0), kGreen(0, 252, 0), kBlue(0, 0, 248);

// A strip of square frames of side `side`, one colour each.
std::unique_ptr<TDibIG> Strip(int side, const std::vector<TColorIG>& colours)
{
    // The strip is side times the number of colours wide and side high, in a 16-bit bitmap. Pixel
    // x takes colour x / side, so with side 32 and three colours the strip is 96 x 32 and column
    // 40 is green.
    std::unique_ptr<TDibIG> image(new TDibIG());
    EXPECT_TRUE(image->Crea(side * (int)colours.size(), side, 16));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side * (int)colours.size(); ++x)
            image->SetPixel(x, y, colours[x / side]);
    return image;
}

// Near without its message, for scans.
bool Close(TColorIG a, TColorIG b)
{
    // Each channel may differ by up to 8, so kRed (248, 0, 0) also matches (255, 0, 0) or (240, 8,
    // 0).
    return std::abs(a.R() - b.R()) <= 8 && std::abs(a.G() - b.G()) <= 8 && std::abs(a.B() - b.B()) <= 8;
}

class ImageBoxesTest : public ControlTest {
protected:
    // Registers the image box tags with the element factory before each test builds its boxes from
    // XML.
    ImageBoxesTest() { RegisterImageBoxElements(&TPDAUIEngineElementFactory::RegisterTag); }

    // The smallest rectangle holding every pixel of colour c inside `within`
    // (the corner where the tests place their boxes); empty when there is none.
    TRectIG Drawn(TColorIG c, const TRectIG& within = TRectIG(0, 0, 160, 160))
    {
        const TDibIG& frame = engine.Frame();
        // The box starts inverted at (INT_MAX, INT_MAX, INT_MIN, INT_MIN), so the first matching
        // pixel sets all four sides. Right and bottom end up one past the last match.
        TRectIG box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = within.top; y < within.bottom; ++y)
            for (int x = within.left; x < within.right; ++x)
                if (Close(c, frame.GetPixel(x, y))) {
                    box.left = std::min(box.left, x), box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
                }
        // If left is still INT_MAX, no pixel matched, so an empty rectangle is returned instead of
        // the inverted one.
        return box.left == INT_MAX ? TRectIG() : box;
    }
};

// Turns a rectangle into text, so a failed EXPECT_EQ prints all four coordinates.
std::string Text(const TRectIG& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// The box is 100 x 100 at (10, 10). With maintainAspect, 200 x 100 is scaled by 0.5 to 100 x 50 at
// the top. 50 x 200 is scaled by 0.5 to 25 x 100 and centred at x = 10 + (100 - 25) / 2 = 47.
// Without maintainAspect, the picture fills the content.
TEST_F(ImageBoxesTest, PlacementByAspectMaximizePackAndAlign)
{
    // Every box sits at (10, 10), 100 x 100, unless its attributes say otherwise.
    const struct {
        int w, h;
        // imageScale 0.05 is at most 0.1, so the UI scale applies instead; here it is 1, and 40 x
        // 20 stays 40 x 20. A scale of 1.5 gives 60 x 30.
        const char* attributes;
        // pack places the picture vertically and align places it horizontally. Center puts 40 x 20
        // at (10 + 30, 10 + 40), and End puts it at (110 - 40, 110 - 20). Padding and border width
        // both push Start inward: 4 + 3 = 7.
        TRectIG expected;
    } cases[] = {
        {200, 100, "maintainAspect=\"true\"", {10, 10, 110, 60}},  // at the top, across
        {200, 100, "", {10, 10, 110, 110}},                         // stretched to the content
        {50, 200, "maintainAspect=\"true\"", {47, 10, 72, 110}},    // narrower: centred
        {40, 20, "pack=\"Start\" align=\"Start\"", {10, 10, 50, 30}},
        {40, 20, "pack=\"Start\" align=\"Start\" imageScale=\"0.05\"", {10, 10, 50, 30}},  // the UI scale
        {40, 20, "pack=\"Start\" align=\"Start\" imageScale=\"1.5\"", {10, 10, 70, 40}},
        {40, 20, "pack=\"Center\" align=\"Center\"", {40, 50, 80, 70}},
        {40, 20, "pack=\"End\" align=\"End\"", {70, 90, 110, 110}},
        {40, 20, "pack=\"Start\" align=\"Start\" padding=\"10\"", {20, 20, 60, 40}},
        {40, 20, "pack=\"Start\" align=\"Start\" padding=\"4\" border=\"Solid 3 #000000\"", {17, 17, 57, 37}},
        {200, 100, "maximizeImageSize=\"true\" pack=\"Center\" align=\"Center\"", {10, 35, 110, 85}},
        {50, 100, "maximizeImageSize=\"true\" pack=\"Start\" align=\"End\"", {60, 10, 110, 110}},
        {50, 100, "maximizeImageSize=\"true\" align=\"Center\"", {35, 10, 85, 110}},
        {20, 10, "maximizeImageSize=\"true\" pack=\"End\" align=\"Start\"", {10, 60, 110, 110}},
    };
    // With maximizeImageSize, the picture is scaled to fit while keeping its aspect. 200 x 100
    // becomes 100 x 50 centred at y 35. 20 x 10 also becomes 100 x 50, placed at the bottom by
    // pack End.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Each case starts from an empty page, so Drawn sees only this case's red.
        page.RemoveAllChildren();
        std::unique_ptr<TDibIG> picture = SolidImage(c.w, c.h, kRed);
        ImageBox* box = Add<ImageBox>(std::string("<imagebox id=\"i\" left=\"10\" top=\"10\" width=\"100\" "
                                                  "height=\"100\" ") +
                                      c.attributes + "/>");
        box->image = picture.get();
        Layout();
        EXPECT_EQ(Text(c.expected), Text(Drawn(kRed)));
        // The box is removed while picture, which the box points to, still exists; picture is
        // destroyed at the end of the iteration.
        page.RemoveAllChildren();
    }
}

// With padding 5, each minimum adds 10 to the content. The 200 x 100 picture gives 110 high and
// 210 wide, and imageScale 1.5 gives 160 and 310. With maintainAspect, maximizeImageSize and 60
// available, the 50-pixel content holds the picture as 50 x 25, so 35 high. By the same fitting,
// the width comes out at 100 + 10 = 110. With 500 available, the picture is not enlarged beyond
// 110 and 210.
TEST_F(ImageBoxesTest, MinimumSizesFollowTheImageAndTheAvailableRoom)
{
    std::unique_ptr<TDibIG> picture = SolidImage(200, 100, kRed);
    const struct {
        const char* attributes;
        bool withImage;
        int available;  // width for the height and height for the width
        int height, width;
    } cases[] = {
        {"", false, 60, 10, 10},                                    // paddings only
        {"minimumHeight=\"30\" minimumWidth=\"40\"", false, 60, 30, 40},
        {"", true, 60, 110, 210},                                   // the image at scale 1
        {"imageScale=\"1.5\"", true, 60, 160, 310},
        {"maintainAspect=\"true\"", true, 60, 110, 210},            // no fitting without maximize
        {"maintainAspect=\"true\" maximizeImageSize=\"true\"", true, 60, 35, 110},  // fitted to 50 px
        {"maintainAspect=\"true\" maximizeImageSize=\"true\"", true, 500, 110, 210},
        {"maximumHeight=\"50\" maximumWidth=\"70\"", true, 60, 50, 70},
        {"avoidAutoCalculateMinimumSize=\"true\" minimumHeight=\"12\" minimumWidth=\"14\"", true, 60, 12, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        ImageBox* box = Add<ImageBox>(std::string("<imagebox id=\"i\" padding=\"5\" ") + c.attributes + "/>");
        box->image = c.withImage ? picture.get() : nullptr;
        // maximumHeight 50 and maximumWidth 70 cap the measured 110 and 210. With
        // avoidAutoCalculateMinimumSize, only the given minimums 12 and 14 remain.
        EXPECT_EQ(c.height, box->GetMinimumHeight(c.available));
        EXPECT_EQ(c.width, box->GetMinimumWidth(c.available));
        page.RemoveAllChildren();
    }
    // Strips measure their square frame, whatever room there is.
    std::unique_ptr<TDibIG> strip = Strip(32, {kRed, kGreen, kBlue});
    // A strip's frame is square, with the strip's height as its side. 32 at imageScale 2 is 64,
    // and padding 2 on each side makes 68 both ways.
    ImageList* list = Add<ImageList>("<imagelist id=\"l\" padding=\"2\" imageScale=\"2\"/>");
    list->image = strip.get();
    EXPECT_EQ(68, list->GetMinimumHeight(1));
    EXPECT_EQ(68, list->GetMinimumWidth(1));
    // The animated box measures the 32-pixel frame unscaled, giving 32 + 4 = 36; its maximumWidth
    // of 50 is not reached. With no image, only the 4 pixels of padding remain.
    Animated* spinner = Add<Animated>("<imageanimatedbox id=\"a\" padding=\"2\" maximumWidth=\"50\"/>");
    spinner->image = strip.get();
    EXPECT_EQ(36, spinner->GetMinimumHeight(1));
    EXPECT_EQ(36, spinner->GetMinimumWidth(1));
    spinner->image = nullptr;
    EXPECT_EQ(4, spinner->GetMinimumHeight(1));
    // A scale of 0.1 or less is the UI scale's.
    page.RemoveAllChildren();
    ImageBox* small = Add<ImageBox>("<imagebox id=\"s\" imageScale=\"0.05\"/>");
    ImageBox* large = Add<ImageBox>("<imagebox id=\"l\" imageScale=\"1.5\"/>");
    small->image = large->image = picture.get();
    // With uiScale 2, the 0.05 scale is replaced by the UI scale: 100 * 2 = 200. The explicit 1.5
    // gives 150 and ignores the UI scale.
    engine.skinSettings.uiScale = 2.0f;
    EXPECT_EQ(200, small->GetMinimumHeight(1000));
    EXPECT_EQ(150, large->GetMinimumHeight(1000));
    engine.skinSettings.uiScale = 1.0f;
}

TEST_F(ImageBoxesTest, ReleaseRaisesTheCommandWithoutSoundWhereverItEnds)
{
    std::unique_ptr<TDibIG> picture = SolidImage(20, 20, kRed);
    ImageBox* box = Add<ImageBox>("<imagebox id=\"i\" left=\"10\" top=\"10\" width=\"50\" height=\"50\" "
                                  "pack=\"Start\" align=\"Start\" onCommand=\"tapped\" onCommandSound=\"tap\" "
                                  "backgroundPressed=\"#0000F8\"/>");
    box->image = picture.get();
    Layout();
    // The press shows the pressed background at (50, 50), which is inside the 50 x 50 box but
    // outside the 20 x 20 picture at its start corner. The release at (400, 400), outside the box,
    // still raises the command, and no sound is played despite onCommandSound.
    box->OnMouseDown(5, 5, 0, 0, 0);
    EXPECT_EQ(1, box->pressed);
    EXPECT_TRUE(Near(kBlue, engine.Frame().GetPixel(50, 50)));  // the pressed background
    box->OnMouseUp(400, 400, 0, nullptr);                        // far outside
    EXPECT_EQ(0, box->pressed);
    ASSERT_EQ(1u, page.raised.size());
    EXPECT_EQ("tapped", page.raised[0].name);
    EXPECT_TRUE(engine.sounds.empty());
    // Disabled, or without a command, a release raises nothing.
    box->enabled = 0;
    box->OnMouseDown(5, 5, 0, 0, 0);
    box->OnMouseUp(5, 5, 0, nullptr);
    box->enabled = 1;
    box->onCommand = "";
    box->OnMouseDown(5, 5, 0, 0, 0);
    EXPECT_EQ(1, box->pressed);
    box->OnMouseUp(5, 5, 0, nullptr);
    EXPECT_EQ(0, box->pressed);
    EXPECT_EQ(1u, page.raised.size());
}

// The third 32-pixel frame is centred in 100 x 80: (100 - 32) / 2 = 34 and (80 - 32) / 2 = 24,
// giving (34, 24, 66, 56). No red appears from the strip's first frame beside it.
TEST_F(ImageBoxesTest, ImageListShowsTheChosenFrameCentredAndNothingOutsideTheStrip)
{
    std::unique_ptr<TDibIG> strip = Strip(32, {kRed, kGreen, kBlue});
    ImageList* list = Add<ImageList>("<imagelist id=\"l\" left=\"0\" top=\"0\" width=\"100\" height=\"80\" "
                                     "selectedIndex=\"2\"/>");
    list->image = strip.get();
    Layout();
    EXPECT_EQ(Text({34, 24, 66, 56}), Text(Drawn(kBlue)));
    EXPECT_TRUE(Drawn(kRed).IsEmpty());
    const int before = engine.invalidations;
    // SetSelectedIndex brings -4 up to 0 and asks for a repaint. Setting the index the list
    // already has asks for none.
    list->SetSelectedIndex(-4);
    EXPECT_EQ(0, list->selectedIndex);
    EXPECT_GT(engine.invalidations, before);
    EXPECT_EQ(Text({34, 24, 66, 56}), Text(Drawn(kRed)));
    const int after = engine.invalidations;
    list->SetSelectedIndex(0);  // the same: no repaint asked
    EXPECT_EQ(after, engine.invalidations);
    // Frames past the strip, from the attribute or the setter, draw nothing.
    for (const char* index : {"3", "-1", "2147483647"}) {
        SCOPED_TRACE(index);
        list->SetAttribute("selectedIndex", index);
        EXPECT_TRUE(Drawn(kRed).IsEmpty() && Drawn(kGreen).IsEmpty() && Drawn(kBlue).IsEmpty());
    }
    list->SetSelectedIndex(1);
    // At imageScale 0.5, the 16-pixel frame is centred at (100 - 16) / 2 = 42 and (80 - 16) / 2 =
    // 32.
    list->SetAttribute("imageScale", "0.5");
    EXPECT_EQ(Text({42, 32, 58, 48}), Text(Drawn(kGreen)));
    EXPECT_STREQ("1", list->GetAttribute("selectedIndex").c_str());
    EXPECT_STREQ("0.5", list->GetAttribute("imageScale").c_str());
}

// The interval attribute of 10 gives way to 1500. The timer starts only once the box is painted
// with an image.
TEST_F(ImageBoxesTest, AnimatedBoxStepsOneFramePerTickOnTheVirtualClock)
{
    std::unique_ptr<TDibIG> strip = Strip(20, {kRed, kGreen, kBlue});
    Animated* spinner = Add<Animated>("<imageanimatedbox id=\"a\" left=\"0\" top=\"0\" width=\"60\" height=\"40\" "
                                      "frames=\"3\" timerInterval=\"10\"/>");
    EXPECT_EQ(1500, spinner->timerInterval);  // whatever the skin said
    EXPECT_FALSE(spinner->timerRunning);      // no image painted yet
    engine.Frame();
    EXPECT_FALSE(spinner->timerRunning);
    spinner->image = strip.get();
    Layout();
    engine.Frame();
    ASSERT_TRUE(spinner->timerRunning);
    // The frame at the box's centre, and when each change came.
    const std::vector<TColorIG> colours = {kRed, kGreen, kBlue};
    std::vector<int> shown, changedAt;
    int last = -1;
    const int start = engine.Now();
    while (engine.Now() - start < 4 * 1600) {
        if (spinner->currentFrame != last) {
            last = spinner->currentFrame;
            shown.push_back(last);
            changedAt.push_back(engine.Now() - start);
            EXPECT_TRUE(Near(colours[last], engine.Frame().GetPixel(30, 20))) << "frame " << last;
        }
        engine.Advance(50);
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 1}), shown);
    for (size_t i = 1; i < changedAt.size(); ++i) {
        const int gap = changedAt[i] - changedAt[i - 1];
        EXPECT_GE(gap, 1500);
        EXPECT_LE(gap, 1550);
    }
}

// With frames 5 over a three-frame strip, ticks go 1, 2, 3, 4, 0, 1. Frames 3 and 4 paint none of
// the strip's colours.
TEST_F(ImageBoxesTest, AnimatedFramesNeverReadPastTheStrip)
{
    std::unique_ptr<TDibIG> strip = Strip(20, {kRed, kGreen, kBlue});
    Animated* spinner = Add<Animated>("<imageanimatedbox id=\"a\" left=\"0\" top=\"0\" width=\"60\" height=\"40\" "
                                      "frames=\"5\"/>");
    spinner->image = strip.get();
    Layout();
    // A count past the strip: frames 3 and 4 draw nothing, then it starts over.
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        spinner->OnTimer(1500, 0);
        seen.push_back(spinner->currentFrame);
        const bool inStrip = spinner->currentFrame < 3;
        EXPECT_EQ(inStrip, !Drawn(kRed).IsEmpty() || !Drawn(kGreen).IsEmpty() || !Drawn(kBlue).IsEmpty())
            << "frame " << spinner->currentFrame;
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 0, 1}), seen);
    // A count below 1 is one frame; a frame beyond a lowered count starts over.
    for (const char* frames : {"0", "-7"}) {
        spinner->SetAttribute("frames", frames);
        spinner->currentFrame = 0;
        spinner->OnTimer(1500, 0);
        EXPECT_EQ(0, spinner->currentFrame);
    }
    spinner->SetAttribute("frames", "2");
    spinner->currentFrame = 4;
    spinner->OnTimer(1500, 0);
    EXPECT_EQ(0, spinner->currentFrame);
    // An INT_MAX frame paints nothing from the strip, and the next tick returns to 0.
    spinner->currentFrame = INT_MAX;
    engine.Frame();  // a huge frame index draws nothing, safely
    spinner->OnTimer(1500, 0);
    EXPECT_EQ(0, spinner->currentFrame);
}

class ZoomableTest : public ImageBoxesTest {
protected:
    // Builds a 100 x 100 viewer at the origin. Its picture is held by the fixture until the next
    // Make, so the raw pointer in z->image stays valid while the test uses the element.
    Zoomable* Make(int w, int h, const std::string& attributes = "")
    {
        picture = SolidImage(w, h, kRed);
        Zoomable* z = Add<Zoomable>("<imagezoomeablebox id=\"z\" left=\"0\" top=\"0\" width=\"100\" height=\"100\" "
                                    "onCommand=\"viewChanged\" onCommandSound=\"zoom\" " +
                                    attributes + "/>");
        z->image = picture.get();
        Layout();
        return z;
    }
    std::unique_ptr<TDibIG> picture;
};

TEST_F(ZoomableTest, ZoomStepsStayWithinTheirLimits)
{
    Zoomable* z = Make(200, 100);
    enum Action { WheelUp, WheelDown, DoubleTap, In, Out };
    // The wheel steps by 0.3 from a zoom of 1 or more and by 0.1 below 1: 1.0 up is 1.3, 1.0 down
    // is 0.7, 0.95 up is 1.05 and 0.5 down is 0.4. A double tap zooms out the same way. ZoomIn
    // twice from 1.0 gives 1.1. Every result stays within 0.1 to 3.0, so 20 wheel steps end at 3.0
    // or 0.1.
    const struct {
        double from;
        Action action;
        int repeat;
        double to;
    } cases[] = {
        {0.95, WheelUp, 1, 1.05}, {1.0, WheelUp, 1, 1.3},   {1.0, WheelDown, 1, 0.7}, {0.5, WheelDown, 1, 0.4},
        {1.3, WheelDown, 1, 1.0}, {1.0, WheelUp, 20, 3.0},  {1.0, WheelDown, 20, 0.1}, {0.2, DoubleTap, 1, 0.1},
        {1.0, DoubleTap, 1, 0.7}, {2.98, In, 1, 3.0},        {1.0, In, 2, 1.1},         {0.12, Out, 1, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " action " + std::to_string(c.action));
        z->zoom = c.from;
        for (int i = 0; i < c.repeat; ++i) {
            switch (c.action) {
            case WheelUp: z->OnMouseWheel(50, 50, 120); break;
            case WheelDown: z->OnMouseWheel(50, 50, -120); break;
            case DoubleTap: z->OnMouseDoubleClick(50, 50, 0, 0); break;
            case In: z->ZoomIn(); break;
            case Out: z->ZoomOut(); break;
            }
            EXPECT_GE(z->zoom, 0.1);
            EXPECT_LE(z->zoom, 3.0);
        }
        EXPECT_NEAR(c.to, z->zoom, 1e-9);
    }
    // Each step recalculated, raising the command with its sound.
    EXPECT_EQ(page.raised.size(), engine.sounds.size());
    EXPECT_GE(page.raised.size(), 40u);
    // Without a picture nothing moves or is raised.
    z->image = nullptr;
    const size_t raised = page.raised.size();
    z->zoom = 1.0;
    z->OnMouseWheel(50, 50, 120);
    z->OnMouseDoubleClick(50, 50, 0, 0);
    z->ZoomIn();
    z->ViewFull();
    z->ViewOriginal();
    EXPECT_EQ(1.0, z->zoom);
    EXPECT_EQ(raised, page.raised.size());
}

// The 200 x 100 picture at zoom 1 in a 100 x 100 view can pan (200 - 100) / 2 = 50 either way
// horizontally and not at all vertically. A press with button 1 does not start a pan.
TEST_F(ZoomableTest, DragPansAndThePictureKeepsCoveringTheView)
{
    Zoomable* z = Make(200, 100);  // at zoom 1: wider than the view, exactly as high
    z->OnMouseDown(50, 50, 1, 0, 0);
    EXPECT_EQ(0, z->pressed);  // another button starts nothing
    z->OnMouseDown(50, 50, 0, 0, 0);
    EXPECT_EQ(1, z->pressed);
    unsigned char handled = 0;
    // The pan follows the pointer from the press at (50, 50). 80 gives +30, and 130 would give +80
    // but stops at 50. 0 gives -50, and -40 would give -90 but also stops at -50. Vertical motion
    // is dropped.
    const struct {
        int x, y;
        int panX, panY;
    } moves[] = {
        {80, 50, 30, 0},    // within the picture's slack
        {130, 70, 50, 0},   // the left edge stops at the view's; vertically no room
        {0, 50, -50, 0},    // the right edge stops at the view's
        {-40, 10, -50, 0},
    };
    for (const auto& m : moves) {
        z->OnMouseMove(m.x, m.y, 1, &handled, 0, 0);
        EXPECT_EQ(m.panX, z->panX) << m.x;
        EXPECT_EQ(m.panY, z->panY) << m.x;
    }
    z->OnMouseUp(-40, 10, 0, &handled);
    EXPECT_EQ(0, z->pressed);
    // After the release, moves no longer pan.
    z->OnMouseMove(200, 200, 0, &handled, 0, 0);  // released: no pan
    EXPECT_EQ(-50, z->panX);
    // Smaller than the view: kept inside it.
    z->zoom = 0.5;  // 100 x 50
    z->panX = z->panY = 0;
    z->OnMouseDown(50, 50, 0, 0, 0);
    z->OnMouseMove(50, 90, 1, &handled, 0, 0);
    EXPECT_EQ(25, z->panY);  // bottom edge on the view's
    z->OnMouseMove(50, -30, 1, &handled, 0, 0);
    EXPECT_EQ(-25, z->panY);
    z->OnMouseUp(0, 0, 0, &handled);
    // The picture is drawn only inside the content.
    z->SetAttribute("padding", "10");
    z->zoom = 3.0;
    z->panX = z->panY = 0;
    z->Recalculate();
    Layout();
    EXPECT_EQ(Text({10, 10, 90, 90}), Text(Drawn(kRed)));
}

// ViewFull fits the whole picture. 200 x 100 gets min(100 / 200, 100 / 100) = 0.5, 100 x 400 gets
// 0.25 and 50 x 50 gets 2.0. 10 x 10 would need 10 and 4000 x 100 would need 0.025, so they are
// held to 3.0 and 0.1. The pan returns to 0.
TEST_F(ZoomableTest, ViewFullAndViewOriginal)
{
    const struct {
        int w, h;
        double zoom;
    } cases[] = {{200, 100, 0.5}, {100, 400, 0.25}, {50, 50, 2.0}, {10, 10, 3.0}, {4000, 100, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Zoomable* z = Make(c.w, c.h);
        z->panX = 17, z->panY = -9;
        z->ViewFull();
        EXPECT_NEAR(c.zoom, z->zoom, 1e-9);
        EXPECT_EQ(0, z->panX);
        EXPECT_EQ(0, z->panY);
        page.RemoveAllChildren();
    }
    // ViewOriginal on a 4000 x 3000 picture leaves the bitmap itself at 2048 x 1536, the same 4 :
    // 3 shape, with zoom 1 and no pan.
    Zoomable* z = Make(4000, 3000);
    z->zoom = 2.0, z->panX = 40;
    z->ViewOriginal();
    EXPECT_EQ(2048, picture->Width());
    EXPECT_EQ(1536, picture->AbsHeight());
    EXPECT_EQ(1.0, z->zoom);
    EXPECT_EQ(0, z->panY);
}

// A camera's picture carries the library's photo mark in its bottom-right
// corner; other pictures, and pictures shown too small for it, carry none.
TEST_F(ZoomableTest, APhotoCarriesTheMarkInItsCorner)
{
    // The mark's colour is (48, 48, 48). A 48 x 36 photo, centred from (26, 32), still shows the
    // mark at (48, 61). At 47 x 36 or 40 x 30, the probed spot shows the picture's red instead.
    struct Case {
        const char* name;
        int w, h;
        bool photo;
        int x, y;  // inside the mark's body where there is one
        bool marked;
    };
    const Case cases[] = {
        {"photo", 100, 100, true, 74, 93, true},
        {"plain picture", 100, 100, false, 74, 93, false},
        {"photo shown small", 40, 30, true, 44, 58, false},
        {"photo just large enough", 48, 36, true, 48, 61, true},
        {"photo a pixel too narrow", 47, 36, true, 47, 61, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zoomable* z = Make(c.w, c.h);
        picture->SetPhoto(c.photo);
        z->zoom = 1.0, z->panX = z->panY = 0;
        const TColorIG at = engine.Frame().GetPixel(c.x, c.y);
        EXPECT_EQ(c.marked, Near(TColorIG(48, 48, 48), at));
        EXPECT_EQ(!c.marked, Near(kRed, at));
        page.RemoveAllChildren();
    }
}

TEST_F(ImageBoxesTest, CompiledRecordsAndCopiesKeepEveryField)
{
    ImageBox box;
    // Attributes come back from GetAttribute as text. A saved record loads into a fresh box with
    // the same flags and scale.
    box.SetAttribute("maintainAspect", "true");
    box.SetAttribute("imageScale", "1.25");
    box.SetAttribute("avoidAutoCalculateMinimumSize", "true");
    box.SetAttribute("maximizeImageSize", "yes");  // only "true" is true
    EXPECT_STREQ("true", box.GetAttribute("maintainAspect").c_str());
    EXPECT_STREQ("false", box.GetAttribute("maximizeImageSize").c_str());
    EXPECT_STREQ("1.25", box.GetAttribute("imageScale").c_str());
    ImageBox boxBack;
    ASSERT_TRUE(LoadedRecord(&engine, &page, boxBack, SavedRecord(box)));
    EXPECT_TRUE(boxBack.maintainAspect && boxBack.avoidAutoCalculateMinimumSize && !boxBack.maximizeImageSize);
    EXPECT_EQ(1.25f, boxBack.imageScale);

    Animated spinner;
    spinner.SetAttribute("maximizeImageSize", "true");
    spinner.SetAttribute("repeat", "true");
    spinner.SetAttribute("frames", "7");
    spinner.SetAttribute("imageScale", "2");  // its own scale
    // Reading through an ImageBox reference reaches the base class's imageScale, which stays 0.
    // The animated box's scale is therefore a field of its own that hides the base one.
    EXPECT_EQ(0.0f, static_cast<ImageBox&>(spinner).imageScale);
    Animated spinnerBack;
    ASSERT_TRUE(LoadedRecord(&engine, &page, spinnerBack, SavedRecord(spinner)));
    EXPECT_TRUE(spinnerBack.maximizeImageSize && spinnerBack.repeat);
    EXPECT_EQ(7, spinnerBack.frames);
    EXPECT_EQ(2.0f, spinnerBack.imageScale);
    EXPECT_EQ(1500, spinnerBack.timerInterval);

    ImageList list;
    list.SetAttribute("selectedIndex", "4");
    list.SetAttribute("imageScale", "0.75");
    list.SetAttribute("maintainAspect", "true");
    ImageList listBack;
    ASSERT_TRUE(LoadedRecord(&engine, &page, listBack, SavedRecord(list)));
    EXPECT_EQ(4, listBack.selectedIndex);
    EXPECT_EQ(0.75f, listBack.imageScale);
    EXPECT_TRUE(listBack.maintainAspect);

    // The viewer writes the element record alone.
    Zoomable viewer;
    ImageBox plain;
    // That is seven bytes, counted here as three one-byte flags and a four-byte scale. The
    // viewer's record is a plain box's record less those bytes, with the tag text's length
    // exchanged for the viewer's own.
    const size_t ownFields = 1 + 4 + 1 + 1;
    EXPECT_EQ(SavedRecord(plain).size() - ownFields - plain.tag.Length() + viewer.tag.Length(),
              SavedRecord(viewer).size());

    // A record cut anywhere in the own fields changes nothing.
    const std::vector<unsigned char> bytes = SavedRecord(list);
    // Cutting 1 to 9 bytes from the end fails the load. selectedIndex and imageScale stay at their
    // zero defaults, so a short record does not half-fill the list.
    for (size_t cut = 1; cut <= 9; ++cut) {
        std::vector<unsigned char> shorter(bytes.begin(), bytes.end() - cut);
        ImageList cutBack;
        EXPECT_FALSE(LoadedRecord(&engine, &page, cutBack, shorter)) << cut;
        EXPECT_EQ(0, cutBack.selectedIndex);
        EXPECT_EQ(0.0f, cutBack.imageScale);
    }
    // A scale no writer writes fails the record.
    std::vector<unsigned char> hostile = bytes;
    // A NaN is written over the last four bytes, which this layout treats as the list's scale. The
    // load must fail and leave the scale at 0.
    const float nan = std::nanf("");
    std::memcpy(&hostile[hostile.size() - 4], &nan, 4);
    ImageList hostileBack;
    EXPECT_FALSE(LoadedRecord(&engine, &page, hostileBack, hostile));
    EXPECT_EQ(0.0f, hostileBack.imageScale);

    // Copies and clones carry the same fields.
    std::unique_ptr<TPDAUIEngineElement> clone(spinner.Clone());
    auto* spinnerCopy = dynamic_cast<Animated*>(clone.get());
    ASSERT_NE(nullptr, spinnerCopy);
    EXPECT_TRUE(spinnerCopy->repeat && spinnerCopy->maximizeImageSize);
    EXPECT_EQ(7, spinnerCopy->frames);
    EXPECT_EQ(2.0f, spinnerCopy->imageScale);
    std::unique_ptr<TPDAUIEngineElement> listClone(list.Clone());
    auto* listCopy = dynamic_cast<ImageList*>(listClone.get());
    ASSERT_NE(nullptr, listCopy);
    EXPECT_EQ(4, listCopy->selectedIndex);
    EXPECT_EQ(0.75f, listCopy->imageScale);
}

// Each tag from the factory gets pack and align equal to the listed value. timerInterval is 0 for
// the two static boxes and 50 for the animated box and the list.
TEST_F(ImageBoxesTest, FactoryMakesEveryTagWithItsDefaults)
{
    const struct {
        const char* tag;
        int pack, timer;
    } cases[] = {{"imagebox", 3, 0}, {"imageanimatedbox", 1, 50}, {"imagelist", 1, 50}, {"imagezoomeablebox", 3, 0}};
    for (const auto& c : cases) {
        std::unique_ptr<TPDAUIEngineElement> e(TPDAUIEngineElementFactory::CreateElementByTag(&engine, c.tag));
        ASSERT_NE(nullptr, e) << c.tag;
        EXPECT_STREQ(c.tag, e->tag.c_str());
        EXPECT_EQ(c.pack, e->pack) << c.tag;
        EXPECT_EQ(c.pack, e->align) << c.tag;
        EXPECT_EQ(c.timer, e->timerInterval) << c.tag;
    }
}

} // namespace
} // namespace controls

namespace {
using namespace controls;

// The fixture skin's image page as an application page drives it: the
// viewer's zoom commands come from the page.
class ImagesPage : public TPDAUIEngineElementPage {
public:
    // Drives the fixture skin's pageImages page. OnLoad ignores the XML and stream it is given and
    // loads the page by name into the parent.
    explicit ImagesPage(TPDAUIEngine* e) : TPDAUIEngineElementPage(e) {}
    void OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                TFicheroITV*) override
    {
        LoadPage(e, nullptr, par, "pageImages");
    }
    // Empty names and load are not recorded. Every other command is kept in raised, and two of
    // them act on the page's own elements.
    void OnCommand(TPDAUIEngineCommand& c) override
    {
        if (c.name.IsEmpty() || c.name == "load")
            return;
        raised.push_back(c.name.c_str());
        auto* viewer = dynamic_cast<Zoomable*>(FindElement("izbViewer", false));
        if (c.name == "pictureTapped")
            viewer->ViewFull();
        if (c.name == "framesTapped") {
            auto* list = dynamic_cast<ImageList*>(FindElement("imlFrames", false));
            // The fixture list starts at frame 2, so a tap moves it to (2 + 1) % 3 = 0.
            list->SetSelectedIndex((list->selectedIndex + 1) % 3);
        }
    }
    std::vector<std::string> raised;
};

// Loads the fixture skin from the tests' fixture folder, opens the page and lets 100 ms pass. Only
// then does it check the elements, the running spinner timer and the first golden image.
TEST(ImagesSkinPage, ImageBoxesOnTheFixturePage)
{
    RegisterImageBoxElements(&TPDAUIEngineElementFactory::RegisterTag);
    ControlEngine engine;
    engine.skinsFolder = testpaths::Fixture("skins").c_str();
    DString name("fixture"), error;
    ASSERT_TRUE(engine.LoadSkin(name, "", "", "", error)) << error.c_str();
    std::unique_ptr<ImagesPage> owned(new ImagesPage(&engine));
    ImagesPage* page = owned.get();
    engine.OpenPage(page);
    engine.Advance(100);
    auto* viewer = dynamic_cast<Zoomable*>(page->FindElement("izbViewer", false));
    auto* list = dynamic_cast<ImageList*>(page->FindElement("imlFrames", false));
    auto* spinner = dynamic_cast<Animated*>(page->FindElement("iabSpinner", false));
    ASSERT_TRUE(viewer && list && spinner);
    ASSERT_NE(nullptr, viewer->image);
    ASSERT_NE(nullptr, spinner->image);
    EXPECT_TRUE(spinner->timerRunning);
    EXPECT_TRUE(golden::Matches(engine.Frame(), "controls/image_boxes"));

    auto center = [&](const char* id) {
        const TRectIG r = page->FindElement(id, false)->GetScreenRect();
        return TPointIG((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    const TPointIG v = center("izbViewer");
    page->SetFocus(viewer, false);  // the wheel goes to the focus
    // A wheel delta of -120 sent through the engine leaves the viewer at zoom 1.3, one 0.3 step
    // in.
    engine.Wheel(v.x, v.y, -120);
    EXPECT_NEAR(1.3, viewer->zoom, 1e-9);
    // Pressing at the centre and dragging 80 pixels left pans the zoomed picture to a negative
    // panX.
    engine.Press(v.x, v.y);
    engine.Move(v.x - 40, v.y);
    engine.Move(v.x - 80, v.y);
    engine.Release(v.x - 80, v.y);
    EXPECT_LT(viewer->panX, 0);
    const TPointIG f = center("imlFrames");
    engine.Tap(f.x, f.y);
    engine.Advance(100);
    EXPECT_EQ(0, list->selectedIndex);
    // Tapping imgAspect raises pictureTapped, whose ViewFull resets panX and raises viewChanged.
    // After 1600 more ms the spinner has stepped once, to frame 1.
    const TPointIG a = center("imgAspect");
    engine.Tap(a.x, a.y);
    engine.Advance(100);
    EXPECT_EQ(0, viewer->panX);
    engine.Advance(1600);
    EXPECT_EQ(1, spinner->currentFrame);
    // end()[-3] is the third command from the end. The last three commands are therefore the
    // frames tap, the picture tap and the view change, in that order.
    EXPECT_EQ("framesTapped", page->raised.end()[-3]);
    EXPECT_EQ("pictureTapped", page->raised.end()[-2]);
    EXPECT_EQ("viewChanged", page->raised.back());  // ViewFull recalculates
    EXPECT_TRUE(golden::Matches(engine.Frame(), "controls/image_boxes_after"));
    engine.pages.RemoveAll();
}

} // namespace

namespace {

// Writes the page built from XML as a compiled file and reads it back into a plain page through a
// read-mode stream. It requires no stream error and no bytes left over before comparing the image
// box fields.
TEST(ImagesSkinPage, TheCompiledPageHoldsWhatTheXmlGave)
{
    RegisterImageBoxElements(&TPDAUIEngineElementFactory::RegisterTag);
    ControlEngine engine;
    engine.skinsFolder = testpaths::Fixture("skins").c_str();
    DString name("fixture"), error;
    ASSERT_TRUE(engine.LoadSkin(name, "", "", "", error)) << error.c_str();
    ImagesPage fromXml(&engine);
    fromXml.OnLoad(&engine, nullptr, nullptr, nullptr, nullptr);
    // TempDir removes the written file together with its folder when the test ends.
    testpaths::TempDir dir;
    const std::string file = dir / "pageImages.cpage";
    ASSERT_TRUE(fromXml.WriteCompiled(file.c_str()));
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this line a variable definition rather
    // than a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TFicheroITVdatos stream(bytes.data(), ITV_MODO_LECTURA, (uint32_t)bytes.size());
    TPDAUIEngineElementPage compiled(&engine);
    compiled.OnLoad(&engine, nullptr, nullptr, nullptr, &stream);
    ASSERT_FALSE(stream.Error());
    EXPECT_EQ(0u, stream.Restantes());

    auto* fill = dynamic_cast<ImageBox*>(compiled.FindElement("imgFill", false));
    auto* corner = dynamic_cast<ImageBox*>(compiled.FindElement("imgCorner", false));
    auto* list = dynamic_cast<ImageList*>(compiled.FindElement("imlFrames", false));
    auto* spinner = dynamic_cast<Animated*>(compiled.FindElement("iabSpinner", false));
    auto* viewer = dynamic_cast<Zoomable*>(compiled.FindElement("izbViewer", false));
    ASSERT_TRUE(fill && corner && list && spinner && viewer);
    EXPECT_TRUE(fill->maximizeImageSize && fill->maintainAspect && fill->avoidAutoCalculateMinimumSize);
    EXPECT_EQ(TPDAUIEngineElement::AlignEnd, fill->pack);
    EXPECT_EQ(1.5f, corner->imageScale);
    EXPECT_EQ(2, list->selectedIndex);
    EXPECT_EQ(2.0f, list->imageScale);
    EXPECT_EQ(3, spinner->frames);
    EXPECT_EQ(1500, spinner->timerInterval);
    EXPECT_STREQ("viewChanged", viewer->onCommand.c_str());
    EXPECT_STREQ("fixturePicture", viewer->imageName.c_str());
    compiled.Detach();
    fromXml.Detach();
}

} // namespace
