#include "rules/map/flood_scratch.hpp"

#include <algorithm>

namespace rules::map {

void Frontier::reset() {
    nodes.clear();
    nodes.push_back({0, 0, 0, 1});
    nodes.push_back({TAIL_LABEL, 0, 0, 1});
    free.clear();
}

uint32_t Frontier::insert_after(uint32_t after, uint32_t cell) {
    uint32_t next = nodes[after].next;
    uint64_t label = nodes[next].label / 2 + nodes[after].label / 2;
    uint32_t k;
    if (!free.empty()) {
        k = free.back();
        free.pop_back();
        nodes[k] = {label, cell, after, next};
    } else {
        k = static_cast<uint32_t>(nodes.size());
        nodes.push_back({label, cell, after, next});
    }
    nodes[after].next = k;
    nodes[next].prev = k;
    return k;
}

void Frontier::remove(uint32_t node) {
    Node& n = nodes[node];
    nodes[n.prev].next = n.next;
    nodes[n.next].prev = n.prev;
    free.push_back(node);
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
    if (buckets.size() < 65536) buckets.resize(65536);
    frontier.reset();
}

}  // namespace rules::map
