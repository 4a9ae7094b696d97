#include "game/rules/map/flood_scratch.hpp"

#include <algorithm>

namespace rules::map {

void Frontier::reset() {
    nodes.clear();
    nodes.push_back({0, 0, 1});
    nodes.push_back({TAIL_LABEL, 0, 1});
    free.clear();
}

void FloodScratch::begin(size_t n) {
    ++stamp;
    if (seed_marks.size() != n || stamp == UINT32_MAX) {
        seed_marks.assign(n, 0);
        visit_marks.assign(n, 0);
        stamp = 1;
    }
    if (buckets.size() < 65536) buckets.resize(65536);
    if (filled.size() < 65536 / 64) filled.resize(65536 / 64);
    frontier.reset();
}

void FloodScratch::grow(uint32_t d) {
    Bucket& b = buckets[d];
    if (b.data == nullptr) {
        touched.push_back(d);
        if (!spare.empty()) {
            b = spare.back();
            spare.pop_back();
            return;
        }
    }
    const uint32_t capacity = std::max<uint32_t>(64, 2 * b.capacity);
    storage.push_back(std::make_unique<Entry[]>(capacity));
    Entry* data = storage.back().get();
    std::copy(b.data, b.data + b.size, data);
    if (b.data != nullptr) spare.push_back({b.data, 0, b.capacity});
    b.data = data;
    b.capacity = capacity;
}

void FloodScratch::release(Bucket& b) {
    if (b.data != nullptr) spare.push_back({b.data, 0, b.capacity});
    b = {};
}

FloodScratch::Bucket& FloodScratch::work_on(uint32_t d) {
    release(current);
    current = buckets[d];
    buckets[d] = {};
    filled[d >> 6] &= ~(uint64_t{1} << (d & 63));
    return current;
}

void FloodScratch::clear_buckets() {
    for (uint32_t d : touched) {
        release(buckets[d]);
        filled[d >> 6] &= ~(uint64_t{1} << (d & 63));
    }
    touched.clear();
    release(current);
}

}  // namespace rules::map
