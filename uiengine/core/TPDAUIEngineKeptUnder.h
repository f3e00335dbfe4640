#pragma once
#include <memory>
#include <vector>

#include "enginelib/draw/Geometry.h"
#include "enginelib/draw/TDibIG.h"
#include "uiengine/core/TPDAUIEngineDamage.h"

class IDC;
class IDCdir;
class TPDAUIEngineElement;

// Pictures of what lies under the elements that mark small parts of the screen
// again and again (the live values over the map): a part painted whole keeps
// the pixels it had when the first element that marked it began to paint; the
// next paint of the same part, marked by the same elements or ones painted
// after it, puts those pixels back and paints only that element and what comes
// after it (pop-ups, later siblings), everything under it left out.
//
// A picture is dropped when any other paint covers a pixel of it, with every
// picture at a paint of the whole screen, so it always holds what the elements
// under it would paint again: everything they change is marked.
class TPDAUIEngineKeptUnder {
public:
    // The largest part kept, in pixels, and how many parts at most.
    enum { MaxPixels = 64 * 1024, MostParts = 16 };

    // The pass in force on dc while it draws on the screen's bitmap, or null
    // (not while an element paints into a bitmap of its own).
    static TPDAUIEngineKeptUnder* For(const IDC* dc);

    // A container asks before it paints child c: false leaves c out.
    bool Enter(TPDAUIEngineElement* c);
    // While true what is painted lies under the element the part starts from:
    // nothing of it shows, a container leaves out its own background.
    bool Under() const { return mode_ == Replay && !reached_; }
    // The part being painted.
    const TRectIG& Part() const { return part_; }

    // Paints part r of the screen (marked by the sources of painted) into dc
    // through paintStack, from a kept picture when one fits.
    template <class PaintStack>
    void PaintPart(IDCdir& dc, const TRectIG& r, const TPDAUIEngineDamage& painted, PaintStack paintStack)
    {
        const bool replay = Begin(dc, r, painted);
        paintStack();
        if (End(replay))
            paintStack();
        Finish();
    }
    // Off: every part is painted through everything there (for comparisons).
    static bool keepPictures;

    // Drops every picture (a paint of the whole screen).
    void Clear();
    int Count() const { return (int)kept_.size(); }
    // Parts painted from a kept picture, for tests and measures.
    int replays = 0;

private:
    enum Mode { Plain, Capture, Replay };
    struct Kept {
        TRectIG rect;
        TPDAUIEngineElement* first;  // compared, never followed
        std::unique_ptr<TDibIG> picture;
    };

    bool Begin(IDCdir& dc, const TRectIG& r, const TPDAUIEngineDamage& painted);
    // After the first pass: true when the part must be painted again plainly.
    bool End(bool replay);
    void Finish();
    void Drop(const TRectIG& r, const Kept* except);
    // Whether first is painted through containers that ask Enter, in the
    // order of their lists, with no clip of their own.
    static bool Reachable(TPDAUIEngineElement* first);
    // Whether every source lies at or after first in painting order.
    bool AllAfter(TPDAUIEngineElement* first) const;
    void Take(TPDAUIEngineElement* first);

    static thread_local TPDAUIEngineKeptUnder* active_;
    std::vector<Kept> kept_;
    std::vector<TPDAUIEngineElement*> refused_;  // parts that could not be replayed
    // The pass.
    IDC* dc_ = nullptr;
    IDCdir* back_ = nullptr;
    const TDibIG* bits_ = nullptr;
    Mode mode_ = Plain;
    TRectIG part_;
    std::vector<TPDAUIEngineElement*> sources_;
    std::vector<TPDAUIEngineElement*> chain_;  // the first source and its ancestors
    Kept* replayed_ = nullptr;
    bool reached_ = false;
    bool failed_ = false;
};
