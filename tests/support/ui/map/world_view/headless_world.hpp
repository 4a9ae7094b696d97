// One still world-map frame on the headless shell, for tests that read what
// the recording GPU was asked to draw.
#pragma once

#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/effects.hpp"

namespace morvek_test {

// The game looked at from `centre` at `zoom`, its effects begun first; a
// live frame is the game's own, with its kept drawing.
inline void headless_world(ui::shell::HeadlessShell& shell, const rules::playthrough::Game& game,
                           ui::qm_art::QmArt* art, float zoom, ui::world_view::MapPoint centre, bool live = false) {
    using namespace ui::world_view;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        ui::frame_input::begin_frame();
        const Camera cam = Camera::looking_in(game, map_area(), zoom, centre);
        begin_effects(game, cam);
        WorldDraw req;
        req.game = &game;
        req.art = art;
        req.camera = cam;
        req.live = live;
        draw_world(req);
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
}

}  // namespace morvek_test
