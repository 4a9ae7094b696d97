// Opaque layers kept between frames, two ways to the same bytes:
// - Inside `Keeping`, a surface of an opaque picture tiled onto the screen is
//   drawn once into a screen-sized picture of its own, exactly as on the
//   screen, and each frame after that its tiles copy their own pixels back
//   from it with the copy material.
// - `kept`: any layer that paints its part of the screen whole and opaque,
//   whatever lies under it (a window's surface, a paper panel), is copied
//   from the screen once it has been drawn the same two frames running, and
//   later frames show its pixels from the copy; the pixels at its edges,
//   which it may only partly paint, are drawn live.
// Either costs one plain read a pixel instead of the layer's own shading.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::chrome {

// One kept surface: what it was drawn from, and its picture.
struct KeptSurface {
    uint64_t gpu = 0;
    shell::Size screen, drawable;
    shell::Mat4 projection;
    Texture texture;
    shell::Rect rect;
    shell::Color color;
    float scale = 0;
    shell::RenderTarget target;
    uint64_t used = 0;
};

// Two surfaces a frame at most (a window's ground and one panel on it), each
// in a picture of its own as they overlap; a surface under a sixteenth of
// the screen is not worth a screen-sized picture and is drawn as it is.
inline constexpr size_t KEPT_SURFACES = 2;
inline constexpr float KEPT_LEAST_SHARE = 1.0f / 16;
inline constinit local::Local<std::vector<KeptSurface>> KEPT{[] { return std::vector<KeptSurface>(); }};
inline constinit local::Local<bool> KEEPING{[] { return false; }};

// Rectangles a frame draws over later, wholly opaque: the kept surfaces
// drawn meanwhile copy nothing there.
inline constinit local::Local<std::vector<shell::Rect>> HIDDEN_LATER{[] { return std::vector<shell::Rect>(); }};

class HiddenLater {
public:
    explicit HiddenLater(std::vector<shell::Rect> rects) : was_(std::exchange(HIDDEN_LATER.slot(), std::move(rects))) {}
    HiddenLater(const HiddenLater&) = delete;
    HiddenLater& operator=(const HiddenLater&) = delete;
    ~HiddenLater() { HIDDEN_LATER.slot() = std::move(was_); }

private:
    std::vector<shell::Rect> was_;
};

// While one lives, the opaque tiled surfaces drawn are kept.
class Keeping {
public:
    Keeping() : was_(std::exchange(KEEPING.slot(), true)) {}
    Keeping(const Keeping&) = delete;
    Keeping& operator=(const Keeping&) = delete;
    ~Keeping() { KEEPING.slot() = was_; }

private:
    bool was_;
};

// The tiles of `t` over `rect` from its top-left, each as f(dest, source)
// with its source in texels, as tile draws them.
template <class F>
void each_tile(const Texture& t, shell::Rect r, float scale, F&& f) {
    const float tw = float(t.w) * scale, th = float(t.h) * scale;
    if (!(tw >= 1) || !(th >= 1)) return;
    const float right = r.x + r.w, bottom = r.y + r.h;
    // (A float too large to move on by one tile ends the walk.)
    for (float top = r.y; top < bottom - 0.5f && top + th > top; top += th)
        for (float left = r.x; left < right - 0.5f && left + tw > left; left += tw) {
            const float w = std::min(tw, right - left), h = std::min(th, bottom - top);
            f(shell::Rect{left, top, w, h}, shell::Rect{0, 0, w / scale, h / scale});
        }
}

// The surface from its kept picture, drawing it there first with `draw`
// when it was not kept as it is now; false, and nothing drawn, where it
// cannot be kept (not keeping, not onto the screen, a turned view, pieces
// captured or retained).
bool kept_tiles(const Texture& t, shell::Rect rect, shell::Color color, float scale, const std::function<void()>& draw);



// The layer drawn by `draw` over `area`, left out where each of `over` is
// drawn after it (as `around` leaves them out). `key` names everything the
// layer's pixels follow from besides the area and the screen. Inside
// `Keeping` it is drawn as it is, its tiles kept as above.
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
