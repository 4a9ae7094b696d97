#include "ui/kit/layers/water/grids.hpp"

#include <algorithm>
#include <deque>

namespace ui::water {

namespace {

bool water(uint8_t code) { return code <= 2; }

template <class F>
void each_neighbour(size_t c, uint32_t w, uint32_t h, F&& f) {
    const int64_t x = int64_t(c % w), y = int64_t(c / w);
    for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dx = -1; dx <= 1; ++dx) {
            const int64_t nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < int64_t(w) && ny < int64_t(h)) f(size_t(ny) * w + size_t(nx));
        }
}

}  // namespace

std::vector<uint32_t> bank_distance(std::span<const uint8_t> codes, uint32_t w, uint32_t h) {
    const size_t n = size_t(w) * h;
    // A list shorter than the grid leaves its missing cells as land.
    const auto wet = [&](size_t i) { return i < codes.size() && water(codes[i]); };
    std::vector<uint32_t> d(n, UNREACHED);
    std::deque<size_t> q;
    for (size_t i = 0; i < n; ++i)
        if (!wet(i)) {
            d[i] = 0;
            q.push_back(i);
        }
    for (size_t i = 0; i < n; ++i) {
        const size_t x = i % w, y = i / w;
        if (wet(i) && (x == 0 || y == 0 || x + 1 == w || y + 1 == h)) {
            d[i] = 1;
            q.push_back(i);
        }
    }
    while (!q.empty()) {
        const size_t c = q.front();
        q.pop_front();
        const uint32_t v = d[c];
        each_neighbour(c, w, h, [&](size_t m) {
            if (v + 1 < d[m]) {
                d[m] = v + 1;
                q.push_back(m);
            }
        });
    }
    return d;
}

std::vector<uint8_t> wide_water(std::span<const uint32_t> bank, uint32_t w, uint32_t h) {
    const size_t n = std::min(size_t(w) * h, bank.size());
    std::vector<uint32_t> reach(n, UNREACHED);
    std::deque<size_t> q;
    for (size_t i = 0; i < n; ++i)
        if (bank[i] > 5) {
            reach[i] = 0;
            q.push_back(i);
        }
    while (!q.empty()) {
        const size_t c = q.front();
        q.pop_front();
        const uint32_t r = reach[c];
        if (r > 5) continue;
        each_neighbour(c, w, h, [&](size_t m) {
            if (m < n && bank[m] != 0 && reach[m] > r + 1) {
                reach[m] = r + 1;
                q.push_back(m);
            }
        });
    }
    std::vector<uint8_t> out(size_t(w) * h);
    for (size_t i = 0; i < n; ++i) out[i] = bank[i] != 0 && reach[i] < 7;
    return out;
}

std::vector<float> river_speed(std::span<const uint8_t> codes, uint32_t w, uint32_t h,
                               std::span<const std::pair<float, float>> flow) {
    const auto bank = bank_distance(codes, w, h);
    const auto wide = wide_water(bank, w, h);
    std::vector<float> out(size_t(w) * h, 0.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        if (i >= flow.size() || (flow[i].first == 0 && flow[i].second == 0) || wide[i]) continue;
        out[i] = std::clamp(1.6f - 0.25f * float(std::min<uint32_t>(bank[i], 65536)), 0.35f, 1.0f);
    }
    return out;
}

}  // namespace ui::water
