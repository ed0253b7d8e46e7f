#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

/// A min-heap of node positions 0..n-1 keyed by (weight, position), with decrease-key: each node is in
/// the heap at most once, so a search pops every node once and never skips stale entries. The position
/// breaks ties, which makes the pop order that of a scan taking the first strictly smallest weight.
/// Weights are 0 or more (not NaN). Arity 4 measured fastest on road grids (2 and 8 are slower).
class IndexedHeap {
public:
    static constexpr size_t kArity = 4;

    explicit IndexedHeap(size_t nodeCount) : slot_(nodeCount, kNever) {}

    bool empty() const { return entries_.empty(); }
    /// Puts a node that was never in the heap, or lowers the weight of one that is in it. Not for a node
    /// already popped, nor for a higher weight.
    void pushOrDecrease(int node, double weight) {
        uint32_t at = slot_[static_cast<size_t>(node)];
        if (at == kNever) {
            at = static_cast<uint32_t>(entries_.size());
            entries_.push_back(entry(weight, node));
        }
        siftUp(at, entry(weight, node));
    }

    /// Removes and returns the node of the smallest key. The heap must not be empty.
    int pop() {
        int top = entries_.front().node();
        slot_[static_cast<size_t>(top)] = kPopped;
        Entry last = entries_.back();
        entries_.pop_back();
        if (!entries_.empty())
            siftDown(0, last);
        return top;
    }

private:
    // The key as one unsigned 128-bit number: the weight's bits above the position. For weights of 0
    // or more the bits order like the weights, so one integer comparison orders by weight, then
    // position, with a single branch.
    struct Entry {
        unsigned __int128 key;
        int node() const { return static_cast<int>(static_cast<uint32_t>(key)); }
    };
    static Entry entry(double weight, int node) {
        weight += 0.0;  // -0 becomes +0
        uint64_t bits;
        std::memcpy(&bits, &weight, sizeof bits);
        return Entry{(static_cast<unsigned __int128>(bits) << 64) | static_cast<uint32_t>(node)};
    }
    static constexpr uint32_t kNever = UINT32_MAX;
    static constexpr uint32_t kPopped = UINT32_MAX - 1;

    static bool before(const Entry& a, const Entry& b) { return a.key < b.key; }

    void place(uint32_t at, const Entry& e) {
        entries_[at] = e;
        slot_[static_cast<size_t>(e.node())] = at;
    }

    // Moves e up from the hole at `at`.
    void siftUp(uint32_t at, Entry e) {
        while (at > 0) {
            uint32_t parent = (at - 1) / kArity;
            if (!before(e, entries_[parent]))
                break;
            place(at, entries_[parent]);
            at = parent;
        }
        place(at, e);
    }

    // Moves e down from the hole at `at`. The smallest child is kept in registers, and a full set of
    // children is compared in a loop of fixed length.
    void siftDown(uint32_t at, Entry e) {
        const size_t size = entries_.size();
        for (;;) {
            size_t first = size_t{at} * kArity + 1;
            if (first >= size)
                break;
            const Entry* child = entries_.data() + first;
            size_t best = 0;
            Entry smallest = child[0];
            if (first + kArity <= size) {
                for (size_t c = 1; c < kArity; ++c) {
                    if (before(child[c], smallest)) {
                        best = c;
                        smallest = child[c];
                    }
                }
            } else {
                for (size_t c = 1; c < size - first; ++c) {
                    if (before(child[c], smallest)) {
                        best = c;
                        smallest = child[c];
                    }
                }
            }
            if (!before(smallest, e))
                break;
            place(at, smallest);
            at = static_cast<uint32_t>(first + best);
        }
        place(at, e);
    }

    std::vector<Entry> entries_;
    std::vector<uint32_t> slot_;  // heap index of each node, or kNever / kPopped
};
