// Stand-in for ui::terrain: TerrainLayer::create keeps the ground pictures, fallback colours and water frames it is given and is absent without any ground picture; the ground shader, its textures and draw are missing.
#include "ui/terrain/terrain.hpp"

#include <algorithm>

namespace ui::terrain {

std::optional<TerrainLayer> TerrainLayer::create(std::array<std::optional<qm::gfx::Image>, 16> grounds,
                                                 std::array<uint32_t, 16> fallback, std::vector<qm::gfx::Image> water) {
    if (std::none_of(grounds.begin(), grounds.end(), [](const auto& g) { return g.has_value(); })) return std::nullopt;
    TerrainLayer t;
    t.grounds_ = std::move(grounds);
    t.fallback_ = fallback;
    t.water_ = std::move(water);
    return t;
}

}  // namespace ui::terrain
