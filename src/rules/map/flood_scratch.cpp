#include "rules/map/flood_scratch.hpp"

#include <algorithm>

namespace rules::map {

void Frontier::reset() {
    nodes.clear();
    nodes.push_back({0, 0, 1});
    nodes.push_back({TAIL_LABEL, 0, 1});
    free.clear();
}

void Frontier::relabel() {
    uint64_t k = 1;
    for (uint32_t i = nodes[0].next; i != 1; i = nodes[i].next) nodes[i].label = (k++) << 32;
    ++relabels;
}

void FloodScratch::begin(size_t n) {
    ++stamp;
    if (seed_marks.size() != n || stamp == UINT32_MAX) {
        seed_marks.assign(n, 0);
        visit_marks.assign(n, 0);
        stamp = 1;
    }
    if (buckets.size() < 65536) buckets.resize(65536, NO_BUCKET);
    frontier.reset();
}

uint32_t FloodScratch::take(uint32_t d) {
    touched.push_back(d);
    if (spare.empty()) {
        pool.emplace_back();
        return static_cast<uint32_t>(pool.size() - 1);
    }
    uint32_t b = spare.back();
    spare.pop_back();
    return b;
}

void FloodScratch::clear_buckets() {
    for (uint32_t d : touched) {
        uint32_t& b = buckets[d];
        if (b == NO_BUCKET) continue;
        pool[b].clear();
        spare.push_back(b);
        b = NO_BUCKET;
    }
    touched.clear();
}

}  // namespace rules::map
