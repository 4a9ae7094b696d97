#include "ui/map/world_view/shows.hpp"

#include <algorithm>
#include <cmath>

#include "ui/map/minimap/fog_shown.hpp"

namespace ui::world_view {

uint8_t restore_alpha(uint32_t before, uint32_t after) {
    if (before <= after || after >= 255) return 0;
    const uint64_t num = uint64_t(before - after) * 255, den = 255 - after;
    return uint8_t(std::min<uint64_t>((num + den - 1) / den, 255));
}

uint8_t wave_alpha(uint8_t before, uint8_t after, float d, float p, float radius) {
    const float e = 1 - (1 - p) * (1 - p);
    const float k = std::clamp((d - e * radius) / 2.5f + 0.5f, 0.0f, 1.0f);
    const uint32_t v = std::min<uint32_t>(uint32_t(k * float(before)), 255);
    return restore_alpha(v, after);
}

float show_progress(const Showing& s, double now) {
    if (!s.start) return 0;
    return float(std::clamp((now - *s.start - 0.8) / 1.2, 0.0, 1.0));
}

void fill_reveal(Showing& sh, const rules::playthrough::Game& g, const rules::playthrough::Shown& s) {
    const auto& m = g.world.tiles();
    const auto c = m.center(s.column, s.row);
    float far = 0;
    for (const auto& [x, y] : s.cells) {
        const auto p = m.center(x, y);
        far = std::max(far, std::hypot(p.first - c.first, p.second - c.second));
    }
    sh.radius = 3.5f + far;
    const int32_t w = g.fog.w, h = g.fog.h;
    if (w < 1 || h < 1 || s.cells.empty()) return;
    sh.width = w;
    const size_t n = size_t(w) * size_t(h);
    // The darkness the shown fog gives with and without the show's cells.
    std::vector<minimap::Cell> held = g.unshown_cells();
    sh.after = minimap::darkness_of(w, h, g.fog, held);
    for (const auto& [x, y] : s.cells) held.push_back({x, y});
    sh.before = minimap::darkness_of(w, h, g.fog, held);
    for (size_t i = 0; i < n; ++i) {
        if (restore_alpha(sh.before[i], sh.after[i]) == 0) continue;
        const auto p = m.center(int32_t(i % size_t(w)), int32_t(i / size_t(w)));
        const float d = std::hypot(p.first - c.first, p.second - c.second);
        if (d <= sh.radius + 2.5f) sh.cells.push_back({i, d});
    }
}

bool lays_darkness(const Showing& s, int32_t w, int32_t h, float p) {
    if (w < 1 || h < 1 || s.width != w || s.cells.empty() || p >= 1) return false;
    const size_t n = size_t(w) * size_t(h);
    return s.before.size() == n && s.after.size() == n;
}

uint8_t cell_alpha(const Showing& s, uint64_t i, float d, float p) {
    return p > 0 ? wave_alpha(s.before[i], s.after[i], d, p, s.radius) : restore_alpha(s.before[i], s.after[i]);
}

std::vector<float> show_darkness(const std::deque<Showing>& shows, const std::optional<Showing>& current, int32_t w,
                                 int32_t h, double now) {
    std::vector<float> extra;
    if (w < 1 || h < 1) return extra;
    const size_t n = size_t(w) * size_t(h);
    auto lay = [&](const Showing& s) {
        const float p = show_progress(s, now);
        if (!lays_darkness(s, w, h, p)) return;
        if (extra.empty()) extra.assign(n, 0);
        for (const auto& [i, d] : s.cells) extra[i] = std::max(extra[i], float(cell_alpha(s, i, d, p)) / 255);
    };
    if (current) lay(*current);
    for (const Showing& s : shows) lay(s);
    return extra;
}

}  // namespace ui::world_view
