// Stand-in for ui::world_view: the sheet description and the mesh type are real; sheet_meshes is a placeholder (one flat quad over the rectangle).
// The bent sheet the world map is drawn on, cut into meshes for a rectangle.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/shell/geometry.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::world_view {

struct Sheet {
    std::array<float, 3> a{};
    std::array<float, 7> b{};
    uint8_t c = 0;
    bool operator==(const Sheet&) const = default;
};

struct Mesh {
    std::vector<shell::Vertex> vertices;
    std::vector<uint16_t> indices;
    std::optional<shell::TextureId> texture;
};

std::vector<Mesh> sheet_meshes(const std::optional<Sheet>& sheet, shell::Rect rect);

}  // namespace ui::world_view
