// Opaque layers kept from frame to frame: a layer that paints its part of
// the screen whole and opaque, whatever lies under it (a window's surface, a
// paper panel), is copied from the screen once it has been drawn the same
// two frames running, and later frames show its pixels from the copy with
// the copy material, which costs less than the layer's own shading. The
// pixels at its edges, which it may only partly paint, are drawn live.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::chrome {

// The layer drawn by `draw` over `area`, left out where each of `over` is
// drawn after it (as `around` leaves them out). `key` names everything the
// layer's pixels follow from besides the area and the screen.
void kept(uint64_t key, shell::Rect area, std::span<const shell::Rect> over, const std::function<void()>& draw);
// A fill, kept when its colour is opaque.
void fill_kept(shell::Rect rect, shell::Color color);

namespace detail {
struct KeptCopy {
    uint64_t key = 0, gpu = 0, frame = 0;
    std::optional<shell::TextureId> texture;
};
// The copies held and the keys drawn live in the frame before (waiting for
// a second frame to be copied).
struct Kept {
    std::vector<KeptCopy> copies;
    std::vector<KeptCopy> seen;
};
inline constinit local::Local<Kept> KEPT{[] { return Kept(); }};
}  // namespace detail

}  // namespace ui::chrome
