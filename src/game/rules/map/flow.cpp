#include "game/rules/map/flow.hpp"

#include <cmath>

#include "game/rules/map/tile_map.hpp"

namespace rules::map {

namespace {

constexpr int DX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int DY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

template <class F>
void around(int32_t w, int32_t h, uint32_t c, F&& f) {
    int32_t x = static_cast<int32_t>(c % static_cast<uint32_t>(w)),
            y = static_cast<int32_t>(c / static_cast<uint32_t>(w));
    for (int k = 0; k < 8; ++k) {
        int32_t nx = x + DX[k], ny = y + DY[k];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        f(k, static_cast<uint32_t>(ny) * static_cast<uint32_t>(w) + static_cast<uint32_t>(nx));
    }
}

// Unit direction toward the chosen neighbour slots.
std::pair<float, float> toward(const bool chosen[8]) {
    float sx = 0, sy = 0;
    for (int k = 0; k < 8; ++k) {
        if (!chosen[k]) continue;
        float len = std::sqrt(static_cast<float>(DX[k] * DX[k] + DY[k] * DY[k]));
        sx += static_cast<float>(DX[k]) / len;
        sy += static_cast<float>(DY[k]) / len;
    }
    float s = std::sqrt(sx * sx + sy * sy);
    if (s < 1e-6f) return {0.0f, 0.0f};
    return {sx / s, sy / s};
}

}  // namespace

void spread(std::vector<uint32_t>& dist, int32_t width, int32_t height, const std::vector<uint32_t>& sources,
            const std::vector<uint8_t>& mask) {
    std::vector<uint32_t> queue;
    for (uint32_t s : sources)
        if (dist[s] == FLOW_UNREACHED) {
            dist[s] = 0;
            queue.push_back(s);
        }
    for (size_t head = 0; head < queue.size(); ++head) {
        uint32_t c = queue[head];
        around(width, height, c, [&](int, uint32_t t) {
            if (mask[t] && dist[t] == FLOW_UNREACHED) {
                dist[t] = dist[c] + 1;
                queue.push_back(t);
            }
        });
    }
}

std::vector<uint32_t> distances(int32_t width, int32_t height, const std::vector<uint32_t>& sources,
                                const std::vector<uint8_t>& mask) {
    std::vector<uint32_t> d(mask.size(), FLOW_UNREACHED);
    spread(d, width, height, sources, mask);
    return d;
}

std::vector<std::pair<float, float>> flow_field(const map::TileMap& m) {
    const int32_t w = m.width, h = m.height;
    const size_t n = m.cell_count();
    std::vector<std::pair<float, float>> out(n, {0.0f, 0.0f});
    if (n == 0) return out;
    std::vector<uint8_t> water(n), open(n, 0);
    for (size_t i = 0; i < n; ++i) water[i] = map::is_sea_code(m.codes[i]);
    std::vector<uint32_t> open_cells;
    for (uint32_t i = 0; i < n; ++i) {
        if (!water[i]) continue;
        int32_t x = static_cast<int32_t>(i % static_cast<uint32_t>(w)),
                y = static_cast<int32_t>(i / static_cast<uint32_t>(w));
        bool o = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        if (!o) {
            o = true;
            around(w, h, i, [&](int, uint32_t t) { o = o && water[t]; });
        }
        open[i] = o;
        if (o) open_cells.push_back(i);
    }
    // Shore water flows toward open water.
    std::vector<uint32_t> d1 = distances(w, h, open_cells, water);
    for (uint32_t i = 0; i < n; ++i) {
        if (!water[i] || open[i] || d1[i] == FLOW_UNREACHED) continue;
        uint32_t best = FLOW_UNREACHED;
        around(w, h, i, [&](int, uint32_t t) {
            if (water[t]) best = std::min(best, d1[t]);
        });
        bool chosen[8] = {};
        around(w, h, i, [&](int k, uint32_t t) { chosen[k] = water[t] && d1[t] == best && best != FLOW_UNREACHED; });
        out[i] = toward(chosen);
    }
    // Enclosed lakes flow away from their source.
    std::vector<uint32_t> objects;
    for (const auto& d : m.decorations)
        if (d.kind >= 1 && d.kind <= 6) objects.push_back(static_cast<uint32_t>(m.index(d.column, d.row)));
    std::vector<uint8_t> all(n, 1);
    std::vector<uint32_t> d2 = distances(w, h, objects, all);
    std::vector<uint8_t> seen(n, 0);
    std::vector<uint32_t> d3(n, FLOW_UNREACHED);
    std::vector<uint32_t> body, stack;
    for (uint32_t i = 0; i < n; ++i) {
        if (!water[i] || seen[i]) continue;
        body.clear();
        stack.assign(1, i);
        seen[i] = 1;
        bool has_open = false;
        while (!stack.empty()) {
            uint32_t c = stack.back();
            stack.pop_back();
            body.push_back(c);
            has_open = has_open || open[c];
            around(w, h, c, [&](int, uint32_t t) {
                if (water[t] && !seen[t]) {
                    seen[t] = 1;
                    stack.push_back(t);
                }
            });
        }
        if (has_open) continue;
        uint32_t p = UINT32_MAX, pd = FLOW_UNREACHED;
        for (uint32_t c : body)
            if (d2[c] < pd || (d2[c] == pd && c < p)) {
                pd = d2[c];
                p = c;
            }
        spread(d3, w, h, {p}, water);
        for (uint32_t c : body) {
            uint32_t most = 0;
            bool any = false;
            around(w, h, c, [&](int, uint32_t t) {
                if (water[t] && d3[t] != FLOW_UNREACHED && (!any || d3[t] > most)) {
                    most = d3[t];
                    any = true;
                }
            });
            if (!any || !(d3[c] < most)) continue;
            bool chosen[8] = {};
            around(w, h, c, [&](int k, uint32_t t) { chosen[k] = water[t] && d3[t] == most; });
            out[c] = toward(chosen);
        }
        for (uint32_t c : body) d3[c] = FLOW_UNREACHED;
    }
    return out;
}

}  // namespace rules::map
