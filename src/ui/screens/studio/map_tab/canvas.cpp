#include "ui/screens/studio/map_tab/canvas.hpp"

#include <algorithm>

namespace ui::studio::map_tab {

void Pick::apply(Canvas& c) const {
    std::visit(
        [&](const auto& p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, Terrain>) c.tool = BRUSH, c.terrain_code = p.code;
            else if constexpr (std::is_same_v<P, Hills>) c.tool = HILLS;
            else if constexpr (std::is_same_v<P, Forest>) c.tool = FOREST, c.forest = p;
            else if constexpr (std::is_same_v<P, Object>) c.tool = OBJECT, c.object_kind = p.kind;
            else if constexpr (std::is_same_v<P, Building>) c.tool = BUILDING, c.building_type = p.type;
            else c.tool = ARMY, c.army_model = p.model;
        },
        what);
    c.paste_armed = false;
}

void Canvas::drop_gesture() { gesture = Gesture::None; }

void Canvas::zoom_by(float factor) {
    if (!cam.valid) return;
    cam.zoom = std::clamp(cam.zoom * factor, MIN_ZOOM, MAX_ZOOM);
}

void Canvas::zoom_to(float zoom) {
    if (!cam.valid) return;
    cam.zoom = std::clamp(zoom, MIN_ZOOM, MAX_ZOOM);
}

void Canvas::set_tool(uint8_t number) {
    tool = number;
    paste_armed = one_shot = false;
    drop_gesture();
    move_option = false;
}

::studio::layers::Set layer_set(const Canvas& canvas, const std::optional<std::string>& map) {
    if (map)
        if (const auto it = canvas.layer_sets.find(*map); it != canvas.layer_sets.end()) return it->second;
    return ::studio::layers::Set();
}

bool switch_map(::studio::map::MapView& view, Canvas& canvas, std::optional<::studio::map::Selection>& selection,
                std::string_view map) {
    if (!view.show(map)) return false;
    canvas.drop_gesture();
    selection.reset();
    canvas.selection.reset();
    canvas.paste_armed = canvas.one_shot = false;
    canvas.marks.clear();
    canvas.unreached.clear();
    canvas.fit_request = true;
    return true;
}

}  // namespace ui::studio::map_tab
