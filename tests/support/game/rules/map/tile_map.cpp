// A cell's neighbours as optional slots, the form the tests compare.
#include "game/rules/map/tile_map.hpp"

namespace rules::map {

std::array<std::optional<uint32_t>, 8> TileMap::neighbour_indices(uint32_t index) const {
    uint32_t s[8];
    neighbour_slots(index, s);
    std::array<std::optional<uint32_t>, 8> out;
    for (int k = 0; k < 8; ++k)
        if (s[k] != UINT32_MAX) out[k] = s[k];
    return out;
}

}  // namespace rules::map
