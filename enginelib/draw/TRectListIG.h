#pragma once
#include "enginelib/draw/Geometry.h"

// A part of a surface as a few rectangles that share no pixel: what has to be
// painted again. A rectangle that meets one already there is joined with it
// (their bounds); beyond MostRects the two whose bounds add the fewest pixels
// are joined, so the list stays short and every pixel it names is named once.
class TRectListIG {
public:
    enum { MostRects = 8 };

    // Empty and inverted rectangles add nothing.
    void Add(const TRectIG& r);
    void Clear() { count_ = 0; }
    bool IsEmpty() const { return count_ == 0; }
    int Count() const { return count_; }
    const TRectIG& operator[](int i) const { return rects_[i]; }
    // The smallest rectangle holding them all; empty for none.
    TRectIG Bounds() const;
    // The pixels named.
    long long Area() const;
    // Each cut to limit; those outside it go.
    void ClipTo(const TRectIG& limit);
    // Whether every pixel of r is named.
    bool Covers(const TRectIG& r) const;

private:
    void Remove(int i);

    TRectIG rects_[MostRects + 1];
    int count_ = 0;
};
