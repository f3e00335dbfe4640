/*
 * A spatial index over axis-aligned boxes, in square cells of side cell_. Add files an item under
 * every cell its box covers, or in wide_ when the box is out of range or covers too many cells,
 * and always in all_. Build must run after all Adds and before any Query, since Query
 * binary-searches the sorted cell entries. Query returns the sorted, unique items filed in the
 * cells the box covers, plus every wide item; these are candidates that still need an exact test.
 */
#include "enginelib/nav/TGridIndex.h"

#include <algorithm>
#include <cmath>

namespace {
// More cells than this and an item is kept apart: a long diagonal road would
// otherwise fill a square of cells.
const int64_t kMaxCellsPerItem = 1024;
// Cell numbers stay within 32 bits.
const int64_t kMaxCell = 1LL << 30;
} // namespace

bool TGridIndex::CellOf(double v, int64_t& c) const
{
    // floor keeps negatives in the right cell: v = -1 with 200 m cells is cell -1. The negated
    // test also rejects NaN.
    const double f = std::floor(v / cell_);
    if (!(std::fabs(f) < (double)kMaxCell))
        return false;
    c = (int64_t)f;
    return true;
}

void TGridIndex::Add(uint32_t item, double minX, double minY, double maxX, double maxY)
{
    all_.push_back(item);
    int64_t x0, y0, x1, y1;
    // Corners may be given in either order; a box 0..450 by 0..50 with 200 m cells covers cells
    // 0..2 by 0..0, three entries.
    if (!CellOf(std::min(minX, maxX), x0) || !CellOf(std::min(minY, maxY), y0) || !CellOf(std::max(minX, maxX), x1) ||
        !CellOf(std::max(minY, maxY), y1) || (x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerItem) {
        wide_.push_back(item);
        return;
    }
    for (int64_t cx = x0; cx <= x1; ++cx)
        for (int64_t cy = y0; cy <= y1; ++cy)
            entries_.push_back({Key(cx, cy), item});
}

void TGridIndex::Build()
{
    // Sorted by cell, then item, so each cell's items form one run that lower_bound finds.
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.cell < b.cell || (a.cell == b.cell && a.item < b.item); });
    std::sort(wide_.begin(), wide_.end());
    std::sort(all_.begin(), all_.end());
    // An item added more than once is kept once in all_.
    all_.erase(std::unique(all_.begin(), all_.end()), all_.end());
}

void TGridIndex::Query(double minX, double minY, double maxX, double maxY, std::vector<uint32_t>& out) const
{
    out.clear();
    int64_t x0, y0, x1, y1;
    // A box covering more cells than there are items costs more than returning them all, so all_
    // is returned, as it is for boxes beyond the grid.
    if (!CellOf(minX, x0) || !CellOf(minY, y0) || !CellOf(maxX, x1) || !CellOf(maxY, y1) || x1 < x0 || y1 < y0 ||
        (double)(x1 - x0 + 1) * (double)(y1 - y0 + 1) > (double)all_.size()) {
        // Beyond the grid, or larger than looking at everything.
        if (std::isnan(minX) || std::isnan(minY) || std::isnan(maxX) || std::isnan(maxY))
            return;
        out = all_;
        return;
    }
    // Wide items are in no cell, so every grid query includes them.
    out = wide_;
    for (int64_t cx = x0; cx <= x1; ++cx)
        for (int64_t cy = y0; cy <= y1; ++cy) {
            const uint64_t key = Key(cx, cy);
            auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                       [](const Entry& e, uint64_t k) { return e.cell < k; });
            for (; it != entries_.end() && it->cell == key; ++it)
                out.push_back(it->item);
        }
    // An item covering several queried cells is found once per cell, so the result is
    // deduplicated.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}
