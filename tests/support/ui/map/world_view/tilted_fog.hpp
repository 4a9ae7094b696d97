// The 64 x 48 fixture map in the tilted view under the fog of war, with no
// map objects, so only the buildings and figures stand: each test reveals
// what it needs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>

#include "support/game/rules/map_fixture.hpp"
#include "support/ui/map/world_view/fresh_gpu.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/effects.hpp"

namespace morvek_test {

class TiltedFog : public ::testing::Test {
protected:
    ui::shell::HeadlessShell shell{{1280, 800}};
    rules::playthrough::Game game = map::map_game(map::square_map(64, 48));

    void SetUp() override {
        ui::display::SCALE = 1;
        // The desktop layout: scripted frames of other tests leave the phone's.
        ui::display::DP = 0;
        forget_gpu_pictures();
        const auto& m = game.world.tiles();
        game.world.map = std::make_shared<const rules::map::TileMap>(
            rules::map::TileMap::from_codes(m.grid, m.width, m.height, m.codes, {}));
        game.fog = rules::fog::Fog::of_size(m.width, m.height, true);
        ui::view_modes::TILT_VIEW = true;
    }
    // One world frame looking at the hero (or at `centre`), with the art
    // given, on fresh records; `read` sees them before the frame ends. Gives
    // the frame's camera.
    ui::world_view::Camera world_frame(const std::function<void(ui::shell::RecordingGpu&)>& read,
                                       ui::qm_art::QmArt* art = nullptr,
                                       std::optional<ui::world_view::MapPoint> centre = std::nullopt) {
        using namespace ui::world_view;
        shell.recording().clear_records();
        Camera camera;
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            ui::frame_input::begin_frame();
            WorldDraw req;
            req.game = &game;
            req.art = art;
            req.camera = Camera::looking_in(game, map_area(), 1, centre ? *centre : hero_display_pos(game));
            req.live = false;
            camera = req.camera;
            begin_effects(game, req.camera);
            draw_world(req);
            shell.recording().flush();
            read(shell.recording());
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        return camera;
    }

    void TearDown() override {
        ui::display::SCALE = 0;
        ui::view_modes::TILT_VIEW = false;
        ui::shell::set_active(nullptr);
    }
};

}  // namespace morvek_test
