// The unit drag on the formation grids as a frame sees it: the drag carried
// one frame on from the toolkit's input, and the dragged portrait drawn
// under the pointer while it moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace ui::assets {
class Assets;
}

namespace ui::dragged_unit {

// Carries unit_drag::DRAG one frame on, drawing the dragged portrait at size × size.
std::pair<uint8_t, size_t> follow(const assets::Assets& assets, float size);

}  // namespace ui::dragged_unit
