#include "enginelib/nav/TMapView.h"

#include <cmath>

namespace {
const double kPi = 3.14159265358979323846;
}

TMapView::Affine TMapView::ScreenAffine() const
{
    // Map metres from the centre to pixels (y flipped), turned by minus the
    // rotation so the heading is at the top, squashed, then moved to the anchor.
    const double a = rotation * kPi / 180, c = std::cos(a), s = std::sin(a);
    Affine m;
    m.xx = c / metresPerPixel, m.xy = -s / metresPerPixel;
    m.yx = -s * squash / metresPerPixel, m.yy = -c * squash / metresPerPixel;
    m.x0 = anchorX - m.xx * centre.x - m.xy * centre.y;
    m.y0 = anchorY - m.yx * centre.x - m.yy * centre.y;
    return m;
}

bool TMapView::SameAs(const TMapView& o) const
{
    return rect == o.rect && anchorX == o.anchorX && anchorY == o.anchorY && centre.x == o.centre.x &&
           centre.y == o.centre.y && metresPerPixel == o.metresPerPixel && rotation == o.rotation &&
           squash == o.squash && horizon == o.horizon && scale == o.scale;
}

void TMapView::ToMap(double sx, double sy, double& mx, double& my) const
{
    const double rx = sx - anchorX, ry = squash > 0 ? (sy - anchorY) / squash : 0;
    const double a = rotation * kPi / 180, c = std::cos(a), s = std::sin(a);
    const double dx = rx * c - ry * s, dy = rx * s + ry * c;
    mx = centre.x + dx * metresPerPixel;
    my = centre.y - dy * metresPerPixel;
}
