#include "game/rules/rng/rng.hpp"

#include <algorithm>
#include <cmath>

#include "formats/qm/qmm/qmm.hpp"

namespace rules::rng {

namespace {

constexpr uint32_t MUL3 = MUL * MUL * MUL;
constexpr uint32_t INC3 = INC * (MUL * MUL + MUL + 1);

}  // namespace

uint32_t plant_seed(int64_t column, int64_t row, uint16_t c) {
    double s = std::sin(static_cast<double>(row) * 800.0 + static_cast<double>(column));
    double k = std::cos(static_cast<double>(column) * 600.0 + static_cast<double>(row));
    double sum = (k * 10000.0 + s * 1000000.0) + static_cast<double>(c);
    // |sum| stays below about 1.01e6, so the truncation is always in range.
    return static_cast<uint32_t>(static_cast<int64_t>(sum));
}

bool Rng::jitter(uint32_t& state, int32_t width, const std::vector<uint16_t>& layer, bool traced) {
    int64_t w = std::max<int64_t>(static_cast<int64_t>(width) + 8, 1);
    bool met = false;
    for (size_t i = 0; i < layer.size(); ++i) {
        uint16_t c = layer[i];
        if (!is_plant(c)) continue;
        met = true;
        int64_t row = static_cast<int64_t>(i) / w;
        int64_t column = static_cast<int64_t>(i) % w;
        state = plant_seed(column, row, c);
        if (traced) {
            // One call site for the three draws of a plant.
            Rng r{state};
            for (int32_t n : {16, 11, 1000}) r.random(n);
            state = r.state;
        } else {
            state = state * MUL3 + INC3;
        }
    }
    return met;
}

LoadDraws Rng::save_load_draws(int32_t width, const std::vector<uint16_t>& layer, size_t n) {
    Rng r{0};
    jitter(r.state, width, layer, true);
    LoadDraws out;
    out.offsets.reserve(n);
    for (size_t i = 0; i < n; ++i) out.offsets.push_back(r.random(3000));
    out.countdown = static_cast<uint32_t>(r.random(90000));
    out.state = r.state;
    return out;
}

std::vector<int32_t> Rng::map_load_idle_offsets(int32_t width, const std::vector<uint16_t>& layer, size_t n) {
    uint32_t state = 0;
    jitter(state, width, layer, false);
    std::vector<int32_t> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(step(state, 3000));
    return out;
}

std::vector<uint16_t> plant_layer(int32_t width, int32_t height, const qm::qmm::Scenario& scenario) {
    uint64_t w = static_cast<uint64_t>(std::max<int64_t>(static_cast<int64_t>(width) + 8, 0));
    uint64_t h = static_cast<uint64_t>(std::max<int64_t>(static_cast<int64_t>(height) + 2, 0));
    std::vector<uint16_t> layer(w * h, 0);
    for (const auto& o : scenario.objects) {
        if (o.object_class >= 1 && o.object_class <= 8) continue;
        uint64_t index = w * o.y + o.x;
        if (index < layer.size()) layer[index] = static_cast<uint16_t>((o.object_class << 8) | o.sprite);
    }
    return layer;
}

float tree_sway(int64_t t, int32_t phase) {
    int64_t q = t / 70;
    if ((t % 70 != 0) && (t < 0)) --q;  // floor division
    int64_t p = (q + phase) % 51;
    if (p < 0) p += 51;
    float pf = static_cast<float>(p);
    return p < 25 ? (pf - 12.5f) * 0.2f : (37.5f - pf) * 0.2f;
}

}  // namespace rules::rng
