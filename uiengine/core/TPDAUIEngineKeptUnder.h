#pragma once
#include <memory>
#include <string>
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
//
// An element marked there only for its live data that tells the value it
// shows (ShownValue) also has its place kept as it was once it had painted:
// with the same value, nothing of its own marked since and nothing painted
// anew before it touching its place, it is laid from that picture instead of
// painting. When every element that marked a part is laid so, the part is
// left as the screen holds it.
class TPDAUIEngineKeptUnder {
public:
    // The largest part kept, in pixels, and how many parts at most; a picture
    // of an element is kept only while all pictures together stay within
    // MostPixelsKept.
    enum { MaxPixels = 64 * 1024, MostParts = 16, MostPixelsKept = 1024 * 1024 };

    // The pass in force on dc while it draws on the screen's bitmap, or null
    // (not while an element paints into a bitmap of its own).
    static TPDAUIEngineKeptUnder* For(const IDC* dc);

    // A container asks before it paints child c: false leaves c out. It tells
    // Leave once c has painted.
    bool Enter(TPDAUIEngineElement* c);
    void Leave(TPDAUIEngineElement* c)
    {
        if (keeping_ == c)
            KeepShown();
    }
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
        if (!unchanged_) {
            paintStack();
            if (End(replay))
                paintStack();
        }
        Finish();
    }
    // Off: every part is painted through everything there (for comparisons).
    static bool keepPictures;

    // The value c shows with what it holds that shows live data, appended to
    // value; false when any of them does not tell.
    static bool ValueOf(TPDAUIEngineElement* c, std::string& value);

    // Drops every picture (a paint of the whole screen).
    void Clear();
    int Count() const { return (int)kept_.size(); }
    // Parts painted from a kept picture, and elements laid from their own,
    // for tests and measures.
    int replays = 0;
    int shownReplays = 0;

private:
    enum Mode { Plain, Capture, Replay };
    struct Kept {
        TRectIG rect;
        TPDAUIEngineElement* first;  // compared, never followed
        std::unique_ptr<TDibIG> picture;
        // Where each element that told its value was marked, as it was once
        // the element had painted, and the value.
        struct Shown {
            TPDAUIEngineElement* element;  // compared, never followed
            TRectIG rect;
            std::string value;
            std::unique_ptr<TDibIG> picture;
        };
        std::vector<Shown> shown;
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
    // Whether source c, about to paint, was laid from its kept picture.
    bool LayShown(TPDAUIEngineElement* c);
    // Whether c or anything in it was marked for more than live data.
    bool MarkedInside(TPDAUIEngineElement* c) const;
    // Where c was marked in the part.
    TRectIG MarkedArea(const TPDAUIEngineElement* c) const;
    // A source of the part as this pass treats it: where it was marked, the
    // value it tells, and whether it is laid from its picture.
    struct Source {
        TPDAUIEngineElement* element = nullptr;
        TRectIG area;
        std::string value;
        bool told = false;
        bool laid = false;
        bool done = false;
    };
    // Which sources are laid, once the first is reached.
    void Plan();
    // Whether a may paint before b: false only when known to come after it.
    static bool MayPaintBefore(TPDAUIEngineElement* a, TPDAUIEngineElement* b);
    // The picture under the first source where no source is laid.
    void LayUnder();
    Kept::Shown* ShownOf(const TPDAUIEngineElement* c);
    Source* SourceOf(const TPDAUIEngineElement* c);
    void KeepShown();
    long long PixelsKept() const;
    void Lay(const TDibIG& picture, const TRectIG& at);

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
    std::vector<TPDAUIEngineElement*> marked_;  // sources marked for more than live data
    const TPDAUIEngineDamage* painted_ = nullptr;
    // The sources once the first is reached, and the one whose picture is
    // kept once it has painted.
    std::vector<Source> plan_;
    TPDAUIEngineElement* keeping_ = nullptr;
    bool unchanged_ = false;  // the part is left as the screen holds it
    std::vector<TPDAUIEngineElement*> chain_;  // the first source and its ancestors
    Kept* replayed_ = nullptr;
    bool reached_ = false;
    bool failed_ = false;
};
