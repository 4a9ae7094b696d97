// Stand-in for ui::world_view: the sheet description and the mesh type are real; sheet_meshes is a placeholder (one flat quad over the rectangle).
#include "ui/world_view/sheet.hpp"

namespace ui::world_view {

std::vector<Mesh> sheet_meshes(const std::optional<Sheet>&, shell::Rect r) {
    auto v = [](float x, float y, float u, float t) {
        return shell::Vertex{{x, y, 0}, {u, t}, {255, 255, 255, 255}, {0, 0, 0, 0}};
    };
    Mesh m;
    m.vertices = {v(r.x, r.y, 0, 0), v(r.x + r.w, r.y, 1, 0), v(r.x + r.w, r.y + r.h, 1, 1), v(r.x, r.y + r.h, 0, 1)};
    m.indices = {0, 1, 2, 0, 2, 3};
    return {m};
}

}  // namespace ui::world_view
