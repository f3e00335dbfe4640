#pragma once
#include "enginelib/draw/TRectListIG.h"

// A part of the screen to paint: all of it, or a few rectangles.
struct TPDAUIEngineDamage {
    bool all = false;
    TRectListIG rects;

    void AddAll()
    {
        all = true;
        rects.Clear();
    }
    void Add(const TRectIG& r)
    {
        if (!all)
            rects.Add(r);
    }
    void Clear()
    {
        all = false;
        rects.Clear();
    }
    bool IsEmpty() const { return !all && rects.IsEmpty(); }
};
