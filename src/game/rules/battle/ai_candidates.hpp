// The ordinary battle AI's one way of choosing: candidates sorted stably by
// cell (row, then the column's place in the formation's centre-out order)
// and the first positive score kept unless a later one is strictly greater.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/rules/formation/formation.hpp"

namespace rules::battle::ai {

template <class Payload>
struct Candidate {
    double score = 0;
    formation::Slot cell;
    Payload payload{};
};

// The rank of a cell in the AIs' order; columns outside the order go last.
inline uint32_t cell_rank(std::span<const uint8_t> order, formation::Slot s) {
    const auto it = std::find(order.begin(), order.end(), s.col);
    const uint32_t col = it == order.end() ? 255u : static_cast<uint32_t>(it - order.begin());
    return static_cast<uint32_t>(s.row) * 256u + col;
}

template <class Payload>
std::optional<Candidate<Payload>> best_positive(std::vector<Candidate<Payload>>& list, std::span<const uint8_t> order) {
    std::stable_sort(list.begin(), list.end(), [&](const Candidate<Payload>& a, const Candidate<Payload>& b) {
        return cell_rank(order, a.cell) < cell_rank(order, b.cell);
    });
    std::optional<Candidate<Payload>> best;
    for (const auto& c : list)
        if (c.score > 0 && (!best || c.score > best->score)) best = c;
    return best;
}

// A 128-bit score narrowed to 64 bits with saturation.
inline int64_t sat64(__int128 v) {
    const __int128 hi = INT64_MAX, lo = INT64_MIN;
    return static_cast<int64_t>(std::clamp(v, lo, hi));
}

}  // namespace rules::battle::ai
