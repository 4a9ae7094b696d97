// The minimap's ground picture and the ground brightness it leaves for the mist.
#include "ui/map/minimap/ground.hpp"

#include <gtest/gtest.h>

#include "support/game/rules/map_fixture.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using namespace ui::minimap;

TEST(MinimapGround, AMapTooLargeForATextureLeavesNoEarlierGroundBrightness) {
    ui::shell::HeadlessShell shell{{640, 400}};
    ui::shell::set_active(&shell);
    shell.recording().set_max_texture_size(64);
    MINI_TEX.slot() = {};
    ui::mist::GROUND_LUMA.slot().reset();
    const GroundColor colour = [](uint8_t) { return ui::shell::Color{0.5f, 0.5f, 0.5f, 1}; };
    const rules::playthrough::Game small = morvek_test::map::map_game(morvek_test::map::square_map(48, 32));
    EXPECT_TRUE(ground(small, nullptr, colour));
    EXPECT_TRUE(ui::mist::GROUND_LUMA.slot());
    const rules::playthrough::Game large = morvek_test::map::map_game(morvek_test::map::square_map(96, 40));
    EXPECT_FALSE(ground(large, nullptr, colour));
    EXPECT_FALSE(ui::mist::GROUND_LUMA.slot());
    MINI_TEX.slot() = {};
    ui::shell::set_active(nullptr);
}

}  // namespace
