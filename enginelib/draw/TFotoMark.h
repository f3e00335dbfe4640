#pragma once
#include "enginelib/draw/Geometry.h"

class IDC;
class TDibIG;

// The mark the library draws over a picture taken by a camera (TDibIG::IsPhoto):
// a small camera in the bottom-right corner of where the picture is shown.
// Other pictures, and pictures shown too small to hold it, get none.
class TFotoMark {
public:
    enum { Width = 24, Height = 18, Margin = 4 };

    void SetImage(const TDibIG* image);
    void Pinta_Marca_Foto(IDC* dc, const TRectIG& picture) const;

private:
    bool photo_ = false;
};
