#include <gtest/gtest.h>

#include "ui/kit/layers/terrain/follow.hpp"

namespace ui::terrain {
namespace {

TEST(FollowGround, SettingsAndStagedEnvironment) {
    settings::Settings chosen;
    chosen.map_ground_blend = false;
    chosen.map_natural_ground = NaturalGround::Strong;
    follow_ground(chosen);
    EXPECT_FALSE(GROUND_BLEND);
    EXPECT_EQ(NATURAL, NaturalGround::Strong);
    // A fresh record: blending on, natural ground off.
    follow_ground(settings::Settings{});
    EXPECT_TRUE(GROUND_BLEND);
    EXPECT_EQ(NATURAL, NaturalGround::Off);
    const std::pair<std::optional<std::string>, bool> staged[] = {{std::nullopt, true}, {"0", false},  {" 0 ", false},
                                                                  {"1", true},          {"off", true}, {"", true}};
    for (const auto& [value, on] : staged) {
        GROUND_BLEND = !on;
        follow_ground_staged([&](const char*) { return value; });
        EXPECT_EQ(GROUND_BLEND, on) << value.value_or("(unset)");
    }
    GROUND_BLEND = true;
}

}  // namespace
}  // namespace ui::terrain
