// A window's whole frame kept as one picture: its draw calls are held back,
// and while they are the very calls the picture was taken of, the picture is
// drawn in their place (the screen's own bytes copied back); else they are
// drawn and the screen is taken again. A frame whose calls met something
// they cannot stand in for (a clear, a copy, a texture changed in turn)
// was drawn as it came: nothing is kept of it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/shell/gpu.hpp"

namespace ui::render_cache {

struct KeptFrame {
    uint64_t gpu = 0;
    shell::Size size;
    std::optional<shell::TextureId> picture;
    // The calls of the frame before.
    std::optional<shell::HeldBatches> calls;
    // Whether the picture shows them: it is taken on the second frame
    // running that draws the same calls, so a window that changes every
    // frame never pays for a copy.
    bool shows = false;
    // The GPU's texture changes after the frame before.
    uint64_t changes = 0;
    // A failed screen copy keeps the frame drawn live.
    bool copy_failed = false;
};

// Runs the drawing, the first of its frame: what lies under it when the
// picture is taken is in the picture, so the drawing covers the screen.
void kept_frame(KeptFrame& kept, const std::function<void()>& drawing);

}  // namespace ui::render_cache
