// The scenario picker's staged scenes read from the environment: the base
// maps' folder once a run by its word, the two lists once when set to 1, the
// card whenever it is.
#include "ui/kit/snapshot/snapshot.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/env.hpp"

namespace {

TEST(StagedScenes, TheBaseMapsSceneActsOnceByItsWord) {
    const struct {
        std::optional<std::string> value;
        uint8_t first;
    } cases[] = {{"open", 1}, {"end", 0}, {"OPEN", 2}, {"1", 2}, {std::nullopt, 2}};
    for (const auto& c : cases) {
        morvek_test::EnvVar v{"MORVEK_SCENE_BASE_MAPS", c.value};
        ui::snapshot::rearm_scenes();
        EXPECT_EQ(ui::snapshot::base_maps_scene(), c.first) << c.value.value_or("(unset)");
        EXPECT_EQ(ui::snapshot::base_maps_scene(), 2) << "once a run";
    }
}

TEST(StagedScenes, TheListsOpenOnceAndTheCardWheneverAsked) {
    for (const char* value : {"1", "0", "yes"}) {
        const bool on = std::string(value) == "1";
        morvek_test::EnvVar lang{"MORVEK_SCENE_LANG_LIST", value}, mod{"MORVEK_SCENE_MOD_LIST", value},
            card{"MORVEK_SCENE_CARD", value};
        ui::snapshot::rearm_scenes();
        EXPECT_EQ(ui::snapshot::open_lang_list(), on) << value;
        EXPECT_FALSE(ui::snapshot::open_lang_list());
        EXPECT_EQ(ui::snapshot::open_mod_list(), on) << value;
        EXPECT_FALSE(ui::snapshot::open_mod_list());
        EXPECT_EQ(ui::snapshot::card_scene(), on);
        EXPECT_EQ(ui::snapshot::card_scene(), on) << "the card is asked for each time";
    }
    ui::snapshot::rearm_scenes();
}

}  // namespace
