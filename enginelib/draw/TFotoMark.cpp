#include "enginelib/draw/TFotoMark.h"

#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"

namespace {

const TColorIG kBody(48, 48, 48);
const TColorIG kEdge(255, 255, 255);

} // namespace

void TFotoMark::SetImage(const TDibIG* image) { photo_ = image && image->IsPhoto(); }

void TFotoMark::Pinta_Marca_Foto(IDC* dc, const TRectIG& picture) const
{
    // At least twice the mark each way, so that it never hides a thumbnail.
    if (!dc || !photo_ || (long long)picture.Width() < 2 * Width || (long long)picture.Height() < 2 * Height)
        return;
    const int left = picture.right - Margin - Width, top = picture.bottom - Margin - Height;
    dc->SetBrush(kBody);
    dc->SetPen(kEdge, 1);
    dc->Rectangle(left + 4, top, left + 11, top + 5);  // the viewfinder
    dc->Rectangle(left, top + 4, left + Width, top + Height);
    dc->Circle(left + Width / 2, top + 11, 5, true);  // the lens
    dc->SetBrush(kEdge);
    dc->Circle(left + Width / 2, top + 11, 1, true);
}
