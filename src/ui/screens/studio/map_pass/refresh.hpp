// How the ground renderer catches up with the shown map's terrain, decided
// without a GPU: few changed cells are patched one by one (and while
// painting), many or a rest of 250 ms after the last patch redraw it whole.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace ui::studio::map_pass {

using Instant = std::chrono::steady_clock::time_point;

inline constexpr std::chrono::milliseconds FULL_REDRAW_AFTER{250};

// The codes the renderer holds, with their map size.
struct Held {
    std::span<const uint8_t> codes;
    uint32_t width = 0, height = 0;
};

struct RefreshIn {
    // The canvas asks for the ground drawn anew.
    bool full_request = false;
    // The map's terrain is not the one the canvas saw last, or the canvas
    // counted cells it changed.
    bool terrain_moved = false;
    bool painting = false;
    std::optional<Instant> timer;
    Instant now;
};

struct Refresh {
    bool invalidate = false;
    std::vector<std::pair<int32_t, int32_t>> patch;
    std::optional<Instant> timer;
    bool operator==(const Refresh&) const = default;
};

// The cells (x, y) whose code differs between two codes lists of a map
// `width` wide, row by row; equal stretches are skipped a block at a time.
void differing_cells(std::span<const uint8_t> held, std::span<const uint8_t> map, uint32_t width,
                     std::vector<std::pair<int32_t, int32_t>>& out);

// The frame's step. A renderer holding codes of another size (or none) is
// left alone.
Refresh decide(const RefreshIn& in, std::optional<Held> held, std::span<const uint8_t> map, uint32_t width,
               uint32_t height);

}  // namespace ui::studio::map_pass
