// The scenario picker's staged scenes read from the environment: the base
// maps' folder once a run by its word, the two lists once when set to 1, the
// card whenever it is.
#include "ui/kit/input/snapshot/snapshot.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/env.hpp"
#include "support/ui/kit/input/snapshot/scenes.hpp"

namespace {

TEST(StagedScenes, TheBaseMapsSceneActsOnceByItsWord) {
    const struct {
        std::optional<std::string> value;
        uint8_t first;
    } cases[] = {{"open", 1}, {"end", 0}, {"OPEN", 2}, {"1", 2}, {std::nullopt, 2}};
    for (const auto& c : cases) {
        morvek_test::EnvVar v{"MORVEK_SCENE_BASE_MAPS", c.value};
        morvek_test::snapshot::rearm_scenes();
        EXPECT_EQ(ui::snapshot::base_maps_scene(), c.first) << c.value.value_or("(unset)");
        EXPECT_EQ(ui::snapshot::base_maps_scene(), 2) << "once a run";
    }
}

TEST(StagedScenes, AnUnsetBaseMapsSceneDoesNotUseUpItsOneAnswer) {
    morvek_test::snapshot::rearm_scenes();
    {
        morvek_test::EnvVar v{"MORVEK_SCENE_BASE_MAPS", std::nullopt};
        EXPECT_EQ(ui::snapshot::base_maps_scene(), 2);
    }
    morvek_test::EnvVar v{"MORVEK_SCENE_BASE_MAPS", "end"};
    EXPECT_EQ(ui::snapshot::base_maps_scene(), 0) << "asked before the variable was set";
    EXPECT_EQ(ui::snapshot::base_maps_scene(), 2);
    morvek_test::snapshot::rearm_scenes();
}

TEST(StagedScenes, TheListsOpenOnceAndTheCardWheneverAsked) {
    for (const char* value : {"1", "0", "yes"}) {
        const bool on = std::string(value) == "1";
        morvek_test::EnvVar lang{"MORVEK_SCENE_LANG_LIST", value}, mod{"MORVEK_SCENE_MOD_LIST", value},
            card{"MORVEK_SCENE_CARD", value};
        morvek_test::snapshot::rearm_scenes();
        EXPECT_EQ(ui::snapshot::open_lang_list(), on) << value;
        EXPECT_FALSE(ui::snapshot::open_lang_list());
        EXPECT_EQ(ui::snapshot::open_mod_list(), on) << value;
        EXPECT_FALSE(ui::snapshot::open_mod_list());
        EXPECT_EQ(ui::snapshot::card_scene(), on);
        EXPECT_EQ(ui::snapshot::card_scene(), on) << "the card is asked for each time";
    }
    morvek_test::snapshot::rearm_scenes();
}

}  // namespace

namespace {

TEST(StagedValues, TheWindowSizeTakesTwoTrimmedNumbersAroundTheFirstX) {
    using Size = std::optional<std::pair<int32_t, int32_t>>;
    const struct {
        const char* text;
        Size want;
    } cases[] = {{"1920x1080", std::pair{1920, 1080}},
                 {"1920 x 1080", std::pair{1920, 1080}},
                 {" 390x844 ", std::pair{390, 844}},
                 {"1920", std::nullopt},
                 {"1920x", std::nullopt},
                 {"x1080", std::nullopt},
                 {"1920x1080x2", std::nullopt},
                 {"99999999999x10", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ui::snapshot::parse_size(c.text), c.want) << c.text;
}

TEST(StagedValues, APointTakesTwoTrimmedFloatsAroundTheFirstComma) {
    using P = std::optional<ui::mapped::Point>;
    const struct {
        const char* text;
        P want;
    } cases[] = {{"640,400", ui::mapped::Point{640, 400}},
                 {" 12.5 , -3 ", ui::mapped::Point{12.5f, -3}},
                 {"640", std::nullopt},
                 {"640,", std::nullopt},
                 {"a,1", std::nullopt},
                 {"1,2,3", std::nullopt},
                 {"inf,1", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ui::snapshot::parse_point(c.text), c.want) << c.text;
}

TEST(StagedValues, SeriesNamesPadTheNumberBeforeTheFileNamesLastDot) {
    const struct {
        const char* path;
        uint64_t k;
        const char* want;
    } cases[] = {{"shot.png", 0, "shot-000.png"},  {"shot.png", 7, "shot-007.png"},
                 {"shot.png", 10, "shot-010.png"}, {"shot.png", 1234, "shot-1234.png"},
                 {"a.b/shot", 2, "a.b/shot-002"},  {"out/shot.tar.png", 20, "out/shot.tar-020.png"},
                 {"shot", 3, "shot-003"}};
    for (const auto& c : cases) EXPECT_EQ(ui::snapshot::series_path(c.path, c.k).string(), c.want) << c.path;
}

TEST(StagedValues, TheExperimentalWordsTurnOnTheirSwitchesAndEveryOtherOff) {
    const auto r = ui::snapshot::parse_experimental("fast, keep_xp,,bogus");
    EXPECT_TRUE(r.fast_ai);
    EXPECT_TRUE(r.keep_xp);
    const rules::content::ExperimentalRules none = ui::snapshot::parse_experimental("");
    rules::content::ExperimentalRules want = none;
    want.fast_ai = want.keep_xp = true;
    EXPECT_TRUE(r == want) << "the other seventeen stay off";
    // Each word reaches its own switch: all nineteen words give every switch on.
    std::string all;
    for (std::string_view w : ui::snapshot::EXPERIMENTAL_WORDS) all += std::string(w) + ",";
    const auto every = ui::snapshot::parse_experimental(all);
#define MORVEK_RULE_CHECK(name, title, group, place, form, bit) EXPECT_TRUE(every.name) << #name;
    MORVEK_RULE_SWITCHES(MORVEK_RULE_CHECK)
#undef MORVEK_RULE_CHECK
}

TEST(StagedValues, ThePackViewNeedsKnownWords) {
    using V = std::optional<ui::snapshot::PackView>;
    const struct {
        const char* text;
        V want;
    } cases[] = {{"rings", ui::snapshot::PackView{5, 0}},
                 {"rings,cheap", std::nullopt},
                 {"other, price-up", ui::snapshot::PackView{8, 4}},
                 {"all,name-down", ui::snapshot::PackView{0, 2}},
                 {"Rings", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ui::snapshot::parse_pack_view(c.text), c.want) << c.text;
}

TEST(StagedValues, SceneNamesSplitAtEveryColonKeepingEmptyWords) {
    using W = std::vector<std::string_view>;
    EXPECT_EQ(ui::snapshot::scene_words("title"), W{"title"});
    EXPECT_EQ(ui::snapshot::scene_words("load:auto:3"), (W{"load", "auto", "3"}));
    EXPECT_EQ(ui::snapshot::scene_words("map::1,2"), (W{"map", "", "1,2"}));
    EXPECT_EQ(ui::snapshot::scene_words(""), W{""});
}

}  // namespace
