/*
 * Add keeps the stored rectangles disjoint by merging each newcomer with whatever it overlaps,
 * then, past MostRects, joins the pair that costs the fewest extra pixels; the queries rely on
 * that disjointness.
 */
#include "enginelib/draw/TRectListIG.h"

#include <algorithm>

namespace {

long long AreaOf(const TRectIG& r)
{
    return r.IsEmpty() ? 0 : (long long)r.Width() * r.Height();
}

} // namespace

// Shifts the later entries down one place so their order holds; i must be below count_.
void TRectListIG::Remove(int i)
{
    for (int k = i + 1; k < count_; ++k)
        rects_[k - 1] = rects_[k];
    --count_;
}

void TRectListIG::Add(const TRectIG& added)
{
    if (added.IsEmpty())
        return;
    TRectIG r = added;
    // Joining two may make the bounds meet a third: look again until none does.
    for (int i = 0; i < count_;) {
        const TRectIG& e = rects_[i];
        // Already inside one stored rectangle, so it names nothing new.
        if (e.left <= r.left && e.top <= r.top && e.right >= r.right && e.bottom >= r.bottom)
            return;
        if (e.Overlaps(r)) {
            r = TRectIG::Joined(r, e);
            Remove(i);
            // The grown r may now overlap entries already passed, so the scan starts over.
            i = 0;
        } else {
            ++i;
        }
    }
    // rects_ has MostRects + 1 slots, so one extra fits before the merge below.
    rects_[count_++] = r;
    if (count_ <= MostRects)
        return;
    int bestI = 0, bestJ = 1;
    long long bestGrowth = -1;
    for (int i = 0; i < count_; ++i)
        for (int j = i + 1; j < count_; ++j) {
            const long long growth =
                AreaOf(TRectIG::Joined(rects_[i], rects_[j])) - AreaOf(rects_[i]) - AreaOf(rects_[j]);
            // Growth is the extra pixels the joined bounds add; for (0,0,10,10) and (10,0,20,10)
            // it is 200 - 100 - 100 = 0.
            if (bestGrowth < 0 || growth < bestGrowth) {
                bestGrowth = growth;
                bestI = i;
                bestJ = j;
            }
        }
    const TRectIG joined = TRectIG::Joined(rects_[bestI], rects_[bestJ]);
    Remove(bestJ);
    Remove(bestI);
    // Added again rather than stored, since the joined bounds may overlap other entries.
    Add(joined);
}

TRectIG TRectListIG::Bounds() const
{
    if (count_ == 0)
        return TRectIG();
    TRectIG b = rects_[0];
    for (int i = 1; i < count_; ++i)
        b = TRectIG::Joined(b, rects_[i]);
    return b;
}

long long TRectListIG::Area() const
{
    long long total = 0;
    for (int i = 0; i < count_; ++i)
        total += AreaOf(rects_[i]);
    return total;
}

void TRectListIG::ClipTo(const TRectIG& limit)
{
    for (int i = 0; i < count_;) {
        if (rects_[i].IntersectWith(limit))
            ++i;
        else
            Remove(i);
    }
}

bool TRectListIG::Covers(const TRectIG& r) const
{
    if (r.IsEmpty())
        return true;
    // The rectangles share no pixel: r is covered when the parts of it they
    // hold add up to all of it.
    long long inside = 0;
    for (int i = 0; i < count_; ++i) {
        TRectIG part;
        if (part.Intersect(rects_[i], r))
            inside += AreaOf(part);
    }
    return inside == AreaOf(r);
}
