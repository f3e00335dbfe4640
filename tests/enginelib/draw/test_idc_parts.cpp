// A drawing painted in parts, each under a clip, gives the pixels of the same
// drawing painted whole: the screen repaints only what changed, one clipped
// rectangle at a time, and a scaled, turned or smoothed image must not sample
// from where the clip starts instead of from where the image lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"

namespace {

const int kW = 64, kH = 48;

// Every pixel its own colour, with key pixels and (with an alpha plane) clear
// and half-clear pixels here and there.
void MakeImage(TDibIG& img, int w, int h, bool alpha)
{
    ASSERT_TRUE(img.Crea(w, h, 16, alpha, false));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const TColorIG c = (x * 7 + y * 3) % 11 == 5 ? TColorIG(255, 0, 255)
                                                         : TColorIG(uint8_t(x * 37 + y * 5), uint8_t(y * 29 + x),
                                                                    uint8_t((x ^ y) * 23));
            img.SetPixel(x, y, c);
        }
        if (alpha)
            for (int x = 0; x < w; ++x)
                img.AlphaRow(y)[x] = (x + y) % 5 == 0 ? 255 : (x + y) % 5 == 1 ? 128 : 0;
    }
    img.Touch();
}

enum class Way { Copy, Keyed, HalfClear, Smooth, Darkness, Turned };

const char* Name(Way w)
{
    static const char* const names[] = {"copy", "keyed", "half clear", "smooth", "darkness", "turned"};
    return names[int(w)];
}

void Draw(IDC& dc, Way way, const TRectIG& dst, const TRectIG& src, const TDibIG& img)
{
    TMatriz3RodAdv turn;
    turn.SetRotation(0.4f, src, dst);
    switch (way) {
    case Way::Copy:
        dc.StretchDIBits(dst, src, &img);
        break;
    case Way::Keyed:
        dc.StretchDIBits_Transparent(dst, src, &img, TColorIG(255, 0, 255));
        break;
    case Way::HalfClear:
        dc.StretchDIBits_Adv(dst, src, &img, TAdvStetchDIBitsData(0, TColorIG(), 0, 128, nullptr, 0, 0));
        break;
    case Way::Smooth:
        dc.StretchDIBits_Adv(dst, src, &img,
                             TAdvStetchDIBitsData(TAdvStetchDIBitsData::ModeSmooth, TColorIG(), 0, 255, nullptr, 0, 0));
        break;
    case Way::Darkness:
        dc.StretchDIBits_Adv(
            dst, src, &img,
            TAdvStetchDIBitsData(TAdvStetchDIBitsData::ModeColourByDarkness, TColorIG(20, 200, 90), 0, 255, nullptr, 0, 0));
        break;
    case Way::Turned:
        dc.StretchDIBits_Adv(dst, src, &img,
                             TAdvStetchDIBitsData(TAdvStetchDIBitsData::ModeRotated | TAdvStetchDIBitsData::ModeKeyColour,
                                                  TColorIG(), 0, 255, &turn, 0, 0));
        break;
    }
}

// A target with a pattern under the drawing, so blending shows.
void Prepare(TDibIG& t, int bpp)
{
    ASSERT_TRUE(t.Crea(kW, kH, bpp, false, false));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            t.SetPixel(x, y, (x / 4 + y / 4) % 2 ? TColorIG(40, 40, 48) : TColorIG(200, 196, 180));
}

int Differences(const TDibIG& a, const TDibIG& b, std::string& first)
{
    int n = 0;
    const size_t bytes = size_t(a.BytesPerPixel()) * kW;
    for (int y = 0; y < kH; ++y)
        if (std::memcmp(a.Row(y), b.Row(y), bytes) != 0)
            for (int x = 0; x < kW; ++x)
                if (a.GetPixel(x, y) != b.GetPixel(x, y) && n++ == 0)
                    first = "first at " + std::to_string(x) + "," + std::to_string(y);
    return n;
}

// Cuts along one axis: the target's edges, the drawing's edges, a pixel either
// side of them and a cut across the middle, sorted, each once.
std::vector<int> Cuts(int from, int to, int size)
{
    std::vector<int> c{0, size, from - 1, from, from + 1, (from + to) / 2, to - 1, to, to + 1};
    c.erase(std::remove_if(c.begin(), c.end(), [size](int v) { return v < 0 || v > size; }), c.end());
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    return c;
}

struct Case {
    const char* what;
    TRectIG src, dst;
};

} // namespace

TEST(IdcParts, ADrawingPaintedInClippedPartsIsTheDrawingPaintedWhole)
{
    const Case cases[] = {
        // A gradient bar a few pixels high stretched over a header: the
        // fault showed on its rows.
        {"stretched up by a fraction", {0, 0, 4, 7}, {3, 5, 61, 40}},
        // Nearest samples fall on a row's edge half way down.
        {"two rows over nine", {0, 0, 5, 2}, {4, 10, 41, 19}},
        {"shrunk by a fraction", {0, 0, 23, 19}, {6, 4, 19, 15}},
        {"stretched across, shrunk down", {2, 1, 9, 19}, {-3, 9, 50, 17}},
        {"stretched off the target", {0, 0, 5, 5}, {-17, -11, 80, 70}},
        {"a part of the image, odd factors", {3, 2, 17, 13}, {10, 7, 57, 44}},
        {"one to one", {0, 0, 23, 19}, {20, 14, 43, 33}},
    };
    for (bool alpha : {false, true}) {
        TDibIG img;
        MakeImage(img, 23, 19, alpha);
        for (const Case& c : cases)
            for (Way way : {Way::Copy, Way::Keyed, Way::HalfClear, Way::Smooth, Way::Darkness, Way::Turned})
                for (int targetBpp : {32, 16}) {
                    SCOPED_TRACE(std::string(c.what) + ", " + Name(way) + (alpha ? ", alpha plane" : "") +
                                 ", target " + std::to_string(targetBpp) + " bits");
                    TDibIG whole, parts;
                    Prepare(whole, targetBpp);
                    Prepare(parts, targetBpp);
                    IDC dc;
                    ASSERT_TRUE(dc.BeginPaintDib(&whole));
                    Draw(dc, way, c.dst, c.src, img);
                    dc.EndPaintDib();

                    // Each part between neighbouring cuts, painted alone.
                    const std::vector<int> xs = Cuts(c.dst.left, c.dst.right, kW);
                    const std::vector<int> ys = Cuts(c.dst.top, c.dst.bottom, kH);
                    ASSERT_TRUE(dc.BeginPaintDib(&parts));
                    for (size_t j = 0; j + 1 < ys.size(); ++j)
                        for (size_t i = 0; i + 1 < xs.size(); ++i) {
                            dc.SelectClipRect(TRectIG(xs[i], ys[j], xs[i + 1], ys[j + 1]));
                            Draw(dc, way, c.dst, c.src, img);
                        }
                    dc.Fin_SelectClipRgn();
                    dc.EndPaintDib();
                    std::string first;
                    EXPECT_EQ(0, Differences(parts, whole, first)) << first;
                }
    }
}

// Cells of one size laid from the target's corner, as the screen's damage
// falls, whatever the drawing's own edges.
TEST(IdcParts, CellsOfAnySizeGiveTheWholeStretch)
{
    TDibIG img;
    MakeImage(img, 2, 2, false);
    const TRectIG src(0, 0, 2, 2), dst(1, 2, 34, 35);
    TDibIG whole;
    Prepare(whole, 32);
    IDC dc;
    ASSERT_TRUE(dc.BeginPaintDib(&whole));
    dc.StretchDIBits_Transparent(dst, src, &img, TColorIG(255, 0, 255));
    dc.EndPaintDib();
    for (int cell : {1, 2, 5, 7, 24}) {
        SCOPED_TRACE("cells of " + std::to_string(cell));
        TDibIG parts;
        Prepare(parts, 32);
        ASSERT_TRUE(dc.BeginPaintDib(&parts));
        for (int y = 0; y < kH; y += cell)
            for (int x = 0; x < kW; x += cell) {
                dc.SelectClipRect(TRectIG(x, y, std::min(kW, x + cell), std::min(kH, y + cell)));
                dc.StretchDIBits_Transparent(dst, src, &img, TColorIG(255, 0, 255));
            }
        dc.EndPaintDib();
        std::string first;
        EXPECT_EQ(0, Differences(parts, whole, first)) << first;
    }
}
