// The 64 x 48 fixture map in the tilted view under the fog of war, with no
// map objects, so only the buildings and figures stand: each test reveals
// what it needs.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/rules/map_fixture.hpp"
#include "ui/display/display.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/view_modes.hpp"

namespace morvek_test {

class TiltedFog : public ::testing::Test {
protected:
    ui::shell::HeadlessShell shell{{1280, 800}};
    rules::game::Game game = map::map_game(map::square_map(64, 48));

    void SetUp() override {
        ui::display::SCALE = 1;
        const auto& m = game.world.tiles();
        game.world.map = std::make_shared<const rules::map::TileMap>(
            rules::map::TileMap::from_codes(m.grid, m.width, m.height, m.codes, {}));
        game.fog = rules::fog::Fog::of_size(m.width, m.height, true);
        ui::world_view::TILT_VIEW = true;
    }
    void TearDown() override {
        ui::display::SCALE = 0;
        ui::world_view::TILT_VIEW = false;
        ui::shell::set_active(nullptr);
    }
};

}  // namespace morvek_test
