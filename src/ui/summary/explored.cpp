#include <algorithm>

#include "rules/game/game.hpp"
#include "ui/pan/pan.hpp"
#include "ui/summary/summary.hpp"
#include "ui/widgets/state.hpp"
#include "ui/world_view/camera.hpp"
#include "ui/world_view/draw_world.hpp"

namespace ui::summary {

void draw_explored(const rules::game::Game& game, qm_art::QmArt* art, shell::Rect area, const Box& box) {
    const float bw = float(box.end[0]) - float(box.origin[0]), bh = float(box.end[1]) - float(box.origin[1]);
    if (bw <= 0 || bh <= 0 || area.w < 1 || area.h < 1) return;
    const world_view::MapPoint centre{float(box.origin[0]) + bw / 2 - 0.5f, float(box.origin[1]) + bh / 2 - 0.5f};
    // The scale at zoom 1 tells how far to zoom for the box to fit.
    const world_view::Camera one = world_view::Camera::looking_in(game, area, 1, centre);
    const float fit = std::min(area.w / (bw * one.scale), area.h / (bh * one.pitch_rows() * one.scale));
    // The box's own shape, centred in the area.
    const float z = std::clamp(fit, 0.05f, 4.0f);
    const float dw = std::min(area.w, bw * one.scale * z), dh = std::min(area.h, bh * one.pitch_rows() * one.scale * z);
    area = {area.x + (area.w - dw) / 2, area.y + (area.h - dh) / 2, dw, dh};
    world_view::WorldDraw req;
    req.game = &game;
    req.art = art;
    req.camera = world_view::Camera::looking_in(game, area, z, centre);
    req.live = false;
    widgets::Clip clip(area);
    pan::unpanned([&] { world_view::draw_world(req); });
}

}  // namespace ui::summary
