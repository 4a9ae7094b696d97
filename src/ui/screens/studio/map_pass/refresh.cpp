#include "ui/screens/studio/map_pass/refresh.hpp"

#include <algorithm>
#include <cstring>

namespace ui::studio::map_pass {

namespace {

// Blocks compared whole before their cells are looked at.
constexpr size_t BLOCK = 256;

}  // namespace

void differing_cells(std::span<const uint8_t> held, std::span<const uint8_t> map, uint32_t width,
                     std::vector<std::pair<int32_t, int32_t>>& out) {
    const size_t n = std::min(held.size(), map.size());
    if (width == 0) return;
    for (size_t at = 0; at < n; at += BLOCK) {
        const size_t len = std::min(BLOCK, n - at);
        if (std::memcmp(held.data() + at, map.data() + at, len) == 0) continue;
        for (size_t i = at; i < at + len; ++i)
            if (held[i] != map[i]) out.emplace_back(int32_t(i % width), int32_t(i / width));
    }
}

Refresh decide(const RefreshIn& in, std::optional<Held> held, std::span<const uint8_t> map, uint32_t width,
               uint32_t height) {
    Refresh out;
    out.timer = in.timer;
    const uint64_t cells = uint64_t(width) * height;
    if (in.full_request) {
        out.invalidate = true;
        out.timer.reset();
    } else if (in.terrain_moved && held && held->width == width && held->height == height &&
               held->codes.size() == cells && map.size() == cells) {
        differing_cells(held->codes, map, width, out.patch);
        if (uint64_t(out.patch.size()) * 4 > cells) {
            out.patch.clear();
            out.invalidate = true;
            out.timer.reset();
        } else if (!out.patch.empty() && !in.painting) {
            out.timer = in.now;
        }
    }
    if (out.timer) {
        if (in.painting) {
            out.timer.reset();
        } else if (in.now - *out.timer >= FULL_REDRAW_AFTER) {
            out.invalidate = true;
            out.timer.reset();
        }
    }
    return out;
}

}  // namespace ui::studio::map_pass
