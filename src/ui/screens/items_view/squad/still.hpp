// What does not change is not drawn again: the army sheet's frame from the
// bottom of the screen up is held back as draw calls; when they come out as
// the frame before's, the screen as they left it, copied then, is drawn
// again in one call in their place.
#pragma once

#include <cstdint>
#include <functional>

#include "core/local/local.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::items_view {

struct StillFrame {
    shell::SavedBatches batches;
    uint64_t gpu = 0;
    shell::Size size;
    // The screen after `batches`, and the pixel generation it was copied at.
    shell::TextureId picture = 0;
    uint64_t pixels = 0;
};
inline constinit local::Local<StillFrame> STILL{[] { return StillFrame(); }};

// Runs `draw`, the first drawing of the frame on the bare screen; when its
// draw calls are the frame before's and the screen after them was copied
// with every texture as it is now, the copy is drawn instead of them. The
// second frame alike makes the copy.
void still_frame(const std::function<void()>& draw);

}  // namespace ui::items_view
