// The bent sheet the world map's ground picture is laid on in the bent
// views, cut into 16 meshes of 64 x 8 cells so 16-bit indices suffice. A
// Sheet is a bend in plain numbers: the eye (a), the centre, yaw, flat
// distance, radius, angle and horizon (b), and flags (c: 1 an eye, 2 a globe).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/shell/geometry.hpp"
#include "ui/shell/gpu.hpp"
#include "ui/kit/layers/view25/camera.hpp"

namespace ui::world_view {

struct Sheet {
    std::array<float, 3> a{};
    std::array<float, 7> b{};
    uint8_t c = 0;
    bool operator==(const Sheet&) const = default;
};

Sheet sheet_of(const view25::Bend& bend);
view25::Bend bend_of(const Sheet& sheet);

struct Mesh {
    std::vector<shell::Vertex> vertices;
    std::vector<uint16_t> indices;
    std::optional<shell::TextureId> texture;
};

inline constexpr uint32_t SHEET_COLUMNS = 64, SHEET_ROWS = 128, SHEET_MESHES_N = 16;

// The triangles of a grid of `rows` x `columns` cells whose vertices run row
// by row, two a cell.
std::vector<uint16_t> grid_indices(uint32_t rows, uint32_t columns);

// The meshes over the rectangle (map units); without a sheet the ground is flat.
// Render targets hold their rows top-down here, so v grows down the rectangle.
std::vector<Mesh> sheet_meshes(const std::optional<Sheet>& sheet, shell::Rect rect);

}  // namespace ui::world_view
