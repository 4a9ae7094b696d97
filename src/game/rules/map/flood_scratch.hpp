// Per-thread working memory of the flood, reused across floods so that a
// flood allocates nothing once the thread has flooded a map of that size.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/local/local.hpp"

namespace rules::map {

inline constexpr uint64_t TAIL_LABEL = ~uint64_t{0};

// An order-maintenance list: node 0 is the head sentinel (label 0), node 1
// the tail sentinel (all bits set). A node's cell is kept in its bucket
// entry, which is all that reads it, so a node fills 16 bytes.
class Frontier {
public:
    struct Node {
        uint64_t label = 0;
        uint32_t prev = 0;
        uint32_t next = 0;
    };
    std::vector<Node> nodes;
    std::vector<uint32_t> free;
    uint32_t relabels = 0;

    void reset();
    // A new node between `after` and its successor; labels are not checked.
    // Inline: the flood calls both once per improvement.
    [[gnu::always_inline]] uint32_t insert_after(uint32_t after) {
        uint32_t next = nodes[after].next;
        uint64_t label = nodes[next].label / 2 + nodes[after].label / 2;
        uint32_t k;
        if (!free.empty()) {
            k = free.back();
            free.pop_back();
            nodes[k] = {label, after, next};
        } else {
            k = static_cast<uint32_t>(nodes.size());
            nodes.push_back({label, after, next});
        }
        nodes[after].next = k;
        nodes[next].prev = k;
        return k;
    }
    [[gnu::always_inline]] void remove(uint32_t node) {
        Node& n = nodes[node];
        nodes[n.prev].next = n.next;
        nodes[n.next].prev = n.prev;
        free.push_back(node);
    }
    // Whether a node's label lies strictly between its neighbours'.
    bool in_order(uint32_t node) const {
        const Node& n = nodes[node];
        return nodes[n.prev].label < n.label && n.label < nodes[n.next].label;
    }
    // Labels every node between the sentinels k × 2^32 in list order.
    void relabel() {
        uint64_t k = 1;
        for (uint32_t i = nodes[0].next; i != 1; i = nodes[i].next) nodes[i].label = (k++) << 32;
        ++relabels;
    }
};

struct FloodScratch {
    struct Entry {
        uint64_t label = 0;
        uint32_t node = 0;
        uint32_t cell = 0;  // the node's cell, kept here to spare a lookup
    };
    std::vector<uint32_t> seed_marks;
    std::vector<uint32_t> visit_marks;
    uint32_t stamp = 0;
    // An entry list over storage the scratch owns. Storage goes back to
    // the spare lists once its bucket is worked on, so the few buckets alive
    // at a time reuse the same warm memory instead of one list per distance.
    struct Bucket {
        Entry* data = nullptr;
        uint32_t size = 0;
        uint32_t capacity = 0;
    };
    std::vector<Bucket> buckets;  // by distance
    // Bit d set while bucket d holds entries: a flood whose distances spread
    // over thousands of values (large goal values, high costs) on a small map
    // steps from one filled bucket to the next instead of over every value.
    std::vector<uint64_t> filled;
    std::vector<std::unique_ptr<Entry[]>> storage;
    std::vector<Bucket> spare;  // empty lists with storage
    Bucket current;             // the bucket being worked on
    std::vector<uint32_t> touched;
    Frontier frontier;
    std::vector<uint32_t> fifo;
    std::vector<std::pair<uint32_t, uint32_t>> heap;
    std::vector<uint16_t> cost;
    std::vector<uint32_t> list;
    // The passable flood's map with a border of one blocked cell all round:
    // per cell the step cost in the high half (0x8000 where no step can
    // improve a distance) and the distance in the low half.
    std::vector<uint32_t> cells;
    // Two merge buffers and the run starts of the bucket being worked on.
    std::vector<Entry> merged[2];
    std::vector<uint32_t> runs;

    void begin(size_t n);
    // Appends an entry to bucket d.
    [[gnu::always_inline]] void push(uint32_t d, Entry e) {
        Bucket& b = buckets[d];
        if (b.size == b.capacity) grow(d);
        b.data[b.size++] = e;
        filled[d >> 6] |= uint64_t{1} << (d & 63);
    }
    // The first distance from d on whose bucket holds entries; 65536 when none.
    uint32_t next_filled(uint32_t d) const {
        if (d >= 65536) return 65536;
        size_t i = d >> 6;
        uint64_t bits = filled[i] & (~uint64_t{0} << (d & 63));
        while (bits == 0) {
            if (++i == filled.size()) return 65536;
            bits = filled[i];
        }
        return static_cast<uint32_t>(i * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
    }
    // Takes bucket d off its distance to be worked on.
    Bucket& work_on(uint32_t d);
    // Returns every list still holding entries to the spare lists.
    void clear_buckets();

private:
    void grow(uint32_t d);
    void release(Bucket& b);
};

inline constinit local::Local<local::Cell<FloodScratch>> SCRATCH{[] { return local::Cell<FloodScratch>(); }};

}  // namespace rules::map
