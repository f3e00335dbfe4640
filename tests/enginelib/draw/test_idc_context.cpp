// The drawing context as an object: targets, the double buffer, versions,
// fonts, text callbacks and the placement matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "test_idc_support.h"

using namespace idctest;

// Nested BeginPaintDib calls stack up: the inner target gets its own client rect and an empty
// clip, and each EndPaintDib brings back the previous bitmap with its clip, until the context has
// no target at all.
TEST(IdcTarget, BeginPaintDibNestsAndRestoresTargetAndClip)
{
    // The two bitmaps differ in size and depth (16 and 32 bits), so the client rect and the pixels
    // show which one is current.
    TDibIG a, b;
    a.Crea(10, 10, 16);
    b.Crea(6, 4, 32);
    IDC dc;
    // With no target, the client rect is the empty rectangle.
    EXPECT_EQ(dc.GetClientRect(), TRectIG());
    ASSERT_TRUE(dc.BeginPaintDib(&a));
    EXPECT_EQ(dc.GetClientRect(), TRectIG(0, 0, 10, 10));
    dc.SelectClipRect(TRectIG(1, 1, 3, 3));
    ASSERT_TRUE(dc.BeginPaintDib(&b));
    EXPECT_EQ(dc.GetDib(), &b);
    EXPECT_EQ(dc.GetClientRect(), TRectIG(0, 0, 6, 4));
    EXPECT_EQ(dc.GetClipRect(), TRectIG()); // a new target starts unclipped
    dc.SetBrush(kRed, 0);
    dc.SetPen(kRed, 1);
    // This fills the whole of b; the checked pixel (5,3) is its bottom-right corner.
    dc.Rectangle(TRectIG(0, 0, 6, 4));
    dc.EndPaintDib();
    EXPECT_EQ(dc.GetDib(), &a);
    EXPECT_EQ(dc.GetClipRect(), TRectIG(1, 1, 3, 3));
    // This is drawn under the restored clip (1,1,3,3), so only pixels inside it turn red. Pixel
    // (3,3) stays black, which shows that the clip's right and bottom edges are excluded.
    dc.Rectangle(TRectIG(0, 0, 10, 10));
    dc.EndPaintDib();
    EXPECT_EQ(dc.GetDib(), nullptr);
    EXPECT_EQ(b.GetPixel(5, 3), kRed);
    EXPECT_EQ(a.GetPixel(1, 1), kRed);
    EXPECT_EQ(a.GetPixel(3, 3), kBlack); // the restored clip held
}

// Only a change of the version is asserted, not its size or direction.
TEST(IdcTarget, DrawingChangesTheTargetVersion)
{
    Canvas c(8, 8);
    uint64_t v = c.dib.Version();
    c.dc.SetBrush(kRed, 0);
    c.dc.Rectangle(TRectIG(0, 0, 2, 2));
    EXPECT_NE(c.dib.Version(), v);
    // SetPixel marks lazily: at the next other call or at EndPaintDib.
    v = c.dib.Version();
    c.dc.SetPixel(5, 5, kBlue);
    // Line is the other call that flushes the mark SetPixel left pending, besides marking its own
    // drawing.
    c.dc.Line(0, 7, 3, 7);
    EXPECT_NE(c.dib.Version(), v);
    v = c.dib.Version();
    c.dc.SetPixel(6, 6, kBlue);
    // EndPaintDib is the only call after this SetPixel, so the version change seen next must come
    // from its flush.
    c.dc.EndPaintDib();
    EXPECT_NE(c.dib.Version(), v);
    c.dc.BeginPaintDib(&c.dib); // for the Canvas destructor
}

// IDCdir starts at 100 x 100, with no stereo and with OpenGL mode refused. SetSize then builds a
// 32-bit back buffer without alpha.
TEST(IdcTarget, DoubleBufferIs32BitsAndFollowsItsSize)
{
    IDCdir dc;
    EXPECT_EQ(dc.sizeX, 100.0f);
    EXPECT_EQ(dc.sizeY, 100.0f);
    EXPECT_EQ(dc.IsStereoDouble(), 0);
    EXPECT_FALSE(dc.BeginOpenGLMode());
    ASSERT_TRUE(dc.SetSize(20, 10));
    const TDibIG& back = dc.GetBackBuffer();
    EXPECT_EQ(back.Bpp(), 32);
    EXPECT_FALSE(back.Tiene_Alphas());
    EXPECT_EQ(back.Height(), 10); // top-down
    EXPECT_EQ(dc.GetClientRect(), TRectIG(0, 0, 20, 10));
    dc.SetBrush(kYellow, 0);
    dc.SetPen(kYellow, 1);
    dc.Rectangle(TRectIG(0, 0, 20, 10));
    EXPECT_EQ(dc.GetBackBuffer().GetPixel(19, 9), kYellow);

    // A temporary bitmap takes the drawing; the back buffer keeps its pixels.
    TDibIG page;
    page.Crea(12, 5, 32);
    ASSERT_TRUE(dc.BeginPaintDib(&page));
    // The client rect keeps the back buffer's 20 x 10 size even though page is 12 x 5; only page's
    // pixel (3,3) is checked afterwards.
    EXPECT_EQ(dc.GetClientRect(), TRectIG(0, 0, 20, 10)); // still the screen
    dc.SetBrush(kBlue, 0);
    dc.SetPen(kBlue, 1);
    dc.Rectangle(TRectIG(0, 0, 20, 10));
    dc.EndPaintDib();
    EXPECT_EQ(page.GetPixel(3, 3), kBlue);
    EXPECT_EQ(dc.GetBackBuffer().GetPixel(3, 3), kYellow);

    // Resizing gives a new black buffer; the same size keeps the pixels.
    ASSERT_TRUE(dc.SetSize(20, 10));
    EXPECT_EQ(dc.GetBackBuffer().GetPixel(3, 3), kYellow);
    ASSERT_TRUE(dc.SetSize(30, 12));
    EXPECT_EQ(dc.GetClientRect(), TRectIG(0, 0, 30, 12));
    EXPECT_EQ(dc.GetBackBuffer().GetPixel(3, 3), kBlack);
    // Brush and pen are still blue from the page drawing, so they survive both EndPaintDib and
    // SetSize.
    dc.Rectangle(TRectIG(25, 10, 30, 12));
    EXPECT_EQ(dc.GetBackBuffer().GetPixel(29, 11), kBlue);
}

TEST(IdcTarget, DoubleBufferSavesAsA24BitImage)
{
    // The engine keeps the screen as a 24-bit image for transitions.
    IDCdir dc;
    ASSERT_TRUE(dc.SetSize(6, 4));
    dc.SetBrush(TColorIG(10, 200, 30), 0);
    dc.SetPen(TColorIG(10, 200, 30), 1);
    dc.Rectangle(TRectIG(0, 0, 3, 4));
    TDibIG saved;
    // Asigna copies the back buffer and ConvertDIB_24 drops it to 24 bits. The colour (10,200,30)
    // comes through unchanged.
    ASSERT_TRUE(saved.Asigna(dc.GetBackBuffer()));
    ASSERT_TRUE(saved.ConvertDIB_24());
    EXPECT_EQ(saved.GetPixel(1, 1), TColorIG(10, 200, 30)); // exact in 24 bits
    EXPECT_EQ(saved.GetPixel(4, 1), kBlack);
    // ... and draws it back with the transition's alpha.
    TAdvStetchDIBitsData data;
    data.alpha = 255;
    dc.SetBrush(kBlack, 0);
    dc.SetPen(kBlack, 1);
    dc.Rectangle(TRectIG(0, 0, 6, 4));
    // Source x 0..6 lands 1:1 on destination x 3..9, and the part past x = 6 falls off the buffer.
    // Destination (4,2) reads source (1,2), which is green. Pixel (2,2) lies left of the
    // destination, so it stays black. At alpha 255 the copy is exact.
    EXPECT_TRUE(dc.StretchDIBits_Adv(TRectIG(3, 0, 9, 4), TRectIG(0, 0, 6, 4), &saved, data));
    EXPECT_EQ(dc.GetBackBuffer().GetPixel(4, 2), TColorIG(10, 200, 30));
    EXPECT_EQ(dc.GetBackBuffer().GetPixel(2, 2), kBlack);
}

// SetScale clamps its argument: values above 64, infinity included, become 64. Zero, negatives and
// NaN become 1 rather than keeping the previous scale. Small positives such as 0.01 are kept.
TEST(IdcTarget, TheLibrarysDrawingScaleIsAPositiveNumberUpTo64)
{
    IDC dc;
    EXPECT_FLOAT_EQ(1.0f, dc.GetScale());
    const struct {
        float set, got;
    } cases[] = {{1.5f, 1.5f}, {64.0f, 64.0f}, {64.5f, 64.0f}, {INFINITY, 64.0f}, {0.01f, 0.01f},
                 {0.0f, 1.0f},  {-2.0f, 1.0f},  {NAN, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        dc.SetScale(c.set);
        EXPECT_FLOAT_EQ(c.got, dc.GetScale());
    }
}

TEST(IdcFonts, StockFontsAreSharedByDescription)
{
    // Stock fonts share an id per description: here the name's case does not matter, but boldness
    // does. Ids are above 0. A null or empty name, or size 0, returns 0, and ids out of range give
    // a null font.
    const int a = IDC::CreateStockFont("Arial", 12, 0, false, 1.0f);
    const int b = IDC::CreateStockFont("arial", 12, 0, false, 1.0f);
    const int c = IDC::CreateStockFont("Arial", 12, 0, true, 1.0f);
    EXPECT_GT(a, 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    TFontIG* f = IDC::GetStockFont(c);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Name(), "Arial");
    EXPECT_EQ(f->Size(), 12);
    EXPECT_TRUE(f->Bold());
    EXPECT_EQ(IDC::GetStockFont(a), IDC::GetStockFont(b));
    EXPECT_EQ(IDC::GetStockFont(0), nullptr);
    EXPECT_EQ(IDC::GetStockFont(-4), nullptr);
    EXPECT_EQ(IDC::GetStockFont(1000000), nullptr);
    EXPECT_EQ(IDC::CreateStockFont("", 12, 0, false, 1.0f), 0);
    EXPECT_EQ(IDC::CreateStockFont(nullptr, 12, 0, false, 1.0f), 0);
    EXPECT_EQ(IDC::CreateStockFont("Arial", 0, 0, false, 1.0f), 0);
}

TEST(IdcFonts, SelectAndRestoreFont)
{
    IDC dc;
    EXPECT_EQ(dc.GetFont(), nullptr);
    TFontIG f;
    ASSERT_TRUE(f.Create("DejaVu Sans", 14, true, 1, 1.0f, false));
    // SelectFont returns the font it replaces (none here), and RestoreFont puts that one back.
    EXPECT_EQ(dc.SelectFont(&f), nullptr);
    EXPECT_EQ(dc.GetFont(), &f);
    dc.RestoreFont();
    EXPECT_EQ(dc.GetFont(), nullptr);
}

TEST(IdcFonts, FontObjectAndScreenScale)
{
    // GetFontScreenScale returns its argument for 1 and 1.75.
    EXPECT_EQ(IDC::GetFontScreenScale(1.0f), 1.0f);
    EXPECT_EQ(IDC::GetFontScreenScale(1.75f), 1.75f);
    TFontIG f;
    EXPECT_FALSE(f.Prepare(1.0f)); // not created
    // A size of 0 makes Create fail and leaves the font uncreated.
    EXPECT_FALSE(f.Create("Arial", 0, false, 1, 1.0f, false));
    EXPECT_FALSE(f.IsCreated());
    ASSERT_TRUE(f.Create("Arial", 12, false, 1, 1.5f, true));
    EXPECT_TRUE(f.Italic());
    ASSERT_TRUE(f.Prepare(2.0f));
    // The pixel size is the size times the create scale times the prepare scale: 12 x 1.5 x 2 =
    // 36.
    EXPECT_EQ(f.PixelSize(), 36);
    // Prepare refuses a scale of 0 or NaN and keeps the last pixel size.
    EXPECT_FALSE(f.Prepare(0.0f));
    EXPECT_FALSE(f.Prepare(NAN));
    EXPECT_EQ(f.PixelSize(), 36);
}

namespace {

// Keeps the last arguments each callback received, so the test can see what the context forwarded.
// flag starts at -1 so that a forwarded 0 would still show.
struct Recorder {
    int draws = 0;
    std::string text;
    TRectIG rect;
    unsigned flags = 0;
    TColorIG colour = 1;
    bool hasBackground = false;
    TColorIG background = 0;
    TFontIG* font = nullptr;
    int flag = -1;
    int glyphCode = 0;
};

// The draw callback records its arguments, shrinks rect to 5 wide and returns 1, which DrawTextA
// hands back to its caller.
int RecDraw(void* user, IDC* dc, TFontIG* font, const char* text, TRectIG& rect, unsigned flags, TColorIG colour,
            const TColorIG* background)
{
    Recorder& r = *static_cast<Recorder*>(user);
    ++r.draws;
    r.text = text;
    r.rect = rect;
    r.flags = flags;
    r.colour = colour;
    r.hasBackground = background != nullptr;
    r.background = background ? *background : TColorIG(0);
    r.font = font;
    rect.right = rect.left + 5; // callbacks may write the rectangle back
    return 1;
}

// Measures 7 pixels per byte and 12 high, so "abc" gives (21,12).
TSizeIG RecMeasure(void* user, IDC* dc, TFontIG* font, const char* text, int maxWidth, unsigned flags)
{
    return TSizeIG(int(std::string(text).size()) * 7, 12);
}

int RecFlag(void* user, IDC* dc, int flag)
{
    static_cast<Recorder*>(user)->flag = flag;
    return 0;
}

// Fills the out-parameters and returns no bitmap, so the test sees GetGlyph's result and its
// out-values pass straight through.
TDibIG* RecGlyph(void* user, const char* family, int code, int size, TRectIG& source, int& advance, int& top)
{
    static_cast<Recorder*>(user)->glyphCode = code;
    source = TRectIG(1, 1, 5, 9);
    advance = 6;
    top = 2;
    return nullptr;
}

} // namespace

// The callbacks are set on the class, so one call to SetFontFunctionCallbacks serves every IDC.
TEST(IdcText, CallbacksCarryTheContextsTextCalls)
{
    IDC dc;
    TRectIG rect(0, 0, 40, 40);
    // Without callbacks: nothing drawn, measuring answers (-1, 0).
    IDC::SetFontFunctionCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
    // With no callbacks, DrawTextA returns 0, measuring gives (-1,0) and GetGlyph gives null.
    EXPECT_EQ(dc.DrawTextA("12 km", -1, rect, 16), 0);
    EXPECT_EQ(dc.GetTextExtent("abc", 100, 0), TSizeIG(-1, 0));
    EXPECT_EQ(dc.SetTextFlag(1), 0);
    int adv = 0, top = 0;
    TRectIG src;
    EXPECT_EQ(dc.GetGlyph("arial", 'A', 12, src, adv, top), nullptr);

    Recorder rec;
    IDC::SetFontFunctionCallbacks(RecDraw, RecMeasure, RecFlag, RecGlyph, &rec);
    TFontIG font;
    font.Create("Arial", 10, false, 1, 1.0f, false);
    dc.SelectFont(&font);
    // The speed-camera distance: opaque yellow background, flag 16.
    dc.SetBkMode(IDC::BkOpaque);
    dc.SetBkColor(TColoresIG::F_Yellow);
    EXPECT_EQ(dc.DrawTextA("350 m", -1, rect, 16), 1);
    EXPECT_EQ(rec.text, "350 m");
    EXPECT_EQ(rec.flags, 16u);
    // No text colour was set, so the colour passed is the context's default, black.
    EXPECT_EQ(rec.colour, kBlack);
    EXPECT_TRUE(rec.hasBackground);
    EXPECT_EQ(rec.background, TColoresIG::F_Yellow);
    EXPECT_EQ(rec.font, &font);
    // rect is passed by reference, so the callback's write reaches the caller: 0 + 5 = 5.
    EXPECT_EQ(rect.right, 5);
    // A length cuts the text; transparent mode passes no background.
    dc.SetBkMode(IDC::BkTransparent);
    EXPECT_EQ(dc.DrawTextA("350 m", 3, rect, 0), 1);
    EXPECT_EQ(rec.text, "350");
    EXPECT_FALSE(rec.hasBackground);
    // A null text returns 0.
    EXPECT_EQ(dc.DrawTextA(nullptr, 3, rect, 0), 0);
    EXPECT_EQ(dc.GetTextExtent("abc", 100, 0), TSizeIG(21, 12));
    EXPECT_EQ(dc.SetTextFlag(1), 0);
    EXPECT_EQ(rec.flag, 1);
    EXPECT_EQ(dc.GetGlyph("arial", 'A', 12, src, adv, top), nullptr);
    EXPECT_EQ(rec.glyphCode, 'A');
    EXPECT_EQ(src, TRectIG(1, 1, 5, 9));
    EXPECT_EQ(adv, 6);
    // The callbacks serve every context; nulls remove them.
    IDC other;
    // This context has no font selected and still reaches the shared draw callback.
    EXPECT_EQ(other.DrawTextA("x", -1, rect, 0), 1);
    IDC::SetFontFunctionCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(other.DrawTextA("x", -1, rect, 0), 0);
    // Obten_hdc returns the context's own address.
    EXPECT_EQ(dc.Obten_hdc(), static_cast<void*>(&dc));
}

TEST(IdcMatrix, RotationPutsTheSourceCentreOnTheDestinationCentre)
{
    TMatriz3RodAdv m;
    // The source centre (5,10) goes to the destination centre (110,70), and the 10 x 20 source
    // fills the 20 x 40 box, hence the 2x scale.
    m.SetRotation(0.7f, TRectIG(0, 0, 10, 20), TRectIG(100, 50, 120, 90)); // 2x scale
    double x, y;
    m.Transform(5, 10, x, y);
    EXPECT_NEAR(x, 110, 1e-9);
    EXPECT_NEAR(y, 70, 1e-9);
    // Clockwise on screen: the point above the centre moves right.
    m.SetRotation(1.5707964f, TRectIG(0, 0, 10, 10), TRectIG(0, 0, 10, 10));
    m.Transform(5, 0, x, y);
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(y, 5.0);
    EXPECT_TRUE(m.IsPixelExact());
    // A quarter turn exchanges the sides: a 4 x 8 source into an 8 x 4 box.
    m.SetRotation(-1.5707964f, TRectIG(0, 0, 4, 8), TRectIG(0, 0, 8, 4));
    EXPECT_TRUE(m.IsPixelExact());
    m.Transform(0, 0, x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 4.0);
    // Inverse.
    m.SetRotation(0.3f, TRectIG(0, 0, 7, 5), TRectIG(3, 3, 17, 13));
    // 0.3 rad is not a quarter turn, so the matrix is not pixel exact. Inverting it and mapping
    // (2,3) there and back returns within 1e-9.
    EXPECT_FALSE(m.IsPixelExact());
    TMatriz3RodAdv inv;
    ASSERT_TRUE(m.Invert(inv));
    double bx, by;
    m.Transform(2, 3, x, y);
    inv.Transform(x, y, bx, by);
    EXPECT_NEAR(bx, 2, 1e-9);
    EXPECT_NEAR(by, 3, 1e-9);
    // Singular matrices do not invert.
    TMatriz3RodAdv flat;
    // Zeroing m[1][1] of a default matrix makes it singular, so Invert returns false.
    flat.m[1][1] = 0;
    EXPECT_FALSE(flat.Invert(inv));
}
