// The engine-object gadgets: the arrow to the target, the next-manoeuvre
// picture, the sky plot and the object-drawn value chooser.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "display/gadgets/TGadgetArrowGoto.h"
#include "display/gadgets/TGadgetElementoGPSAutoPintable.h"
#include "display/gadgets/TGadgetMapaSatelites.h"
#include "display/gadgets/TGadgetNextManuobre.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TMapaSatelites.h"
#include "support/GoldenImage.h"
#include "tests/display/test_datafield_support.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"

namespace {

using datafieldtest::CountOther;
using datafieldtest::Harness;
using datafieldtest::Render;
using datafieldtest::SamePixels;

// Pixels of this grey count as background in Drawn, so every count below is of pixels something
// drew.
const TColorIG kGrey(0x808080u);

// Drawn pixels (not the background) in rows top..bottom, columns left..right.
int Drawn(const TDibIG& dib, int l, int t, int r, int b) { return CountOther(dib, TRectIG(l, t, r, b), kGrey); }

// Builds a test picture of w by h at 16 bits per pixel, with or without alpha, with every pixel
// set to one colour.
std::unique_ptr<TDibIG> Picture(int w, int h, TColorIG colour, bool alpha)
{
    auto dib = std::make_unique<TDibIG>();
    dib->Crea(w, h, 16, alpha);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dib->SetPixel(x, y, colour);
    return dib;
}

// ---- arrow ----

TEST(ArrowGoto, ADrawnArrowPointsAlongTheBearing)
{
    Harness h;
    auto* arrow = h.Add(new TGadgetArrowGoto(&h.app));
    // By default the arrow has a padding of Scale(1) and uses a picture from the library.
    EXPECT_EQ(arrow->padding.left, TPDAUIEngineElement::Scale(1));
    EXPECT_NE(arrow->image, nullptr);  // the library's image
    // With the picture cleared, the arrow is drawn as a shape in the blue foreground.
    arrow->image = nullptr;
    arrow->foregrounds[0] = 0x0000FF;
    // An odd size of 61 puts the centre on column 30.
    arrow->SetBounds(0, 0, 61, 61);

    // At bearing 0 the top 20 rows hold more than three times the drawn pixels of the bottom 20,
    // and columns 0 to 24 stay empty.
    h.Force(313, 0, "0", UnidadGrados);
    auto up = Render(arrow);
    EXPECT_GT(Drawn(*up, 0, 0, 61, 20), 3 * Drawn(*up, 0, 41, 61, 61));  // the filled head is at the top
    EXPECT_EQ(Drawn(*up, 0, 0, 25, 61), 0);  // and on the vertical through the centre

    // At 90 degrees the same three-to-one test holds between the right band and the left band.
    h.Force(313, 90, "90", UnidadGrados);
    auto right = Render(arrow);
    EXPECT_GT(Drawn(*right, 41, 0, 61, 61), 3 * Drawn(*right, 0, 0, 20, 61));
}

TEST(ArrowGoto, NoTargetDrawsOnlyTheBackground)
{
    Harness h;
    auto* arrow = h.Add(new TGadgetArrowGoto(&h.app));
    arrow->SetBounds(0, 0, 40, 40);
    // -360.5 counts as no target and draws nothing, while -360.0 still draws an arrow; NaN also
    // draws nothing.
    h.Force(313, -360.5, "", UnidadGrados);
    EXPECT_EQ(Drawn(*Render(arrow), 0, 0, 40, 40), 0);
    h.Force(313, -360.0, "", UnidadGrados);
    EXPECT_GT(Drawn(*Render(arrow), 0, 0, 40, 40), 0);
    h.Force(313, std::nan(""), "", UnidadGrados);
    EXPECT_EQ(Drawn(*Render(arrow), 0, 0, 40, 40), 0);
}

TEST(ArrowGoto, TintedRedOnlyAboveFiftyPercentOffRoute)
{
    Harness h;
    auto* arrow = h.Add(new TGadgetArrowGoto(&h.app));
    arrow->SetBounds(0, 0, 48, 48);
    h.Force(313, 45, "45", UnidadGrados);
    // Field 317 is the off-route percentage. At 0 and at exactly 50 the pixels are the same; only
    // 50.1, strictly above 50, tints the arrow.
    h.Force(317, 0, "0");
    auto plain = Render(arrow);
    h.Force(317, 50.0, "50");
    auto atFifty = Render(arrow);
    h.Force(317, 50.1, "50.1");
    auto tinted = Render(arrow);
    EXPECT_TRUE(SamePixels(*plain, *atFifty));
    EXPECT_FALSE(SamePixels(*plain, *tinted));
    // Counts clearly red pixels (red above 60, green and blue below 16); the tinted arrow must
    // have more than 20.
    int red = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const TColorIG c = tinted->GetPixel(x, y);
            if (c.R() > 60 && c.G() < 16 && c.B() < 16)
                ++red;
        }
    EXPECT_GT(red, 20);
    EXPECT_TRUE(golden::Matches(*plain, "display/arrow_goto_45", 8, 4));
    EXPECT_TRUE(golden::Matches(*tinted, "display/arrow_goto_45_tinted", 8, 4));
}

TEST(ArrowGoto, AWideElementGetsACentredSquare)
{
    Harness h;
    auto* arrow = h.Add(new TGadgetArrowGoto(&h.app));
    h.Force(313, 0, "0", UnidadGrados);
    h.Force(317, 0, "0");
    // A 100 by 50 box gets 25 pixels of padding on each side, leaving a centred 50 by 50 square.
    // Nothing is drawn in columns 0 to 24 or 75 to 99.
    arrow->SetBounds(0, 0, 100, 50);
    auto wide = Render(arrow);
    EXPECT_EQ(arrow->padding.left, 25);
    EXPECT_EQ(arrow->padding.right, 25);
    EXPECT_EQ(Drawn(*wide, 0, 0, 25, 50) + Drawn(*wide, 75, 0, 100, 50), 0);
    EXPECT_GT(Drawn(*wide, 25, 0, 75, 50), 0);

    // Taller than wide: stretched over the whole element.
    Harness h2;
    auto* tall = h2.Add(new TGadgetArrowGoto(&h2.app));
    h2.Force(313, 0, "0", UnidadGrados);
    // Taller than wide, the padding stays at Scale(1), and the arrow reaches both the top 20 and
    // the bottom 20 rows.
    tall->SetBounds(0, 0, 40, 100);
    auto high = Render(tall);
    EXPECT_GT(Drawn(*high, 0, 0, 40, 20), 0);
    EXPECT_GT(Drawn(*high, 0, 80, 40, 100), 0);
    EXPECT_EQ(tall->padding.left, TPDAUIEngineElement::Scale(1));
}

// ---- next manoeuvre ----

TEST(NextManuobre, StyleFollowsTheSettingTheValueAndThePictureWidth)
{
    // Widths 47 and 48 fall on either side of the width that decides the style in setting 0.
    auto w47 = Picture(47, 20, 0, true), w48 = Picture(48, 20, 0, true);
    struct Row {
        int setting;
        double value;
        const TDibIG* picture;
        bool small;
    };
    // Setting 0: small for a 47-wide picture, a negative value or no picture, and not small for 48
    // wide. Setting 1: small only for a negative value, even with 47 or no picture. Setting 2 with
    // a 47-wide picture: small.
    const Row rows[] = {
        {0, 100, w47.get(), true},  {0, 100, w48.get(), false}, {0, -1, w48.get(), true},
        {1, -1, w47.get(), true},   {1, 100, w47.get(), false}, {1, 0, nullptr, false},
        {0, 0, nullptr, true},      {2, 100, w47.get(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.setting << " " << row.value << " "
                                        << (row.picture ? row.picture->Width() : 0));
        EXPECT_EQ(TGadgetNextManuobre::SmallStyle(row.setting, row.value, row.picture), row.small);
    }
}

TEST(NextManuobre, FittedPictureRectangles)
{
    Harness h;
    auto* g = h.Add(new TGadgetNextManuobre(&h.app, 314));
    // A new gadget has a minimum width of 64 and is centred.
    EXPECT_EQ(g->minimumWidth, 64);
    EXPECT_EQ(g->align, TPDAUIEngineElement::AlignCenter);
    auto p64 = Picture(64, 64, 0, true), p100 = Picture(100, 50, 0, true), p32x64 = Picture(32, 64, 0, true);
    struct Row {
        int align;
        TRectIG content;
        const TDibIG* picture;
        TRectIG expected;
    };
    const Row rows[] = {
        // Room enough: natural size, centred.
        {TPDAUIEngineElement::AlignCenter, TRectIG(0, 0, 100, 100), p64.get(), TRectIG(18, 18, 82, 82)},
        // Not centred: the whole content, a centred square when wider.
        {TPDAUIEngineElement::AlignStart, TRectIG(0, 0, 100, 100), p64.get(), TRectIG(0, 0, 100, 100)},
        {TPDAUIEngineElement::AlignStart, TRectIG(0, 0, 120, 60), p32x64.get(), TRectIG(30, 0, 90, 60)},
        // Taller than content + 20: fitted by aspect.
        {TPDAUIEngineElement::AlignCenter, TRectIG(0, 0, 100, 40), p64.get(), TRectIG(30, 0, 70, 40)},
        // Low content: fitted by aspect, wide picture by width.
        {TPDAUIEngineElement::AlignCenter, TRectIG(10, 10, 40, 30), p100.get(), TRectIG(10, 12, 40, 27)},
        // Natural size reduced to the height, then to the width.
        {TPDAUIEngineElement::AlignCenter, TRectIG(0, 0, 40, 50), p64.get(), TRectIG(0, 5, 40, 45)},
    };
    // Worked rows: 64 in 100x100 is centred at (100-64)/2 = 18, giving 18..82. Start-aligned,
    // 120x60 becomes a centred 60 square at 30..90. Content 100x40 fits 64 to 40x40 at 30..70. The
    // 100x50 picture in 30x20 content fits to 30x15, and (20-15)/2 = 2 gives 12..27. Content 40x50
    // takes 64 to 40x40, and (50-40)/2 = 5 gives 5..45.
    for (const Row& row : rows) {
        g->align = row.align;
        const TRectIG r = g->FittedRect(row.content, *row.picture);
        EXPECT_EQ(r, row.expected) << row.content.right << "x" << row.content.bottom;
    }
    // Content of zero width or zero height gives an empty rectangle.
    EXPECT_EQ(g->FittedRect(TRectIG(0, 0, 0, 50), *p64), TRectIG());
    EXPECT_EQ(g->FittedRect(TRectIG(0, 0, 50, 0), *p64), TRectIG());
}

TEST(NextManuobre, SmallStyleDrawsThePictureTopRightAndTheArrowOverIt)
{
    Harness h;
    // Setting 0 with a 40-wide picture chooses the small style.
    h.app.engine.config->manoeuvreStyle = 0;
    auto picture = Picture(40, 40, TColorIG(0x0000FFu), false);
    h.Force(314, 120, "120", UnidadMetros, false, picture.get());
    // A bearing of -1000 means no target, so no arrow covers the picture.
    h.Force(313, -1000, "", UnidadGrados);
    auto* g = h.Add(new TGadgetNextManuobre(&h.app, 314));
    g->SetBounds(0, 0, 90, 90);
    auto dib = Render(g);
    // The picture fills the top-right 30 by 30 corner of the 90 by 90 element, a third of its
    // side, and nothing is drawn anywhere else.
    EXPECT_EQ(CountOther(*dib, TRectIG(60, 0, 90, 30), TColorIG(0x0000FFu)), 0);
    EXPECT_EQ(Drawn(*dib, 0, 30, 90, 90) + Drawn(*dib, 0, 0, 60, 30), 0);
    // With a target, the arrow covers the element.
    h.Force(313, 0, "0", UnidadGrados);
    auto withArrow = Render(g);
    EXPECT_GT(Drawn(*withArrow, 0, 30, 90, 90), 0);
}

TEST(NextManuobre, FittedStyleCentresThePicture)
{
    Harness h;
    h.app.engine.config->manoeuvreStyle = 1;
    auto opaque = Picture(64, 64, TColorIG(0x00FF00u), false);
    h.Force(314, 120, "120", UnidadMetros, false, opaque.get());
    auto* g = h.Add(new TGadgetNextManuobre(&h.app, 314));
    g->SetBounds(0, 0, 100, 100);
    auto dib = Render(g);
    // 18..82 inflated by -4 and moved 3 right: a picture without alpha.
    EXPECT_EQ(CountOther(*dib, TRectIG(25, 22, 81, 78), TColorIG(0x00FF00u)), 0);
    // The drawn area is exactly 56 by 56 pixels, all of them the picture's green.
    EXPECT_EQ(Drawn(*dib, 0, 0, 100, 100), 56 * 56);
    // A negative value always gives the small style.
    h.Force(314, -1, "", UnidadMetros, false, opaque.get());
    h.Force(313, -1000, "", UnidadGrados);
    auto small = Render(g);
    // The small style draws a square a third of 100, 33 by 33.
    EXPECT_EQ(Drawn(*small, 0, 0, 100, 100), 33 * 33);
    // No picture in the fitted style: nothing.
    h.Force(314, 10, "", UnidadMetros, false, nullptr);
    // Setting 1 with no picture draws nothing at all.
    EXPECT_EQ(Drawn(*Render(g), 0, 0, 100, 100), 0);
}

TEST(NextManuobre, TheLibrarysPicturesPaint)
{
    Harness h;
    auto* g = h.Add(new TGadgetNextManuobre(&h.app, 314));
    g->SetBounds(0, 0, 96, 96);
    h.app.At(30);
    auto dib = Render(g);
    EXPECT_TRUE(golden::Matches(*dib, "display/next_manoeuvre_fitted", 8, 4));
    EXPECT_FALSE(g->flag == h.app.engine.config->nextManoeuvreFlag.GetValor());
}

// ---- sky plot ----

TEST(SkyPlot, LabelsHaveTwoDigits)
{
    // Numbers below 10 are padded to two digits with a zero; longer numbers are kept whole.
    EXPECT_EQ(TGadgetMapaSatelites::Label(7), "07");
    EXPECT_EQ(TGadgetMapaSatelites::Label(12), "12");
    EXPECT_EQ(TGadgetMapaSatelites::Label(0), "00");
    EXPECT_EQ(TGadgetMapaSatelites::Label(132), "132");
}

TEST(SkyPlot, PositionsAroundTheZenith)
{
    struct Row {
        int R;
        double elevation, azimuth;
        int x, y;
    };
    // The centre is (100,100). With R 97 the horizon lies 7 in, at 90 px: north is y 10, east x
    // 190, south y 190. An elevation of 90 sits at the centre, and 45 at 270 lies halfway west, at
    // x 55. Elevations are clamped: -20 acts as 0 and 120 as 90. With R 7 or less, every satellite
    // goes to the centre.
    const Row rows[] = {
        {97, 0, 0, 100, 10},    {97, 0, 90, 190, 100},  {97, 0, 180, 100, 190}, {97, 90, 45, 100, 100},
        {97, 45, 270, 55, 100}, {97, -20, 0, 100, 10},  {97, 120, 0, 100, 100},
        // Too small for the rim: every satellite at the centre.
        {7, 0, 0, 100, 100},    {3, 10, 200, 100, 100}, {0, 0, 90, 100, 100},
    };
    for (const Row& row : rows) {
        const TPointIG p = TGadgetMapaSatelites::Position(100, 100, row.R, row.elevation, row.azimuth);
        EXPECT_NEAR(p.x, row.x, 1) << row.R << " " << row.elevation << " " << row.azimuth;
        EXPECT_NEAR(p.y, row.y, 1) << row.R << " " << row.elevation << " " << row.azimuth;
    }
}

TEST(SkyPlot, SatellitesInUseAreFilled)
{
    Harness h;
    auto* plot = h.Add(new TGadgetMapaSatelites(&h.app));
    TMapaSatelites map;
    plot->map = &map;
    plot->SetBounds(0, 0, 120, 120);
    const TColorIG fill(TGadgetMapaSatelites::kInUseColour);
    // The number of pixels that are exactly colour c.
    auto count = [&](const TDibIG& dib, TColorIG c) {
        return 120 * 120 - CountOther(dib, TRectIG(0, 0, 120, 120), c);
    };
    // The last member marks whether the satellite is in use. An idle one gets no fill and black
    // text; one in use gets more than 20 fill pixels and white text.
    map.satelites = {{7, 90, 0, 40, false}};
    auto idle = Render(plot);
    EXPECT_EQ(count(*idle, fill), 0);
    EXPECT_GT(count(*idle, TColorIG(0x000000u)), 0);  // black text
    map.satelites = {{7, 90, 0, 40, true}};
    auto used = Render(plot);
    EXPECT_GT(count(*used, fill), 20);
    EXPECT_GT(count(*used, TColorIG(0xFFFFFFu)), 0);  // white text

    map.satelites = {{12, 0, 90, 40, true}, {3, 30, 200, 40, false}, {25, 60, 330, 40, true}};
    EXPECT_TRUE(golden::Matches(*Render(plot), "display/sky_plot", 8, 6));
    // No map: only the background.
    plot->map = nullptr;
    EXPECT_EQ(Drawn(*Render(plot), 0, 0, 120, 120), 0);
}

TEST(SkyPlot, MixingTwoColours)
{
    // Mix gives the percentage of the first colour. At 30, red is 0.3*255 + 0.7*8, about 82, and
    // green and blue come to 93 and 111. Percentages are clamped to 0..100, and colours are
    // compared as RGB565.
    const TColorIG white(255, 255, 255), navy(0x08, 0x18, 0x31);
    const struct {
        int percent;
        TColorIG mixed;
    } rows[] = {
        {-5, navy}, {0, navy}, {30, TColorIG(82, 93, 111)}, {100, white}, {105, white},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.mixed.ToRGB565(), TGadgetMapaSatelites::Mix(white, navy, r.percent).ToRGB565()) << r.percent;
}

// Without a sky picture the plot draws its horizon, the 30 and 60 degree rings
// and the four headings, the lines a shade between the foreground and the
// colour of the box it stands on; a skin's picture brings its own.
TEST(SkyPlot, RingsAndHeadingsWithoutASkyPicture)
{
    Harness h;
    const TColorIG navy(0x08, 0x18, 0x31), white(255, 255, 255);
    // A navy frame background is the colour the plot mixes its lines against.
    TPDAUIEngineStyleBackground& sky = h.frame->backgrounds.Edit(TPDAUIEngineElement::StateNormal);
    sky.kind = TPDAUIEngineStyleBackground::KindColor;
    sky.colour = navy;
    sky.alpha = 255;
    auto* plot = h.Add(new TGadgetMapaSatelites(&h.app));
    TMapaSatelites map;
    plot->map = &map;
    plot->foregrounds[TPDAUIEngineElement::StateNormal] = white.color;
    plot->SetBounds(0, 0, 120, 120);
    const TColorIG line = TGadgetMapaSatelites::Mix(white, navy, 30);
    // The line's colour near a point (within a pixel each way).
    auto near = [&](const TDibIG& dib, int x, int y, TColorIG c) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dib.GetPixel(x + dx, y + dy).ToRGB565() == c.ToRGB565())
                    return true;
        return false;
    };
    auto chart = Render(plot, navy);
    // R 60, the horizon 7 pixels in: rings of 53, 35 and 17 pixels.
    for (int radius : {53, 35, 17}) {
        const int d = (int)std::lround(radius * std::sqrt(0.5));
        EXPECT_TRUE(near(*chart, 60 + d, 60 - d, line)) << radius;
        EXPECT_TRUE(near(*chart, 60 - d, 60 + d, line)) << radius;
    }
    EXPECT_TRUE(near(*chart, 60, 90, line));   // the north-south line
    EXPECT_TRUE(near(*chart, 30, 60, line));   // the east-west line
    // A letter in the foreground where each heading meets the horizon.
    const TPointIG headings[] = {{60, 7}, {113, 60}, {60, 113}, {7, 60}};
    for (const TPointIG& p : headings) {
        int bright = 0;
        for (int y = std::max(0, p.y - 8); y < std::min(120, p.y + 9); ++y)
            for (int x = std::max(0, p.x - 7); x < std::min(120, p.x + 8); ++x)
                bright += chart->GetPixel(x, y).R() > 200;
        EXPECT_GT(bright, 4) << p.x << "," << p.y;
    }
    // The skin's own picture: no rings of the plot's.
    auto picture = Picture(4, 4, navy, false);
    plot->image = picture.get();
    auto pictured = Render(plot, navy);
    plot->image = nullptr;
    EXPECT_EQ(0, 120 * 120 - CountOther(*pictured, TRectIG(0, 0, 120, 120), line));
}

// ---- value chooser ----

class PaintedObject : public TElementoGPS {
public:
    struct Call {
        TRectIG rect;
        TColorIG back;
        int field;
        const TValCampo* value;
        bool selected;
    };
    // Always succeeds and reports `own` as the value; setting own to -1 is how a test makes
    // "nothing chosen".
    bool Retorna_Val_Campo(int field, TValCampo& v) const override
    {
        v = TValCampo();
        v.valor = own;
        return true;
    }
    void Pinta_Val_Campo(IDC&, const TRectIG& rect, TColorIG back, TColorIG, int field, const TValCampo* value,
                         bool selected) const override
    {
        calls.push_back({rect, back, field, value, selected});
    }
    double own = 2;
    // Mutable because the painting override is const but still has to record its calls.
    mutable std::vector<Call> calls;
};

TEST(ValueChooser, RowsAreInsetByMagnitude)
{
    const TRectIG row(0, 0, 200, 40);
    // For magnitude 14, a 200 by 40 row is inset 40 pixels across and 5 down, giving 40,5,160,35;
    // for magnitude 1, the inset is 1 on every side.
    EXPECT_EQ(TGadgetElementoGPSAutoPintable::ItemRect(row, 14), TRectIG(40, 5, 160, 35));
    EXPECT_EQ(TGadgetElementoGPSAutoPintable::ItemRect(row, 1), TRectIG(1, 1, 199, 39));
}

TEST(ValueChooser, TheObjectDrawsTheValueAndEachChoice)
{
    Harness h;
    PaintedObject object;
    auto* chooser = new TGadgetElementoGPSAutoPintable(&h.app, &object, 760);
    h.Add(chooser);
    ASSERT_NE(chooser->listBox, nullptr);
    // The list box is owner-drawn, and its callback data points back at the chooser, which paints
    // each row.
    EXPECT_TRUE(chooser->listBox->ownerDraw);
    EXPECT_EQ(chooser->listBox->callbackData, chooser);
    chooser->value = "shown";
    chooser->SetBounds(0, 0, 200, 40);
    // Distinct pressed and normal item colours let the test tell a selected row from an unselected
    // one.
    chooser->listBox->itemBackgrounds[TPDAUIEngineElement::StatePressed].colour = 0x112233;
    chooser->listBox->itemBackgrounds[TPDAUIEngineElement::StateNormal].colour = 0x445566;
    for (int i = 0; i < 3; ++i) {
        auto* v = new TValCampo();
        v->valor = i;
        chooser->choices.Add(v);
    }

    // One paint asks the object once for the closed box. The background is 0xFF00FF, and the value
    // is null, so the object uses its own. The width is 200 less the row height, the paddings and
    // both borders. The chooser's value text stays "shown".
    Render(chooser);
    ASSERT_EQ(object.calls.size(), 1u);
    EXPECT_EQ(object.calls[0].back, TColorIG(0xFF00FFu));
    EXPECT_EQ(object.calls[0].value, nullptr);
    EXPECT_EQ(object.calls[0].rect.right - object.calls[0].rect.left,
              200 - (object.calls[0].rect.bottom - object.calls[0].rect.top) - chooser->padding.left -
                  chooser->padding.right - 2 * chooser->borders[0].width);
    EXPECT_EQ(chooser->value, "shown");

    // Nothing chosen yet (-1): the combo box's own words, not the object's drawing.
    object.own = -1;
    object.calls.clear();
    Render(chooser);
    EXPECT_TRUE(object.calls.empty());
    EXPECT_EQ(chooser->value, "shown");

    object.calls.clear();
    IDC dc;
    // The callback paints choice 1 as selected, on the pressed background, in ItemRect(row, 14),
    // and returns 1.
    EXPECT_EQ(chooser->listBox->drawItemCallback(chooser, &dc, 0, 0, 200, 40, 0, 1, 1, 1), 1);
    ASSERT_EQ(object.calls.size(), 1u);
    EXPECT_EQ(object.calls[0].value, chooser->choices[1]);
    EXPECT_EQ(object.calls[0].back, TColorIG(0x112233u));
    EXPECT_TRUE(object.calls[0].selected);
    EXPECT_EQ(object.calls[0].rect, TRectIG(40, 5, 160, 35));
    // Unselected choice 2 takes the normal item background.
    EXPECT_EQ(chooser->PaintItem(&dc, 0, 0, 200, 40, 2, 0, 1), 1);
    EXPECT_EQ(object.calls.back().back, TColorIG(0x445566u));
    // A row the choices do not have draws nothing.
    EXPECT_EQ(chooser->PaintItem(&dc, 0, 0, 200, 40, 3, 0, 1), 0);
    EXPECT_EQ(chooser->PaintItem(&dc, 0, 0, 200, 40, -1, 0, 1), 0);
    // The out-of-range rows added no calls, so only the two from the callback and row 2 remain.
    EXPECT_EQ(object.calls.size(), 2u);
}

} // namespace
