#include "ui/kit/layers/water/wakes.hpp"

#include <algorithm>

namespace ui::water {

void Wakes::record(uint64_t key, float x, float y, double t) {
    std::deque<WakePoint>& trail = trails[key];
    if (!trail.empty()) {
        const double u = trail.back().t;
        if (u > t) trail.clear();
        else if (t - u < WAKE_STEP) return;
    }
    if (trail.size() >= WAKE_POINTS) trail.pop_front();
    trail.push_back({x, y, t});
}

void Wakes::forget_older(double now, double age) {
    std::erase_if(trails, [&](const auto& entry) {
        return std::none_of(entry.second.begin(), entry.second.end(), [&](const WakePoint& p) {
            const double a = now - p.t;
            return a >= 0 && a < age;
        });
    });
}

}  // namespace ui::water
