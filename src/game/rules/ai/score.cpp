#include "game/rules/ai/score.hpp"

#include <algorithm>
#include <cmath>

#include "game/rules/ai/totals.hpp"

namespace rules::ai {

int32_t army_score(const SimResult& sim, int32_t g, int8_t f, int32_t k, int32_t z, int32_t e, int32_t v,
                   int32_t end_turn) {
    const int64_t a0 = sim.attacker_before, a1 = sim.attacker_after, b0 = sim.defender_before, b1 = sim.defender_after;
    if (sim.turns == end_turn || (b0 <= b1 && a0 <= a1)) return 0;
    const int64_t t = fpu_round(static_cast<double>(b0) * g / 100.0);
    const int64_t their = std::max<int64_t>(std::min(b0, b1) - t, 0);
    const double d = g >= 0 || sim.attacker_lost ? 100.0 : 1000.0;
    const int64_t ours = std::min(a0, a1) + fpu_round(static_cast<double>(a0) * g / d);
    int64_t score;
    if (ours > their) {
        const int64_t q = std::max<int64_t>(ours, 0);
        const double ratio = static_cast<double>(a0) / static_cast<double>(b0);
        const double x = q >= a0 ? ratio + 1
                                 : z * 30.0 * (1.0 - static_cast<double>(q) / static_cast<double>(a0)) * ratio + 1;
        score = std::max<int64_t>(fpu_round(x), 1);
    } else {
        const double loss = z * static_cast<double>(e) * std::sqrt(static_cast<double>(b0) / static_cast<double>(a0)) /
                            std::max(v, 1);
        score = std::max<int64_t>(-5 - fpu_round(loss), -50);
    }
    if (f < 0) {
        if (score >= 0) return saturate((score + k) * (f + 4));
        return saturate(score * (2 - f) / 3);
    }
    return saturate(score / (f + 1));
}

void repulsion(std::vector<uint16_t>& mask, int32_t width, int32_t height, int32_t x, int32_t y, int32_t s,
               float spread) {
    const int64_t k = fpu_round(static_cast<double>(spread) * 16384.0);
    if (k == 0) return;
    const int64_t r = (int64_t{s} * 32768 - 65536) / k;
    if (r < 0) return;
    const int64_t w = std::max(width, 0), h = std::max(height, 0);
    for (int64_t cy = std::max<int64_t>(y - r, 0); cy <= std::min<int64_t>(y + r, h - 1); ++cy)
        for (int64_t cx = std::max<int64_t>(x - r, 0); cx <= std::min<int64_t>(x + r, w - 1); ++cx) {
            const int64_t dx = std::llabs(x - cx), dy = std::llabs(y - cy);
            const int64_t dist = 2 * std::max(dx, dy) + std::min(dx, dy);
            const int64_t value = s - (dist * k) / 32768;
            const size_t i = static_cast<size_t>(cx + cy * w);
            if (value >= 2 && i < mask.size()) mask[i] = static_cast<uint16_t>(mask[i] + value);
        }
}

}  // namespace rules::ai
