#pragma once
#include <vector>

#include "enginelib/draw/TRectListIG.h"

class TPDAUIEngineElement;

// A part of the screen to paint: all of it, or a few rectangles, with what
// marked each rectangle.
struct TPDAUIEngineDamage {
    // An element that marked its place, or null for a rectangle marked by
    // itself (the platform's, a test's).
    struct Source {
        TPDAUIEngineElement* element;
        TRectIG rect;
        // Marked only because the library's live data moved: the element's own
        // state is as it was at its last paint.
        bool live = false;
    };
    // Beyond this many marks the elements are no longer told apart.
    enum { MostSources = 64 };

    bool all = false;
    TRectListIG rects;
    std::vector<Source> sources;
    // More marks than sources holds: which element marked what is not known.
    bool unnamed = false;

    void AddAll()
    {
        all = true;
        rects.Clear();
        sources.clear();
        unnamed = false;
    }
    void Add(const TRectIG& r, TPDAUIEngineElement* by = nullptr, bool live = false)
    {
        if (all || r.IsEmpty())
            return;
        rects.Add(r);
        if (sources.size() < MostSources)
            sources.push_back(Source{by, r, live});
        else
            unnamed = true;
    }
    void Clear()
    {
        all = false;
        rects.Clear();
        sources.clear();
        unnamed = false;
    }
    // An element going away is no longer named (its rectangle stays marked).
    void Forget(const TPDAUIEngineElement* element)
    {
        for (Source& s : sources)
            if (s.element == element)
                s.element = nullptr;
    }
    bool IsEmpty() const { return !all && rects.IsEmpty(); }
};
