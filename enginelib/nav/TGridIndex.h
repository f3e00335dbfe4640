#pragma once
#include <cstdint>
#include <vector>

// Items with a bounding box (local metres) in the square cells of a grid: a look
// at a small area costs the items in its cells, not all of them. An item whose box
// would cover too many cells (or lies too far out for the grid) is kept apart and
// given with every answer.
//
// Filled once (Add, then Build), then only read.
class TGridIndex {
public:
    explicit TGridIndex(double cell) : cell_(cell) {}

    void Add(uint32_t item, double minX, double minY, double maxX, double maxY);
    void Build();
    // The items whose box may meet the area, each once, in ascending order. An
    // area of more cells than there are items looks at every item instead.
    void Query(double minX, double minY, double maxX, double maxY, std::vector<uint32_t>& out) const;

private:
    struct Entry {
        uint64_t cell;
        uint32_t item;
    };
    // The cell of a coordinate; false when it lies beyond the grid.
    bool CellOf(double v, int64_t& c) const;
    static uint64_t Key(int64_t cx, int64_t cy) { return ((uint64_t)(uint32_t)cx << 32) | (uint32_t)cy; }

    double cell_;
    std::vector<Entry> entries_;  // by cell, then item
    std::vector<uint32_t> wide_;  // in every answer
    std::vector<uint32_t> all_;   // every item, for areas larger than the items
};
