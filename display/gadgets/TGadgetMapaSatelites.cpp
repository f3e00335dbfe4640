/*
 * Draws a sky plot of the satellites in a satellite map. Paint draws the element's style, then
 * centres the skin's sky picture if there is one, or else draws rings and headings with
 * PaintChart. It then places each satellite with Position by elevation and azimuth and labels it
 * with its two-digit number. The plot radius comes from the content area inside the borders and
 * paddings. Images are drawn with the skin settings' transparent key.
 */
#include "display/gadgets/TGadgetMapaSatelites.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/TMapaSatelites.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineValueTypes.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

const float kPi = 3.14159265f;
// Room kept at the rim for a label.
const int kRim = 7;
// DrawText: one line, centred both ways.
const int kCentredLine = 0x25;
// Share of the foreground in the chart's lines, the rest the sky's colour.
const int kLineShare = 30;

// NaN maps to 0 and values beyond int range to its limits, so overflowing coordinates stay
// drawable.
int ClampInt(double v)
{
    if (!(v == v))
        return 0;
    return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : (int)v);
}

// The colour the plot is drawn on: the first solid background from the
// element up; none when every one is an image or nothing.
bool SkyColour(const TPDAUIEngineElement* e, TColorIG& colour)
{
    // Walks up the parent chain and skips image backgrounds and any that are not fully opaque.
    for (; e; e = e->parent) {
        const TPDAUIEngineStyleBackground& b = e->backgrounds[TPDAUIEngineElement::StateNormal];
        if (b.kind == TPDAUIEngineStyleBackground::KindColor && b.alpha == 255) {
            colour = b.colour;
            return true;
        }
    }
    return false;
}

} // namespace

TColorIG TGadgetMapaSatelites::Mix(TColorIG a, TColorIG b, int percentOfA)
{
    const int p = std::max(0, std::min(percentOfA, 100));
    // Rounded weighted average per channel: at 30 percent, 255 over 0 gives (7650 + 50) / 100 =
    // 77.
    auto one = [p](int x, int y) { return (x * p + y * (100 - p) + 50) / 100; };
    return TColorIG(one(a.R(), b.R()), one(a.G(), b.G()), one(a.B(), b.B()));
}

void TGadgetMapaSatelites::PaintChart(IDC* dc, int cx, int cy, int R)
{
    const TColorIG fore = foregrounds[StateNormal];
    TColorIG sky(0u);
    const bool onColour = SkyColour(this, sky);
    // On a solid sky the lines are softened toward it; over an image or nothing they use the plain
    // foreground.
    const TColorIG line = onColour ? Mix(fore, sky, kLineShare) : fore;
    // The horizon circle leaves kRim pixels free for the heading letters; a plot smaller than that
    // draws no rings.
    const int horizon = std::max(0, R - kRim);
    // Rings sit at a third, two thirds and all of the horizon radius, which Position maps to
    // elevations 60, 30 and 0.
    dc->SetPen(line, 1);
    // The horizon and the 30 and 60 degree rings, with the four headings
    // across them.
    for (int ring = 1; ring <= 3; ++ring)
        if (horizon * ring / 3 > 0)
            dc->Circle(cx, cy, horizon * ring / 3, false);
    dc->Line(cx - horizon, cy, cx + horizon, cy);
    dc->Line(cx, cy - horizon, cx, cy + horizon);
    static const char* const kHeadings[] = {"N", "E", "S", "W"};
    const int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        const DString text(kHeadings[i]);
        // Paint calls this only after it has found engine non-null.
        const TSizeIG size = engine->GetTextExtent(font, text, 100, 0);
        // The text width is held between 0 and 100 pixels and gets 4 more of margin.
        const int tw = std::max(0, std::min(size.cx, 100)) + 4, th = std::max(0, size.cy);
        // Each letter is centred where its axis meets the horizon: N above, E right, S below, W
        // left.
        const int x = cx + dx[i] * horizon, y = cy + dy[i] * horizon;
        TRectIG box(x - tw / 2, y - th / 2, x - tw / 2 + tw, y - th / 2 + th);
        // The ring stops short of the letter.
        if (onColour) {
            dc->SetBrush(sky);
            dc->SetPen(sky, 1);
            dc->Rectangle(box);
        }
        engine->DrawText(dc, font, fore, nullptr, text, box, kCentredLine);
    }
}

TGadgetMapaSatelites::TGadgetMapaSatelites(TOrbetaAppServices* application) : app(application)
{
    tag = "gadgetMapaSatelites";
    showsLiveData = 1;
}

TGadgetMapaSatelites::~TGadgetMapaSatelites() = default;

void TGadgetMapaSatelites::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                  TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementCanvas::OnLoad(e, p, par, xmlNode, stream);
    if (page)
        satelliteImage = page->resources.GetImage("pageSatellitesSkySatellite", false, false);
    else if (engine)
        satelliteImage = engine->resources.GetImage("pageSatellitesSkySatellite", false, false);
}

DString TGadgetMapaSatelites::Label(int number)
{
    char text[16];
    // At least two digits: satellite 7 reads "07".
    std::snprintf(text, sizeof text, "%02d", number);
    return DString(text);
}

TPointIG TGadgetMapaSatelites::Position(int cx, int cy, int R, double elevation, double azimuth)
{
    // Below the horizon counts as on it, beyond the zenith as at it; a plot too
    // small for the rim puts every satellite at the centre.
    const float e = (float)std::min(90.0, std::max(0.0, elevation == elevation ? elevation : 90.0));
    const float span = (float)std::max(0, R - kRim);
    // Azimuth 0 gives a quarter turn, which is up on screen, and 90 gives 0, which is right, so
    // north is up and east is right.
    const float angle = kPi / 2 - (float)azimuth * kPi / 180.0f;
    // The factor is about 1/90: with a span of 90, elevation 45 sits 45 pixels out, 0 lies on the
    // horizon and 90 at the centre.
    const float radius = (90.0f - e) * span * 0.0111111f;
    // Screen y grows downward, so the sine is subtracted.
    return TPointIG(ClampInt(cx + radius * std::cos(angle)), ClampInt(cy - radius * std::sin(angle)));
}

void TGadgetMapaSatelites::Paint(IDC* dc, int x, int y)
{
    if (!dc)
        return;
    const long long ox = (long long)x + left, oy = (long long)y + top;
    const TRectIG r(ClampInt((double)ox), ClampInt((double)oy), ClampInt((double)(ox + width)),
                    ClampInt((double)(oy + height)));
    PaintStyle(dc, r, GetState());
    const TColorIG key = engine ? engine->skinSettings.transparentColor : TColorIG(TColoresIG::F_Magenta);
    // Centre of the whole element rectangle; the radius below comes from the content area instead.
    const long long cx = ((long long)r.left + r.right) / 2, cy = ((long long)r.top + r.bottom) / 2;
    if (image) {
        const float scale = GetUIScale();
        // The picture is scaled by the UI scale and centred, whatever the plot radius.
        const long long w = TPDAUIEngineUIScale::Truncate(image->Width() * scale);
        const long long h = TPDAUIEngineUIScale::Truncate(image->AbsHeight() * scale);
        const TRectIG dst(ClampInt((double)(cx - w / 2)), ClampInt((double)(cy - h / 2)),
                          ClampInt((double)(cx - w / 2 + w)), ClampInt((double)(cy - h / 2 + h)));
        dc->StretchDIBits_Transparent(dst, TRectIG(0, 0, image->Width(), image->AbsHeight()), image, key);
    }
    const int bw = borders[StateNormal].width;
    const long long cw = (long long)width - 2 * bw - padding.left - padding.right;
    const long long ch = (long long)height - 2 * bw - padding.top - padding.bottom;
    // Half the smaller content side, never negative: content 100 by 80 gives an R of 40.
    const int R = ClampInt((double)std::max(0LL, std::min(cw, ch) / 2));
    if (!map || !engine)
        return;
    // A skin's sky picture carries its own rings and headings.
    if (!image)
        PaintChart(dc, (int)cx, (int)cy, R);
    for (const TMapaSatelites::Satelite& s : map->satelites) {
        const TPointIG at = Position((int)cx, (int)cy, R, s.elevacion, s.azimut);
        const DString text = Label(s.numero);
        const TSizeIG size = engine->GetTextExtent(font, text, 100, 0);
        const int tw = std::max(0, std::min(size.cx, 100)), th = std::max(0, size.cy);
        const long long lx = (long long)at.x - tw / 2, ly = (long long)at.y - th / 2;
        TRectIG box(ClampInt((double)lx), ClampInt((double)ly), ClampInt((double)(lx + tw + 3)),
                    ClampInt((double)(ly + th)));
        // The satellite picture is drawn at its own size from the label box's top-left corner,
        // under the label.
        if (satelliteImage)
            dc->StretchDIBits_Transparent(
                TRectIG(box.left, box.top, ClampInt((double)box.left + satelliteImage->Width()),
                        ClampInt((double)box.top + satelliteImage->AbsHeight())),
                TRectIG(0, 0, satelliteImage->Width(), satelliteImage->AbsHeight()), satelliteImage, key);
        TColorIG colour = TColorIG(0x000000u);
        // A satellite in use gets a box filled in kInUseColour with white text; others get black
        // text and no box.
        if (s.enUso) {
            dc->SetBrush(TColorIG(kInUseColour));
            dc->SetPen(TColorIG(kInUseColour), 1);
            dc->Rectangle(box);
            colour = TColorIG(0xFFFFFFu);
        }
        engine->DrawText(dc, font, colour, nullptr, text, box, kCentredLine);
    }
}
