// The one random generator of the rules: a linear congruential generator
// with a 15-bit output whose draws, and the order the rules make them in,
// are fixed so that replays and differential runs draw the same numbers.
// The state is never saved; a restored game re-derives it from the map's
// plant layer.
#pragma once

#include <cstdint>
#include <vector>

#include "game/rules/rng/trace.hpp"

namespace qm::qmm {
struct Scenario;
}

namespace rules::rng {

inline constexpr uint32_t MUL = 214013;
inline constexpr uint32_t INC = 2531011;

struct LoadDraws {
    std::vector<int32_t> offsets;
    uint32_t state = 0;
    uint32_t countdown = 0;
};

// One draw outside the rules' generator (plant decorations, load
// sequences), never traced.
inline int32_t step(uint32_t& state, int32_t n) {
    state = state * MUL + INC;
    if (n == 0) return 0;
    return static_cast<int32_t>((state >> 16) & 0x7fff) % n;
}

class Rng {
public:
    uint32_t state = 0;

    // The rules' draw: 0 for n = 0, else the 15-bit output modulo |n|.
    int32_t random(int32_t n, trace::Site site = trace::Site::current()) {
        if (trace::tracing()) trace::trace_draw(state, n, site);
        return step(state, n);
    }

    // Re-seeds `state` from the last plant cell of the layer; false (state
    // untouched) when the layer has none.
    static bool jitter(uint32_t& state, int32_t width, const std::vector<uint16_t>& layer, bool traced);
    static LoadDraws save_load_draws(int32_t width, const std::vector<uint16_t>& layer, size_t n);
    static std::vector<int32_t> map_load_idle_offsets(int32_t width, const std::vector<uint16_t>& layer, size_t n);

    bool operator==(const Rng&) const = default;
};

// The seed of a plant standing at (column, row) with cell value c.
uint32_t plant_seed(int64_t column, int64_t row, uint16_t c);

// Whether a cell value is a plant (kind 9, 10 or 11).
inline bool is_plant(uint16_t c) {
    unsigned kind = c >> 8;
    return kind >= 9 && kind <= 11;
}

std::vector<uint16_t> plant_layer(int32_t width, int32_t height, const qm::qmm::Scenario& scenario);

// The horizontal sway of a tree figure.
float tree_sway(int64_t t, int32_t phase);

}  // namespace rules::rng
