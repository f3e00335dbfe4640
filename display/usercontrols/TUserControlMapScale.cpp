/*
 * Draws a right-aligned checkered scale bar with a distance text above it, sized by the engine's
 * DatosEscala for the room the control offers. It draws nothing at all while the mapScale setting
 * is zero. The minimum sizes come from the label's text extent plus borders and padding.
 * ShownValue repeats the measurement in the control's own sizes and appends the setting, the
 * result, the bar length, the distance and the text.
 */
#include "display/usercontrols/TUserControlMapScale.h"

#include <algorithm>

#include "display/TOrbetaAppServices.h"
#include "display/usercontrols/TUserControlCommon.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/nav/TConfig.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
// Bounds every coordinate sum to ±0x3FFFFFFF so adding offsets, widths and padding cannot overflow
// int.
int Clamp(long long v) { return (int)std::max<long long>(-0x3FFFFFFF, std::min<long long>(v, 0x3FFFFFFF)); }
} // namespace

TUserControlMapScale::TUserControlMapScale(TOrbetaAppServices* a) : app(a)
{
    tag = "usercontrol/usercontrolMapScale";
    minimumWidth = 60;
}

TUserControlMapScale::~TUserControlMapScale() {}

int TUserControlMapScale::GetMinimumHeight(int availableWidth)
{
    long long h = 0;
    if (engine) {
        const DString text = label.IsEmpty() ? DString("A") : label;
        // An empty label is measured as "A", so the height never drops to just borders and
        // padding. Example: a text height of 20 gives 30, and border 1 with padding 2 and 2 makes
        // 36.
        h = (long long)(engine->GetTextExtent(font, text, 1024, 0).cy * 1.5);
    }
    h += 2LL * borders[StateNormal].width + padding.top + padding.bottom;
    NoteMeasure(false);
    return LimitSize(h, minimumHeight, maximumHeight);
}

int TUserControlMapScale::GetMinimumWidth(int availableHeight)
{
    long long w = engine ? engine->GetTextExtent(font, label, 0, 0).cx : 0;
    w += padding.left + padding.right + 2LL * borders[StateNormal].width;
    NoteMeasure(false);
    return LimitSize(w, minimumWidth, maximumWidth);
}

void TUserControlMapScale::Paint(IDC* dc, int x, int y)
{
    if (!app || !app->Engine().config || app->Engine().config->mapScale.GetValor() == 0)
        return;
    const int ox = Clamp((long long)x + left), oy = Clamp((long long)y + top);
    const TRectIG r(ox, oy, Clamp((long long)ox + width), Clamp((long long)oy + height));
    PaintStyle(dc, r, GetState());

    const int b = borders[StateNormal].width;
    const TRectIG content(Clamp((long long)r.left + b + padding.left), Clamp((long long)r.top + b + padding.top),
                          Clamp((long long)r.right - b - padding.right),
                          Clamp((long long)r.bottom - b - padding.bottom));
    // Both points go to DatosEscala by reference, and the code reads bottomRight back after the
    // call as the bar's extent.
    TPointIG topLeft(content.left, Clamp((long long)r.top + font.size));
    TPointIG bottomRight(content.right, r.bottom);
    DString text;
    double value = 0;
    if (!app->Engine().DatosEscala(topLeft, bottomRight, text, value))
        return;

    long long length = std::max<long long>(0, (long long)bottomRight.x - topLeft.x);
    if (maximumWidth >= 0)
        length = std::min<long long>(length, maximumWidth);
    // The bar ends at content.right and starts length pixels to its left; its top leaves font.size
    // for the text strip above it.
    TRectIG bar(Clamp(content.right - length), Clamp((long long)content.top + font.size), content.right,
                Clamp((long long)bottomRight.y - 1));
    if (bar.right <= bar.left || bar.bottom <= bar.top || !dc)
        return;

    const TColorIG fore = foregrounds[GetState()];
    if (!text.IsEmpty() && engine) {
        TRectIG textRect(bar.left, content.top, bar.right, bar.top);
        engine->DrawText(dc, font, fore.Negative(), nullptr, text, textRect, 33);
    }

    dc->SetBrush(TColorIG(0u));
    dc->SetPen(TColorIG(0u));
    dc->Rectangle(bar);
    const int barWidth = bar.right - bar.left, barHeight = bar.bottom - bar.top;
    // The bar is four cells by two rows, alternating kDark and the foreground. Example: a bar 103
    // wide gives cells of 25, the last stretched to 28. A bar 9 high gives rows at 0–5 and 4–9,
    // overlapping by one pixel and clipped at the bottom.
    const int cell = barWidth / 4, rowHeight = barHeight / 2 + 1;
    for (int row = 0; row < 2; ++row) {
        const int rowTop = bar.top + row * (barHeight / 2);
        const int rowBottom = std::min(rowTop + rowHeight, bar.bottom);
        for (int i = 0; i < 4; ++i) {
            const int l = bar.left + i * cell;
            const int rgt = i == 3 ? bar.right : l + cell;
            const TColorIG colour = (i + row) % 2 == 0 ? TColorIG(kDark) : fore;
            dc->SetBrush(colour);
            dc->SetPen(colour);
            dc->Rectangle(TRectIG(l, rowTop, rgt, rowBottom));
        }
    }
    dc->SetPen(TColorIG(kDark));
    dc->Rectangle_Vacio(bar.left, bar.top, bar.right, bar.bottom);
}

bool TUserControlMapScale::ShownValue(std::string& value)
{
    const bool shown = app && app->Engine().config && app->Engine().config->mapScale.GetValor() != 0;
    usercontrols::AppendShown(value, shown);
    if (!shown)
        return true;
    // The scale of the content's width, as a paint asks for it.
    const int b = borders[StateNormal].width;
    // Unlike Paint, the corners start from 0 rather than the control's position, so only the sizes
    // match what a paint measures.
    TPointIG topLeft(b + padding.left, font.size);
    TPointIG bottomRight(width - b - padding.right, height);
    DString text;
    double metres = 0;
    usercontrols::AppendShown(value, app->Engine().DatosEscala(topLeft, bottomRight, text, metres));
    usercontrols::AppendShown(value, bottomRight.x - topLeft.x);
    usercontrols::AppendShown(value, metres);
    usercontrols::AppendShown(value, text);
    return true;
}
