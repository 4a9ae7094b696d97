// "Don't remind" through the game's own operation.
#include "game/rules/playthrough/sign_off.hpp"

#include <gtest/gtest.h>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/units/unit.hpp"

namespace {

TEST(SignOff, SetsTheUnitsFieldButNeverTheHerosOrAMissingUnits) {
    auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    rules::playthrough::Game g = rules::playthrough::Game::create(content, 0);
    g.squad.push_back(
        rules::units::Unit::create(*content, content->units.back().global_index, {rules::formation::Row::Back, 2}));
    EXPECT_TRUE(rules::playthrough::set_unit_sign_off(g, 1, true));
    EXPECT_TRUE(g.squad[1].sign_off);
    EXPECT_TRUE(rules::playthrough::set_unit_sign_off(g, 1, false));
    EXPECT_FALSE(g.squad[1].sign_off);
    EXPECT_FALSE(rules::playthrough::set_unit_sign_off(g, 0, true));
    EXPECT_FALSE(g.squad[0].sign_off);
    EXPECT_FALSE(rules::playthrough::set_unit_sign_off(g, 5, true));
}

}  // namespace
