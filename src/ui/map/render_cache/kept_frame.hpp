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
    // The calls the picture shows.
    std::optional<shell::HeldBatches> calls;
    // The GPU's texture changes when it was taken.
    uint64_t changes = 0;
    // A failed screen copy keeps the frame drawn live.
    bool copy_failed = false;
};

// Runs the drawing, the first of its frame: what lies under it when the
// picture is taken is in the picture, so the drawing covers the screen.
void kept_frame(KeptFrame& kept, const std::function<void()>& drawing);

}  // namespace ui::render_cache
