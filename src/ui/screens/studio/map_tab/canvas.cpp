#include "ui/screens/studio/map_tab/canvas.hpp"

#include <algorithm>

#include "core/i18n/tr.hpp"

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

void Canvas::drop_gesture() {
    gesture = Gesture::None;
    preview.reset();
    lasso.clear();
    marquee_dragging = marquee_started_inside = false;
    marquee_start = {0, 0};
    stroke.reset();
    stroke_taken.clear();
    last_stroke_cell.reset();
    held.reset();
    pick_start.reset();
}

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

void Canvas::choose(const Pick& pick) {
    if (!(pick == current)) {
        previous = std::move(current);
        current = pick;
    }
    current.apply(*this);
}

::studio::layers::Set layer_set(const Canvas& canvas, const std::optional<std::string>& map) {
    if (map)
        if (const auto it = canvas.layer_sets.find(*map); it != canvas.layer_sets.end()) return it->second;
    return ::studio::layers::Set();
}

std::string terrain_title(uint8_t code) {
    static constexpr std::string_view NAMES[16] = {
        "Shallow water and fords",
        "Coastal water",
        "Deep sea",
        "Lava fields",
        "Road",
        "Lowland grass",
        "Plain grass",
        "Dry plain",
        "Marsh",
        "Impassable swamp",
        "Sand dunes",
        "Clay soil",
        "Stony soil",
        "Scorched land",
        "Snowy ground",
        "Impassable snowdrifts",
    };
    return std::string(i18n::tr(NAMES[std::min<uint8_t>(code, 15)]));
}

}  // namespace ui::studio::map_tab
