/*
 * Shows an image that the user can zoom and drag inside the box's content area. PictureRect places
 * the picture scaled by zoom, centred in the content and shifted by panX and panY. Fit limits zoom
 * to its range and corrects the pan so the picture stays in view. Mouse, wheel and zoom calls
 * change zoom or pan, then go through Update, which fits, repaints and raises onCommand. Paint
 * reads the state that Fit has left and draws the picture clipped to the content.
 */
#include "uiengine/controls/TPDAUIEngineElementImageZoomeableBox.h"

#include <algorithm>

#include "enginelib/draw/IDC.h"
#include "enginelib/draw/StretchData.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/draw/TFotoMark.h"
#include "uiengine/controls/TPDAUIEngineElementImageBox.h"
#include "uiengine/core/TPDAUIEngineSaturate.h"

namespace {
typedef TPDAUIEngineSaturate Sat;

const double kMinimumZoom = 0.1, kMaximumZoom = 3.0;
const int kLargestSide = 2048;
} // namespace

TPDAUIEngineElementImageZoomeableBox::TPDAUIEngineElementImageZoomeableBox()
{
    tag = "imagezoomeablebox";
    pack = align = AlignStretch;
}

// Offsets use long long and are clamped, so a large zoom or pan cannot overflow int; e.g. a
// 200x100 picture at zoom 1.5 in a 400x300 area gives 300x150 with its left edge at 50+panX.
TRectIG TPDAUIEngineElementImageZoomeableBox::PictureRect(int cw, int ch) const
{
    const TRectIG pic = image->RectRot();
    const long long pw = Sat::Truncate(pic.Width() * zoom), ph = Sat::Truncate(pic.Height() * zoom);
    const long long l = ((long long)cw - pw) / 2 + panX, t = ((long long)ch - ph) / 2 + panY;
    return TRectIG(Sat::Clamp(l), Sat::Clamp(t), Sat::Clamp(l + pw), Sat::Clamp(t + ph));
}

void TPDAUIEngineElementImageZoomeableBox::Paint(IDC* dc, int x, int y)
{
    if (!dc)
        return;
    const int ox = Sat::Add(x, left), oy = Sat::Add(y, top);
    PaintStyle(dc, TRectIG(ox, oy, Sat::Add(ox, width), Sat::Add(oy, height)), GetState());
    // An image with no width or height paints only the box's style.
    if (!image || image->Width() <= 0 || image->AbsHeight() <= 0)
        return;
    ScrollIntoView();
    const TRectIG c = TPDAUIEngineElementImageBox::ContentRect(*this, x, y);
    const TRectIG p = PictureRect(c.Width(), c.Height());
    const TRectIG dst(Sat::Add(p.left, c.left), Sat::Add(p.top, c.top), Sat::Add(p.right, c.left),
                      Sat::Add(p.bottom, c.top));
    // Within the content and within any clip already set.
    const TRectIG outer = dc->GetClipRect();
    TRectIG clip = c;
    // An empty outer clip is taken as no clip, so the content rectangle alone is used, and the
    // outer clip is not restored afterwards.
    if (outer.Width() > 0 || outer.Height() > 0)
        clip = TRectIG(std::max(clip.left, outer.left), std::max(clip.top, outer.top),
                       std::min(clip.right, outer.right), std::min(clip.bottom, outer.bottom));
    dc->SelectClipRect(clip);
    const TAdvStetchDIBitsData smooth(TAdvStetchDIBitsData::ModeSmooth, 0, 0, 255, nullptr, 0, 0);
    dc->StretchDIBits_Adv(dst, TRectIG(0, 0, image->Width(), image->AbsHeight()), image, smooth);
    TFotoMark mark;
    mark.SetImage(image);
    mark.Pinta_Marca_Foto(dc, dst);
    dc->Fin_SelectClipRgn();
    if (outer.Width() > 0 || outer.Height() > 0)
        dc->SelectClipRect(outer);
}

void TPDAUIEngineElementImageZoomeableBox::Recalculate()
{
    // Like Update but without the repaint.
    if (Fit() && !onCommand.IsEmpty())
        RaiseCommand(onCommand.c_str(), 0, 0, true);
}

void TPDAUIEngineElementImageZoomeableBox::Update()
{
    if (!Fit())
        return;
    // Repaint before the command, which may remove this box.
    Invalidate();
    if (!onCommand.IsEmpty())
        RaiseCommand(onCommand.c_str(), 0, 0, true);
}

bool TPDAUIEngineElementImageZoomeableBox::Fit()
{
    if (!image || image->Width() <= 0 || image->AbsHeight() <= 0)
        return false;
    // This clamp is where the zoom range is enforced: ZoomBy and ViewFull can leave zoom out of
    // range, and it is corrected here.
    zoom = std::min(kMaximumZoom, std::max(kMinimumZoom, zoom));
    const TRectIG c = TPDAUIEngineElementImageBox::ContentRect(*this, 0, 0);
    const long long cw = c.Width(), ch = c.Height();
    const TRectIG p = PictureRect((int)cw, (int)ch);
    const long long a = p.left, rt = p.right, t = p.top, bt = p.bottom;
    long long px = panX, py = panY;
    // A picture narrower than the content is pushed back inside it. E.g. cw 400, width 300, left
    // -20: px = 150-200 = -50, so the left edge becomes 50-50 = 0. A wider picture is shifted so
    // it covers the content with no gap at either side.
    if (rt - a < cw) {
        if (a < 0)
            px = (rt - a) / 2 - cw / 2;
        else if (rt > cw)
            px = cw / 2 - (rt - a) / 2;
    } else {
        if (a < 0 && rt < cw)
            px += cw - rt;
        else if (rt > cw && a > 0)
            px -= a;
    }
    if (bt - t < ch) {
        if (t < 0)
            py = (bt - t) / 2 - ch / 2;
        else if (bt > ch)
            py = ch / 2 - (bt - t) / 2;
    } else {
        if (t < 0 && bt < ch)
            py += ch - bt;
        else if (bt > ch && t > 0)
            py -= t;
    }
    panX = Sat::Clamp(px), panY = Sat::Clamp(py);
    return true;
}

void TPDAUIEngineElementImageZoomeableBox::OnMouseDown(int x, int y, int kind, int, int)
{
    // Only kind 0 starts a drag; other kinds are ignored here and in OnMouseUp.
    if (kind != 0)
        return;
    pressed = 1;
    dragX = x, dragY = y;
}

void TPDAUIEngineElementImageZoomeableBox::OnMouseMove(int x, int y, int, unsigned char*, int, int)
{
    if (!pressed)
        return;
    // Each move adds only the distance since the last event, because dragX and dragY are moved to
    // the new point below.
    panX = Sat::Clamp((long long)panX + x - dragX);
    panY = Sat::Clamp((long long)panY + y - dragY);
    dragX = x, dragY = y;
    Update();
}

void TPDAUIEngineElementImageZoomeableBox::OnMouseUp(int, int, int kind, unsigned char*)
{
    if (kind == 0)
        pressed = 0;
}

void TPDAUIEngineElementImageZoomeableBox::ZoomBy(double step)
{
    if (!image)
        return;
    zoom += step;
    Update();
}

void TPDAUIEngineElementImageZoomeableBox::OnMouseWheel(int, int, int delta)
{
    // Below zoom 1 the steps are finer: 0.1 instead of 0.3.
    const double step = zoom < 1.0 ? 0.1 : 0.3;
    ZoomBy(delta < 0 ? -step : step);
}

void TPDAUIEngineElementImageZoomeableBox::OnMouseDoubleClick(int, int, int, int)
{
    ZoomBy(-0.3);
}

void TPDAUIEngineElementImageZoomeableBox::ZoomIn()
{
    ZoomBy(0.05);
}

void TPDAUIEngineElementImageZoomeableBox::ZoomOut()
{
    ZoomBy(-0.05);
}

void TPDAUIEngineElementImageZoomeableBox::ViewFull()
{
    if (!image)
        return;
    const TRectIG pic = image->RectRot();
    if (pic.Width() <= 0 || pic.Height() <= 0)
        return;
    const TRectIG c = TPDAUIEngineElementImageBox::ContentRect(*this, 0, 0);
    // The zoom that fits the width is used unless the height would then overflow. E.g. a 400x300
    // content with an 800x400 picture gives 0.5, and 0.5*400 = 200 fits. Zero pan centres the
    // picture.
    zoom = (double)c.Width() / pic.Width();
    if (zoom * pic.Height() > c.Height())
        zoom = (double)c.Height() / pic.Height();
    panX = panY = 0;
    Update();
}

void TPDAUIEngineElementImageZoomeableBox::ViewOriginal()
{
    if (!image)
        return;
    // The image is asked to shrink to kLargestSide before it is shown at scale 1.
    image->ReduceImageSizeMax(kLargestSide, false);
    zoom = 1.0;
    panX = panY = 0;
    Update();
}
