#include <gtest/gtest.h>

#include "ui/terrain/follow.hpp"

namespace ui::terrain {
namespace {

struct WithGround {
    bool map_ground_blend = false;
    uint8_t map_natural_ground = 2;
};

TEST(FollowGround, SettingsAndStagedEnvironment) {
    follow_ground(WithGround{});
    EXPECT_FALSE(GROUND_BLEND);
    EXPECT_EQ(NATURAL, NaturalGround::Strong);
    // The record without the keys keeps the defaults.
    follow_ground(audio::Settings{});
    EXPECT_TRUE(GROUND_BLEND);
    EXPECT_EQ(NATURAL, NaturalGround::Off);
    const std::pair<std::optional<std::string>, bool> staged[] = {
        {std::nullopt, true}, {"0", false}, {" 0 ", false}, {"1", true}, {"off", true}, {"", true}};
    for (const auto& [value, on] : staged) {
        GROUND_BLEND = !on;
        follow_ground_staged([&](const char*) { return value; });
        EXPECT_EQ(GROUND_BLEND, on) << value.value_or("(unset)");
    }
    GROUND_BLEND = true;
    EXPECT_EQ(parse_natural_ground("Soft"), NaturalGround::Soft);
    EXPECT_EQ(parse_natural_ground("soft"), std::nullopt);
    EXPECT_EQ(natural_ground_name(NaturalGround::Strong), "Strong");
}

}  // namespace
}  // namespace ui::terrain
