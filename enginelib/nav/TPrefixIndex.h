#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Names in groups (the cities of a country, the streets of a city...), each group
// sorted by byte value, with a compressed trie over each group. A prefix lookup
// walks the trie: its cost follows the prefix's length, not the number of names,
// and it also gives the bytes that may follow the prefix (the keys a keyboard
// keeps enabled) without looking at the names under it.
class TPrefixIndex {
public:
    // Entries [lo, hi) of the sorted order.
    struct Range {
        uint32_t lo = 0, hi = 0;
        uint32_t Count() const { return hi - lo; }
        bool Empty() const { return hi == lo; }
    };

    // A key of a group with a value of the caller's (an index into its own records).
    void Add(uint32_t group, std::string_view key, uint32_t value);
    // Sorts every group (equal keys stay in the order added) and builds the tries;
    // groups numbers from 0 to groups - 1 (keys of higher groups are dropped).
    // Time linear in the keys' total length, plus the sort.
    void Build(uint32_t groups);

    // The entries of a group whose key starts with prefix; next (when given) gets
    // the distinct bytes that follow the prefix in them, in byte order.
    Range Find(uint32_t group, std::string_view prefix, std::string* next) const;
    // The entries whose key is exactly key.
    Range Exact(uint32_t group, std::string_view key) const;
    Range Group(uint32_t group) const;

    std::string_view Key(uint32_t entry) const
    {
        return std::string_view(text_.data() + offsets_[entry], offsets_[entry + 1] - offsets_[entry]);
    }
    uint32_t Value(uint32_t entry) const { return values_[entry]; }
    uint32_t Size() const { return (uint32_t)values_.size(); }
    uint32_t Groups() const { return (uint32_t)roots_.size(); }

private:
    struct Node {
        uint32_t lo, hi;      // its entries
        uint32_t depth;       // the length of the prefix all of them share
        uint32_t key;         // where its first entry's key starts in text_
        uint32_t firstChild;  // its children are contiguous, in byte order
        uint16_t children;
        unsigned char c;      // the byte that leads into it from its parent
    };
    struct Pending {
        uint32_t group;
        uint32_t offset, length;  // in pendingText_
        uint32_t value;
    };
    // The node a walk along key ends in, and whether key ends on it exactly
    // (rather than inside the edge that leads into it); -1 when no key starts so.
    int64_t Walk(uint32_t group, std::string_view key, bool& atNode) const;

    std::vector<Pending> pending_;
    std::string pendingText_;

    std::string text_;               // the keys, in sorted order
    std::vector<uint32_t> offsets_;  // Size() + 1
    std::vector<uint32_t> values_;
    std::vector<Node> nodes_;
    std::vector<uint32_t> roots_;    // a node per group
};
