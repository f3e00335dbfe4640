// Painting of the page stack: dimming, covered pages, overlays, screenshots.
#include <gtest/gtest.h>

#include <cstdlib>

#include "enginelib/base/TFitxUtils.h"
#include "enginelib/draw/TDibIGformat.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "test_engine_doubles.h"

namespace {

const TColorIG kBlue(40, 90, 200);
const TColorIG kYellow(230, 200, 60);
const TColorIG kGreen(60, 170, 90);

// A colour under the one dimming layer (RGB 10, 10, 10 at alpha 127).
TColorIG Dimmed(TColorIG c)
{
    // Integer blend of each channel with 10 at weight 127/255, where the +127 rounds to nearest;
    // for kBlue the red channel gives (40 * 128 + 1270 + 127) / 255 = 6517 / 255 = 25, so
    // Dimmed(kBlue) is (25, 50, 105).
    auto mix = [](int v) { return (v * (255 - 127) + 10 * 127 + 127) / 255; };
    return TColorIG(mix(c.R()), mix(c.G()), mix(c.B()));
}

::testing::AssertionResult Near(TColorIG expected, TColorIG actual)
{
    // Each channel may differ by at most 2, so small rounding differences in the engine's blend
    // still pass, while a colour off by 3 in any one channel fails.
    if (std::abs(expected.R() - actual.R()) <= 2 && std::abs(expected.G() - actual.G()) <= 2 &&
        std::abs(expected.B() - actual.B()) <= 2)
        return ::testing::AssertionSuccess();
    // The failure message gives both colours, with each channel cast to int so it prints as a
    // number.
    return ::testing::AssertionFailure()
           << "expected (" << (int)expected.R() << "," << (int)expected.G() << ","
           << (int)expected.B() << ") got (" << (int)actual.R() << "," << (int)actual.G() << ","
           << (int)actual.B() << ")";
}

// Bottom page full screen; middle 600 x 360 and top 400 x 240, both centred.
class StackPaintTest : public ::testing::Test {
protected:
    // The pages are opened bottom first, so the last one opened, top, is frontmost; the maximum
    // sizes keep middle and top from filling the screen.
    StackPaintTest()
        : bottom(&engine, "pageBottom", nullptr, kBlue),
          middle(&engine, "pageMiddle", nullptr, kYellow),
          top(&engine, "pageTop", nullptr, kGreen)
    {
        middle.maximumWidth = 600;
        middle.maximumHeight = 360;
        top.maximumWidth = 400;
        top.maximumHeight = 240;
        engine.OpenPage(&bottom);
        engine.OpenPage(&middle);
        engine.OpenPage(&top);
    }
    // Emptying the engine's page list here runs before the members are destroyed, so the engine
    // never holds a pointer to a page that is already gone.
    ~StackPaintTest() override { engine.pages.RemoveAll(); }

    // Pixels that only the bottom, only the middle, and the top page cover.
    TColorIG BottomOnly() { return engine.PixelAt(20, 20); }
    TColorIG MiddleOnly() { return engine.PixelAt(150, 100); }
    TColorIG TopPixel() { return engine.PixelAt(400, 240); }

    // The engine is declared before the pages, which take its address, so it is built before them
    // and destroyed after them.
    TestEngine engine;
    RecPage bottom, middle, top;
};

// With neither upper page full screen, a single dim layer sits above the bottom page only: the
// bottom shows Dimmed(kBlue), middle and top keep their own colours, and the whole frame must also
// match a stored golden image.
TEST_F(StackPaintTest, ThreePagesAreDimmedOnceBetweenBottomAndMiddle)
{
    const TDibIG& frame = engine.Frame();
    EXPECT_EQ(0, middle.fullScreen);
    EXPECT_EQ(0, top.fullScreen);
    EXPECT_TRUE(Near(Dimmed(kBlue), BottomOnly()));
    EXPECT_TRUE(Near(kYellow, MiddleOnly()));
    EXPECT_TRUE(Near(kGreen, TopPixel()));
    EXPECT_TRUE(golden::Matches(frame, "engine/three_pages_one_dim"));
}

// A box opened over a page dims that page in the very paint that first shows
// the box, whichever paint lays the box out: a frame that showed the box over
// the undimmed page would stay on screen until something else repaints.
TEST(BoxPaint, TheFirstPaintShowingABoxDimsThePageBelow)
{
    TestEngine engine;
    RecPage bottom(&engine, "pageBottom", nullptr, kBlue), box(&engine, "pageBox", nullptr, kGreen);
    box.maximumWidth = 400;
    box.maximumHeight = 240;
    engine.OpenPage(&bottom);
    // Painting a frame first puts the bottom page on screen undimmed, so the box's first paint is
    // the one that has to add the dim.
    engine.Advance(100);
    engine.Frame();
    engine.OpenPage(&box);
    // Time moves on in 10 ms steps, at most 20 of them (200 ms), until the box has painted once;
    // the assertion below fails if it never did.
    for (int step = 0; step < 20 && box.paintCount == 0; ++step)
        engine.Advance(10);
    ASSERT_GT(box.paintCount, 0);
    EXPECT_EQ(0, box.fullScreen);
    // Sampled right after that first paint: the bottom page is already dimmed, and the box's
    // centre shows its own green.
    EXPECT_TRUE(Near(Dimmed(kBlue), engine.PixelAt(20, 20)));
    EXPECT_TRUE(Near(kGreen, engine.PixelAt(400, 240)));
    // The pages are locals destroyed before the engine, so the engine's list is emptied first.
    engine.pages.RemoveAll();
}

TEST_F(StackPaintTest, MiddlePageAvoidingTheEffectMovesTheDimAboveIt)
{
    // When the middle page avoids the effect, the dim layer moves up under the top page; the
    // bottom is then under that one layer only, so it is dimmed once, and the middle is dimmed as
    // well.
    middle.avoidPreviousPageBackgroundEffect = 1;
    engine.Frame();
    EXPECT_TRUE(Near(Dimmed(kBlue), BottomOnly()));  // once, not twice
    EXPECT_TRUE(Near(Dimmed(kYellow), MiddleOnly()));
    EXPECT_TRUE(Near(kGreen, TopPixel()));
}

// With both upper pages avoiding the effect, no dim layer is drawn, so bottom and middle keep
// their plain colours.
TEST_F(StackPaintTest, NoDimWhenEveryUpperPageAvoidsIt)
{
    middle.avoidPreviousPageBackgroundEffect = 1;
    top.avoidPreviousPageBackgroundEffect = 1;
    engine.Frame();
    EXPECT_TRUE(Near(kBlue, BottomOnly()));
    EXPECT_TRUE(Near(kYellow, MiddleOnly()));
}

// A page opened without a maximum size covers the whole screen; after one frame, a second frame
// paints that cover again but not the pages under it, whose paint counts stay unchanged.
TEST_F(StackPaintTest, PagesUnderTheTopmostFullScreenPageAreNotPainted)
{
    RecPage cover(&engine, "pageCover", nullptr, TColorIG(255, 255, 255));
    engine.OpenPage(&cover);
    engine.Frame();
    const int bottomPaints = bottom.paintCount;
    const int middlePaints = middle.paintCount;
    const int coverPaints = cover.paintCount;
    engine.Frame();
    EXPECT_EQ(bottomPaints, bottom.paintCount);
    EXPECT_EQ(middlePaints, middle.paintCount);
    EXPECT_EQ(coverPaints + 1, cover.paintCount);
    EXPECT_TRUE(Near(TColorIG(255, 255, 255), BottomOnly()));
    // Closed here so the fixture's teardown sees the usual three pages.
    engine.ClosePage(&cover, false);
}

// With transitions off, a page marked closing is skipped: its paint count stays put and its centre
// shows the middle page's yellow, undimmed because the dim lies only above the bottom page.
TEST_F(StackPaintTest, ClosingTopPageIsNotPaintedOnceTransitionsAreOff)
{
    engine.skinSettings.screenPageTransitionsEnabled = 0;
    top.closing = 1;
    const int topPaints = top.paintCount;
    engine.Frame();
    EXPECT_EQ(topPaints, top.paintCount);
    EXPECT_TRUE(Near(kYellow, TopPixel()));
    // Cleared so teardown treats the top page as an open page again.
    top.closing = 0;
}

// Each loop adds two points at the same x, one for the press and one for the release, so the 30
// points end 114, 114, 113, 113, ...; the eleven kept run from the release at x 109 to the release
// at x 114.
TEST(EnginePaint, PointerTrailKeepsElevenPointsAndDrawsTheLastLarger)
{
    TestEngine engine;
    engine.trailDrawing = 1;
    for (int i = 0; i < 15; ++i) {
        engine.Press(100 + i, 100);
        engine.Release(100 + i, 100);
    }
    // Each press and release adds a point; the oldest go first.
    ASSERT_EQ(11, engine.pointerTrail.Count());
    EXPECT_EQ(TPointIG(114, 100), engine.pointerTrail[10]);
    EXPECT_EQ(TPointIG(109, 100), engine.pointerTrail[0]);
    engine.Frame();
    // The cross at the last point reaches 20 pixels above it in red, and not 21.
    EXPECT_EQ(TColorIG(255, 0, 0), engine.PixelAt(114, 100 - 20));  // the last cross is 20 tall
    EXPECT_NE(TColorIG(255, 0, 0), engine.PixelAt(114, 100 - 21));
}

// Writes an animation strip into a temporary skins folder and points the engine at it, so the
// long-press indicator draws known colours.
class IndicatorTest : public ::testing::Test {
protected:
    IndicatorTest()
    {
        // A strip of ten 64 x 64 frames, frame f in grey level 20 f + 8.
        TDibIGformat strip;
        // A 640 x 64 image at 16 bits per pixel holds the ten frames side by side.
        strip.Crea(640, 64, 16);
        for (int f = 0; f < 10; ++f) {
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    strip.SetPixel(f * 64 + x, y, TColorIG(20 * f + 8, 20 * f + 8, 20 * f + 8));
            // The colour is read back from the strip, so the expected value is what the 16-bit
            // image kept, which is what the indicator can draw, and not the grey that was asked
            // for.
            frames[f] = strip.GetPixel(f * 64, 0);  // as RGB565 keeps it
        }
        const std::string folder = dir / "default";
        // The image goes into a "default" subfolder, which is created here first.
        TFitxUtils::Crea_Carpeta(folder.c_str());
        EXPECT_TRUE(strip.Guarda((folder + "/commonContextMenuAnimation.png").c_str()));
        // The engine looks for skins under the temporary folder only from this point on.
        engine.skinsFolder = dir.path().c_str();
    }
    TColorIG Grey(int f) const { return frames[f]; }

    // frames and dir are declared before engine, so the engine is destroyed first, while the
    // folder still exists.
    TColorIG frames[10];
    testpaths::TempDir dir;
    TestEngine engine;
};

// The expected frame rises with the time since the indicator started and stays at the last frame,
// 9, from 297 ms on, also well past one second.
TEST_F(IndicatorTest, FrameFollowsTheTimeSinceTheIndicatorStarted)
{
    struct Case {
        int since;
        int frame;
    } cases[] = {{0, 0}, {34, 1}, {100, 3}, {297, 9}, {330, 9}, {999, 9}, {1001, 9}, {1500, 9}};
    engine.longPressIndicator = 1;
    engine.lastPointerX = 200;
    engine.lastPointerY = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since);
        // Moving the start time back by since on the engine's clock gives an indicator that has
        // run that long when the frame is painted.
        engine.indicatorTime = engine.Now() - c.since;
        engine.Frame();
        EXPECT_TRUE(Near(Grey(c.frame), engine.PixelAt(200, 150)));
        // The 64 x 64 frame is centred on the pointer: 32 pixels left and up is still inside it,
        // and 33 to the left is outside.
        EXPECT_TRUE(Near(Grey(c.frame), engine.PixelAt(200 - 32, 150 - 32)));
        EXPECT_FALSE(Near(Grey(c.frame), engine.PixelAt(200 - 33, 150)));
    }
}

TEST_F(IndicatorTest, SquareGrowsWithTheUIScale)
{
    // 64 x 1.5 = 96, so half the side is 48: 48 pixels left of the pointer is inside, and 49 is
    // outside.
    engine.skinSettings.uiScale = 1.5f;  // side 96
    engine.longPressIndicator = 1;
    engine.lastPointerX = 200;
    engine.lastPointerY = 150;
    // Started just now, so frame 0 is the one drawn.
    engine.indicatorTime = engine.Now();
    engine.Frame();
    EXPECT_TRUE(Near(Grey(0), engine.PixelAt(200 - 48, 150)));
    EXPECT_FALSE(Near(Grey(0), engine.PixelAt(200 - 49, 150)));
}

TEST(EnginePaint, ScreenshotWritesTheDoubleBuffer)
{
    testpaths::TempDir dir;
    TestEngine engine(320, 240);
    RecPage page(&engine, "pageShot", nullptr, kGreen);
    engine.OpenPage(&page);
    const std::string path = dir / "shot.png";
    // Saved from the double buffer; the image read back must have the engine's full 320 x 240
    // size.
    ASSERT_TRUE(engine.SaveScreenshot(path.c_str()));
    TDibIGformat read;
    ASSERT_TRUE(read.Lee(path.c_str()));
    EXPECT_EQ(320, read.Width());
    EXPECT_EQ(240, read.AbsHeight());
    // The expected green is kGreen passed through RGB565 and back, as the 16-bit buffer holds it,
    // so Near's margin only has to cover small differences.
    EXPECT_TRUE(Near(TColorIG::FromRGB565(kGreen.ToRGB565()), read.GetPixel(160, 120)));
    engine.pages.RemoveAll();
}

TEST(EnginePaint, SuppressedPaintDrawsNothing)
{
    TestEngine engine(100, 100);
    RecPage page(&engine, "pageA");
    engine.OpenPage(&page);
    const int paints = page.paintCount;
    // While painting is suppressed, an invalidation followed by an explicit Paint leaves the
    // page's paint count unchanged.
    engine.paintSuppressed = 1;
    engine.Invalidate(1);
    engine.Paint();
    EXPECT_EQ(paints, page.paintCount);
    engine.paintSuppressed = 0;
    // Once the flag is cleared, Invalidate(1) alone paints the page once, with no call to Paint.
    engine.Invalidate(1);
    EXPECT_EQ(paints + 1, page.paintCount);
    engine.pages.RemoveAll();
}

} // namespace
