// Stand-in for ui::terrain: TerrainLayer::create keeps the ground pictures, fallback colours and water frames it is given and is absent without any ground picture; the ground shader, its textures and draw are missing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "qm/gfx/image.hpp"

namespace ui::terrain {

class TerrainLayer {
public:
    // The install's terrain picture of each ground code (none where
    // missing), a colour for each code (0xRRGGBBAA) and the water frames;
    // none when no ground picture is given.
    static std::optional<TerrainLayer> create(std::array<std::optional<qm::gfx::Image>, 16> grounds,
                                              std::array<uint32_t, 16> fallback, std::vector<qm::gfx::Image> water);

    const std::array<std::optional<qm::gfx::Image>, 16>& grounds() const { return grounds_; }
    const std::array<uint32_t, 16>& fallback() const { return fallback_; }
    size_t water_frames() const { return water_.size(); }

private:
    std::array<std::optional<qm::gfx::Image>, 16> grounds_;
    std::array<uint32_t, 16> fallback_{};
    std::vector<qm::gfx::Image> water_;
};

}  // namespace ui::terrain
