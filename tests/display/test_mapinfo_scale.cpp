// The scale bar, the status text and bar, and the control that shows one of
// them.
#include "display/usercontrols/TUserControlMapScale.h"
#include "display/usercontrols/TUserControlMapScaleOrStatus.h"
#include "display/usercontrols/TUserControlMapStatus.h"
#include "enginelib/draw/IDC.h"
#include "test_mapinfo_fixture.h"
#include "uiengine/controls/TPDAUIEngineElementProgressBar.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"

namespace {
using namespace mapinfotest;

// Checks the scale bar by reading screen pixels back after a frame, the status control against a
// table of forced status values, and the control that slides between the two. PaintMap draws the
// map once through the visor, so the library has a scale to measure. BarEnds then finds the bar by
// scanning one row near the control's bottom for pixels that differ from a background sample. Each
// end is compared with the content's right edge, with border and right padding taken off, because
// the bar is right aligned.
class MapScaleTest : public MapInfoTest {
protected:
    // Border width in the normal state, the state the tests paint in.
    static int Border(const TUserControlMapScale* scale)
    {
        return scale->borders[TPDAUIEngineElement::StateNormal].width;
    }
    // The column just right of the bar: the content's right edge.
    static int ContentRight(const TUserControlMapScale* scale)
    {
        return scale->left + scale->width - Border(scale) - scale->padding.right;
    }
    // The library measures its scale on the map it drew last.
    void PaintMap()
    {
        // The pixels drawn into this 400 by 240 DC are never read; only the library's state after
        // drawing matters.
        IDCdir dc;
        dc.SetSize(400, 240);
        app.engine.visor->RepintateI(dc, TRectIG(0, 0, 400, 240), false);
    }
    // The x of the bar's last column and its first, on the bar's lower row,
    // inside the control's border.
    void BarEnds(TUserControlMapScale* scale, int& first, int& last)
    {
        // 4 pixels above the bottom edge lies on the bar's lower row of cells.
        const int y = scale->top + scale->height - 4;
        const int border = Border(scale);
        // The background is sampled at the second column inside the border, which a right-aligned
        // bar that is not full width leaves clear.
        const TColorIG back = app.ui->PixelAt(scale->left + border + 1, y);
        // Both ends stay -1 when no pixel differs; the test before any map is painted relies on
        // that.
        first = last = -1;
        for (int x = scale->left + border; x < scale->left + scale->width - border; ++x)
            if (app.ui->PixelAt(x, y) != back) {
                if (first < 0)
                    first = x;
                last = x;
            }
    }
};

TEST_F(MapScaleTest, TheBarEndsAtTheRightAndItsTextFollowsTheZoom)
{
    PaintMap();
    TUserControlMapScale* scale = Open<TUserControlMapScale>("usercontrolMapScale", 100, 100, 300, 40,
                                                             "maximumWidth=\"1000\" background=\"#808080\"");
    ASSERT_NE(scale, nullptr);
    struct Case {
        int zoom;
        const char* text;
        int length;
    };
    // The widest round distance within the content width (300 less paddings).
    const Case cases[] = {{2, "200 m", 200}, {4, "500 m", 167}, {8, "5 km", 250}};
    for (const Case& c : cases) {
        app.engine.visor->zoomLevel = c.zoom;
        // DatosEscala is asked about a span of 296 pixels, the content width, and must give the
        // same round distance the bar is drawn for.
        TPointIG a(0, 10), b(296, 40);
        DString text;
        double value = 0;
        ASSERT_TRUE(app.engine.DatosEscala(a, b, text, value));
        EXPECT_EQ(text, c.text);
        // A frame redraws the control for the new zoom before the bar is measured.
        app.ui->Frame();
        int first, last;
        BarEnds(scale, first, last);
        EXPECT_EQ(last, ContentRight(scale)) << c.zoom;
        // Lengths may be off by up to 2 pixels from rounding.
        EXPECT_NEAR(last - first, c.length, 2) << c.zoom;
    }
    // Two rows of four cells, dark first on the top row, shifted on the second.
    int first, last;
    BarEnds(scale, first, last);
    // Each quarter of the bar is one cell, and each probe sits 3 pixels past a cell's start to
    // stay off the edges. For example, a 200 pixel bar gives cells of 50, probed at first+3, +53,
    // +103 and +153.
    const int quarter = (last - first) / 4;
    // The upper row is probed just below the text, at top padding plus font size plus 3. The lower
    // row is the one BarEnds scans.
    const int upper = scale->top + scale->padding.top + scale->font.size + 3, lower = scale->top + scale->height - 4;
    const TColorIG dark(0x28, 0x28, 0x28), light(0xFF, 0xFF, 0xFF);
    for (int i = 0; i < 4; ++i) {
        const int x = first + 3 + i * quarter;
        EXPECT_EQ(app.ui->PixelAt(x, upper), i % 2 ? light : dark) << i;
        EXPECT_EQ(app.ui->PixelAt(x, lower), i % 2 ? dark : light) << i;
    }
}

TEST_F(MapScaleTest, ALongBarIsCutToTheMaximumWidthAndRightAligned)
{
    PaintMap();
    app.engine.visor->zoomLevel = 2;
    TUserControlMapScale* scale = Open<TUserControlMapScale>("usercontrolMapScale", 100, 100, 300, 40,
                                                             "maximumWidth=\"80\" background=\"#808080\"");
    ASSERT_NE(scale, nullptr);
    app.ui->Frame();
    int first, last;
    BarEnds(scale, first, last);
    EXPECT_EQ(last, ContentRight(scale));
    // Zoom 2 gives a 200 pixel bar when there is room. With maximumWidth 80 it is cut to 80 and
    // still ends at the content's right edge.
    EXPECT_NEAR(last - first, 80, 1);
}

TEST_F(MapScaleTest, DrawsNothingWithTheSettingOffAndNoBarBeforeTheMap)
{
    TUserControlMapScale* scale = Open<TUserControlMapScale>("usercontrolMapScale", 100, 100, 300, 40,
                                                             "maximumWidth=\"1000\" background=\"#808080\"");
    ASSERT_NE(scale, nullptr);
    // The page colour is read at 50,50, outside the control, which starts at 100,100.
    const TColorIG pageColour = app.ui->PixelAt(50, 50);
    app.ui->Frame();
    int first, last;
    BarEnds(scale, first, last);
    EXPECT_EQ(first, -1);  // the background only: the library has no scale yet
    // Even before any scale exists, the grey background still paints at 150,120.
    EXPECT_NE(app.ui->PixelAt(150, 120), pageColour);

    PaintMap();
    // With mapScale at 0 nothing is drawn, background included, so the page colour shows there.
    app.engine.config->mapScale = 0;
    app.ui->Frame();
    EXPECT_EQ(app.ui->PixelAt(150, 120), pageColour);
}

TEST_F(MapScaleTest, MinimumSizeFollowsTheFont)
{
    TUserControlMapScale* scale = Open<TUserControlMapScale>("usercontrolMapScale", 100, 100, 300, 40);
    ASSERT_NE(scale, nullptr);
    const int line = app.ui->GetTextExtent(scale->font, "A", 1024, 0).cy;
    const int borders = 2 * Border(scale);
    // The height is one and a half text lines plus the vertical paddings and both borders, but
    // never less than minimumHeight. For example, a 14 pixel line with paddings 2 and 2 and a
    // border of 1 gives 21 + 4 + 2 = 27.
    EXPECT_EQ(scale->GetMinimumHeight(300), std::max(scale->minimumHeight, (int)(line * 1.5) + scale->padding.top +
                                                                               scale->padding.bottom + borders));
    // The width has no text part: horizontal paddings plus borders, again at least minimumWidth.
    EXPECT_EQ(scale->GetMinimumWidth(40),
              std::max(scale->minimumWidth, scale->padding.left + scale->padding.right + borders));
    // Without a skin value, the control's own.
    EXPECT_EQ(60, TUserControlMapScale(&app).minimumWidth);
}

// The status tests need nothing beyond the shared fixture.
class MapStatusTest : public MapInfoTest {};

TEST_F(MapStatusTest, StatusBitsProgressAndTextTable)
{
    TUserControlMapStatus* status = Open<TUserControlMapStatus>("usercontrolMapStatus", 10, 10, 300, 50);
    ASSERT_NE(status, nullptr);
    ASSERT_NE(status->lblValue, nullptr);
    ASSERT_NE(status->pgbProgressBar, nullptr);
    // Rows with a null label expect this translated text.
    const DString calculating = Translated("{J27}");
    struct Case {
        int bits;
        const char* text2206;
        double value2206;
        const char* text2103;
        double value2103;
        const char* label;  // null: the translated "{J27}"
        int bar;
        bool answer;
    };
    // The rows vary the bits in 2205 and the texts and values in 2206 and 2103. 0x16 or 0x17 alone
    // show the translated text at 25, and 0x12 alone shows nothing and answers false. A 2206 text
    // wins over a 2103 one, 2103's 55.7 is cut to 55, and a 2206 value of 100 shows as 25.
    const Case cases[] = {
        {0x16, "", 0, "", 0, nullptr, 25, true},
        {0x17, "", 0, "", 0, nullptr, 25, true},
        {0x12, "", 0, "", 0, "", 0, false},
        {0x12, "Calculating route", 0, "", 0, "Calculating route", 25, true},
        {0, "Calculating route", 40, "Loading map", 100, "Calculating route", 40, true},
        {0, "", 0, "Loading map", 55.7, "Loading map", 55, true},
        {0x16, "", 0, "Loading map", 30, "Loading map", 30, true},
        {0, "Calculating route", 100, "", 0, "Calculating route", 25, true},
        {0, "", 0, "", 0, "", 0, false},
    };
    for (const Case& c : cases) {
        Force(2205, "", c.bits);
        Force(2206, c.text2206, c.value2206);
        Force(2103, c.text2103, c.value2103);
        // UpdateStatus is called directly, without a frame, and its answer tells whether there is
        // a status to show.
        EXPECT_EQ(status->UpdateStatus(), c.answer) << c.bits << " " << c.value2103;
        EXPECT_EQ(status->lblValue->label, c.label ? DString(c.label) : calculating) << c.bits << " " << c.value2103;
        EXPECT_EQ(status->pgbProgressBar->value, c.bar) << c.bits << " " << c.value2103;
    }
}

TEST_F(MapStatusTest, ScaleOrStatusSlidesToTheStatusWhileThereIsOne)
{
    auto* both = Open<TUserControlMapScaleOrStatus>("usercontrolMapScaleOrStatus", 10, 10, 300, 60);
    ASSERT_NE(both, nullptr);
    ASSERT_NE(both->boxSliderBox, nullptr);
    ASSERT_NE(both->usercontrolMapScale, nullptr);
    ASSERT_NE(both->usercontrolMapStatus, nullptr);
    // The scale is the slider's first card and the status its second, so card index 1 means the
    // status is showing.
    EXPECT_EQ(both->boxSliderBox->children[0], both->usercontrolMapScale);
    EXPECT_EQ(both->boxSliderBox->children[1], both->usercontrolMapStatus);

    app.At(1.0);  // the map is loading
    app.ui->Frame();
    EXPECT_EQ(both->boxSliderBox->layoutCardIndex, 1);
    EXPECT_EQ(both->usercontrolMapStatus->lblValue->label, "Loading map");
    app.ui->Advance(1000);  // the slide ends

    app.At(5.0);
    app.ui->Frame();
    // At time 5 the slider is back on the scale card.
    EXPECT_EQ(both->boxSliderBox->layoutCardIndex, 0);
    app.ui->Advance(1000);

    // One second before the stop at stop.A ends, the status card is expected again.
    app.At(TDemoRoute::Get().EventTime("stop.A") + TDemoRoute::kStop - 1.0);
    app.ui->Frame();
    EXPECT_EQ(both->boxSliderBox->layoutCardIndex, 1);
}

} // namespace
