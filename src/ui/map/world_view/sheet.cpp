#include "ui/map/world_view/sheet.hpp"

namespace ui::world_view {

Sheet sheet_of(const view25::Bend& b) {
    Sheet s;
    if (b.eye) s.a = {b.eye->x, b.eye->y, b.eye->z};
    s.b = {b.centre.x, b.centre.y, b.yaw, b.flat, b.radius, b.angle, b.horizon};
    s.c = uint8_t((b.eye ? 1 : 0) | (b.globe ? 2 : 0));
    return s;
}

view25::Bend bend_of(const Sheet& s) {
    view25::Bend b;
    if (s.c & 1) b.eye = shell::Vec3{s.a[0], s.a[1], s.a[2]};
    b.centre = {s.b[0], s.b[1]};
    b.yaw = s.b[2];
    b.flat = s.b[3];
    b.radius = s.b[4];
    b.angle = s.b[5];
    b.horizon = s.b[6];
    b.globe = (s.c & 2) != 0;
    return b;
}

std::vector<uint16_t> grid_indices(uint32_t rows, uint32_t columns) {
    std::vector<uint16_t> out;
    out.reserve(size_t(rows) * columns * 6);
    for (uint32_t k = 0; k < rows; ++k)
        for (uint32_t c = 0; c < columns; ++c) {
            const auto a = uint16_t((columns + 1) * k + c), b = uint16_t(a + columns + 1);
            out.insert(out.end(), {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b});
        }
    return out;
}

std::vector<Mesh> sheet_meshes(const std::optional<Sheet>& sheet, shell::Rect r) {
    const std::optional<view25::Bend> bend = sheet ? std::optional(bend_of(*sheet)) : std::nullopt;
    std::vector<Mesh> out(SHEET_MESHES_N);
    const uint32_t rows_per = SHEET_ROWS / SHEET_MESHES_N;
    for (uint32_t i = 0; i < SHEET_MESHES_N; ++i) {
        Mesh& m = out[i];
        m.vertices.reserve((rows_per + 1) * (SHEET_COLUMNS + 1));
        for (uint32_t j = rows_per * i; j <= rows_per * (i + 1); ++j)
            for (uint32_t c = 0; c <= SHEET_COLUMNS; ++c) {
                const float x = r.x + r.w * float(c) / float(SHEET_COLUMNS);
                const float y = r.y + r.h * float(j) / float(SHEET_ROWS);
                const shell::Vec3 p = bend ? bend->point(x, y) : shell::Vec3{x, 0, y};
                m.vertices.push_back({{p.x, p.y, p.z},
                                      {float(c) / float(SHEET_COLUMNS), float(j) / float(SHEET_ROWS)},
                                      {255, 255, 255, 255},
                                      {0, 0, 0, 0}});
            }
        m.indices = grid_indices(rows_per, SHEET_COLUMNS);
    }
    return out;
}

}  // namespace ui::world_view
