#pragma once
#include "enginelib/draw/Geometry.h"
#include "enginelib/nav/TDemoRoute.h"

// Where the map is on the screen: the map point under the anchor, metres per
// pixel, the rotation (heading up) and the 3D squash. Map y grows north, screen y
// grows down.
struct TMapView {
    TRectIG rect;                    // the screen rectangle drawn into
    double anchorX = 0, anchorY = 0; // screen point of the centre map point
    TDemoRoute::Point centre{0, 0};  // map point under the anchor
    double metresPerPixel = 3;
    double rotation = 0;  // degrees: the map turns by minus this (the heading when heading up)
    double squash = 1;    // 1 flat, below 1 for the 3D views
    double horizon = 0;   // screen rows above this are sky (3D)
    double scale = 1;     // of line widths, names and marks (the drawing context's scale)

    // ToScreen as one affine map, for many points at once.
    struct Affine {
        double xx, xy, x0, yx, yy, y0;
        void Apply(double mx, double my, double& sx, double& sy) const
        {
            sx = xx * mx + xy * my + x0;
            sy = yx * mx + yy * my + y0;
        }
    };
    Affine ScreenAffine() const;
    void ToScreen(double mx, double my, double& sx, double& sy) const { ScreenAffine().Apply(mx, my, sx, sy); }
    void ToMap(double sx, double sy, double& mx, double& my) const;
    // Every field equal.
    bool SameAs(const TMapView& o) const;
};
