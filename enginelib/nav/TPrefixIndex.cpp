#include "enginelib/nav/TPrefixIndex.h"

#include <algorithm>
#include <cstring>
#include <limits>

void TPrefixIndex::Add(uint32_t group, std::string_view key, uint32_t value)
{
    // Offsets are 32-bit: a text that would not fit is not taken.
    if (key.size() > std::numeric_limits<uint32_t>::max() - pendingText_.size())
        return;
    pending_.push_back({group, (uint32_t)pendingText_.size(), (uint32_t)key.size(), value});
    pendingText_.append(key.data(), key.size());
}

void TPrefixIndex::Build(uint32_t groups)
{
    // Groups by counting, then each group sorted on its own.
    std::vector<uint32_t> start(groups + 1, 0);
    for (const Pending& p : pending_)
        if (p.group < groups)
            ++start[p.group + 1];
    for (uint32_t g = 0; g < groups; ++g)
        start[g + 1] += start[g];
    std::vector<uint32_t> order(start[groups]);
    {
        std::vector<uint32_t> at(start.begin(), start.end() - 1);
        for (uint32_t i = 0; i < pending_.size(); ++i)
            if (pending_[i].group < groups)
                order[at[pending_[i].group]++] = i;
    }
    auto keyOf = [this](uint32_t i) {
        return std::string_view(pendingText_.data() + pending_[i].offset, pending_[i].length);
    };
    for (uint32_t g = 0; g < groups; ++g)
        std::stable_sort(order.begin() + start[g], order.begin() + start[g + 1],
                         [&](uint32_t a, uint32_t b) { return keyOf(a) < keyOf(b); });

    text_.clear();
    text_.reserve(pendingText_.size());
    offsets_.assign(1, 0);
    offsets_.reserve(order.size() + 1);
    values_.clear();
    values_.reserve(order.size());
    for (uint32_t i : order) {
        const std::string_view k = keyOf(i);
        text_.append(k.data(), k.size());
        offsets_.push_back((uint32_t)text_.size());
        values_.push_back(pending_[i].value);
    }
    std::vector<Pending>().swap(pending_);
    std::string().swap(pendingText_);

    // The tries, node by node: each node's entries are split by the byte that
    // follows its prefix; each run becomes a child whose depth is the longest
    // prefix its first and last keys share (they are sorted, so all of the run
    // shares it). Every entry is looked at once per node above it. A group's
    // nodes are made together, so that a walk stays in one part of memory; a
    // trie has at most two nodes per entry, besides its root.
    nodes_.clear();
    nodes_.reserve(groups + 2 * (size_t)Size());
    roots_.assign(groups, 0);
    std::vector<uint32_t> todo;
    std::vector<Range> runs;
    for (uint32_t g = 0; g < groups; ++g) {
        roots_[g] = (uint32_t)nodes_.size();
        nodes_.push_back({start[g], start[g + 1], 0, offsets_[start[g]], 0, 0, 0});
        todo.push_back(roots_[g]);
        while (!todo.empty()) {
            const uint32_t n = todo.back();
            todo.pop_back();
            const uint32_t lo = nodes_[n].lo, hi = nodes_[n].hi, depth = nodes_[n].depth;
            uint32_t i = lo;
            while (i < hi && Key(i).size() == depth)  // keys that end here come first
                ++i;
            runs.clear();
            while (i < hi) {
                const char c = Key(i)[depth];
                uint32_t j = i + 1;
                while (j < hi && Key(j)[depth] == c)
                    ++j;
                runs.push_back({i, j});
                i = j;
            }
            nodes_[n].firstChild = (uint32_t)nodes_.size();
            nodes_[n].children = (uint16_t)runs.size();
            for (const Range& r : runs) {
                const std::string_view first = Key(r.lo), last = Key(r.hi - 1);
                uint32_t d = depth + 1;
                const size_t shortest = std::min(first.size(), last.size());
                while (d < shortest && first[d] == last[d])
                    ++d;
                todo.push_back((uint32_t)nodes_.size());
                nodes_.push_back({r.lo, r.hi, d, offsets_[r.lo], 0, 0, (unsigned char)first[depth]});
            }
        }
    }
}

int64_t TPrefixIndex::Walk(uint32_t group, std::string_view key, bool& atNode) const
{
    if (group >= roots_.size())
        return -1;
    uint32_t n = roots_[group];
    for (;;) {
        const Node& node = nodes_[n];
        if (key.size() <= node.depth) {
            atNode = key.size() == node.depth;
            return n;
        }
        const unsigned char c = (unsigned char)key[node.depth];
        const Node* first = nodes_.data() + node.firstChild;
        const Node* end = first + node.children;
        const Node* child = std::lower_bound(first, end, c, [](const Node& a, unsigned char b) { return a.c < b; });
        if (child == end || child->c != c)
            return -1;
        // The rest of the edge into the child, as far as the key goes.
        const size_t from = node.depth + 1, to = std::min<size_t>(child->depth, key.size());
        if (to > from && std::memcmp(key.data() + from, text_.data() + child->key + from, to - from) != 0)
            return -1;
        n = (uint32_t)(child - nodes_.data());
    }
}

TPrefixIndex::Range TPrefixIndex::Find(uint32_t group, std::string_view prefix, std::string* next) const
{
    bool atNode = false;
    const int64_t n = Walk(group, prefix, atNode);
    if (n < 0)
        return {};
    const Node& node = nodes_[(size_t)n];
    if (next) {
        if (!atNode) {
            next->push_back(text_[node.key + prefix.size()]);
        } else {
            for (uint32_t k = 0; k < node.children; ++k)
                next->push_back((char)nodes_[node.firstChild + k].c);
        }
    }
    return {node.lo, node.hi};
}

TPrefixIndex::Range TPrefixIndex::Exact(uint32_t group, std::string_view key) const
{
    bool atNode = false;
    const int64_t n = Walk(group, key, atNode);
    if (n < 0 || !atNode)
        return {};
    const Node& node = nodes_[(size_t)n];
    uint32_t end = node.lo;
    while (end < node.hi && Key(end).size() == key.size())
        ++end;
    return {node.lo, end};
}

TPrefixIndex::Range TPrefixIndex::Group(uint32_t group) const
{
    if (group >= roots_.size())
        return {};
    return {nodes_[roots_[group]].lo, nodes_[roots_[group]].hi};
}
