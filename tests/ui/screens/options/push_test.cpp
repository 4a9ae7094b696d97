// The settings pushed into the game and the modules each frame, and the
// source game's options that count while a key is unset.
#include "ui/screens/options/push.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "game/rules/playthrough/cycle_types.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/input/gestures/gesture_mapper.hpp"
#include "ui/screens/options/slots.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::main_menu {
namespace {

class SettingsPush : public ::testing::Test {
protected:
    void TearDown() override {
        OPENED_WITH.with_borrow_mut([](auto& o) { o.reset(); });
        chrome::OPTION_OVERRIDES.with_borrow_mut([](auto& p) { p.clear(); });
    }
    rules::playthrough::Game game = morvek_test::map::demo_game();
};

TEST_F(SettingsPush, WithoutAnInstallPursueIsOnHintsShowAndTheExpertAiIsOff) {
    ASSERT_FALSE(source_options_available());
    settings::Settings s;
    EXPECT_TRUE(pursue(s));
    EXPECT_FALSE(hints_off(s));
    EXPECT_FALSE(expert_ai(s));
    EXPECT_FALSE(impossible(s));
    EXPECT_FALSE(anim_speed(s));
    set_override("OptValue9", std::string("1"));
    EXPECT_TRUE(expert_ai(s)) << "the override counts before the source game's option";
    s.expert_ai = false;
    EXPECT_FALSE(expert_ai(s)) << "a stored value wins";
    EXPECT_TRUE(impossible(uint8_t(1)));
    EXPECT_FALSE(impossible(uint8_t(2)));
}

TEST_F(SettingsPush, AnAnimationSpeedTextIsAlwaysAFinitePositiveSpeedOrNone) {
    struct Case {
        const char* text;
        std::optional<float> speed;
    };
    const Case cases[] = {{"abc", std::nullopt}, {"1e309", std::nullopt}, {"-5", std::nullopt}, {"nan", std::nullopt},
                          {"inf", std::nullopt}, {"", std::nullopt},      {"0", std::nullopt},  {" 12.5 ", 12.5f},
                          {"250", 99.0f},        {"3x", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(anim_speed_of(c.text), c.speed) << c.text;
    settings::Settings s;
    set_override("AnimationSpeed", std::string("1e309"));
    EXPECT_FALSE(anim_speed(s));
    s.anim_speed = 40;
    EXPECT_EQ(anim_speed(s), 40.0f);
}

TEST_F(SettingsPush, TheWalkingSpeedPacesTheGame) {
    const std::pair<std::optional<float>, float> cases[] = {{0.0f, 0.375f}, {100.0f, 1.0f},       {200.0f, 2.0f},
                                                            {250.0f, 2.0f}, {std::nullopt, 1.0f}, {NAN, 1.0f}};
    for (auto [stored, pace] : cases) {
        settings::Settings s;
        s.walk_speed = stored;
        follow_settings(s, game);
        EXPECT_FLOAT_EQ(game.rule_settings().walk_pace, pace) << (stored ? *stored : -1);
    }
    EXPECT_FLOAT_EQ(rules::playthrough::walk_pace(0), 0.375f);
}

TEST_F(SettingsPush, RuleSettingsReachTheGameAndTheRunMarkOnlyOnceTheWindowCloses) {
    settings::Settings s;
    s.max_ai = true;
    s.keep_formation = false;
    s.battle_marks = false;
    s.army_list = true;
    OPENED_WITH.with_borrow_mut([&](auto& o) { o = settings::Settings(); });
    follow_settings(s, game);
    const rules::playthrough::RuleSettings r = game.rule_settings();
    EXPECT_TRUE(r.max_ai);
    EXPECT_FALSE(r.keep_formation);
    EXPECT_TRUE(r.allow_unit_benching);
    EXPECT_TRUE(r.pursue);
    EXPECT_FALSE(game.battle_marks);
    EXPECT_TRUE(game.army_list);
    const auto noted = [&] {
        for (const auto& [name, value] : game.run_mark().settings)
            if (name == "Battle AI strength" && value == "Maximum (Morvek)") return true;
        return false;
    };
    EXPECT_FALSE(noted()) << "changes inside the open window do not mark the run";
    OPENED_WITH.with_borrow_mut([](auto& o) { o.reset(); });
    follow_settings(s, game);
    EXPECT_TRUE(noted());
    follow_settings(s, game);
    EXPECT_EQ(game.rule_settings(), r) << "idempotent";
}

TEST_F(SettingsPush, ApplyOptionsBoundsWhatTheModulesRead) {
    settings::Settings s;
    s.map_sprite_size = 7;
    s.scroll_speed = 41.6f;
    s.autosave = false;
    s.map_globe = true;
    s.map_twist = true;
    s.hints_off = true;
    apply_options(s);
    EXPECT_FLOAT_EQ(view_modes::SPRITE_VIEW, 3);
    EXPECT_EQ(view_modes::FAR_GROUND, 2);
    EXPECT_TRUE(gestures::TWIST.slot());
    EXPECT_FALSE(widgets::HINTS.slot());
    EXPECT_EQ(game_texts::option_override("ScrollSpeed"), "42");
    EXPECT_EQ(game_texts::option_override("OptValue8"), "0");
    s.map_sprite_size = NAN;
    s.scroll_speed.reset();
    s.autosave.reset();
    s.hints_off.reset();
    apply_options(s);
    EXPECT_FLOAT_EQ(view_modes::SPRITE_VIEW, 1.5f);
    EXPECT_FALSE(game_texts::option_override("ScrollSpeed")) << "removed while unset";
    EXPECT_FALSE(game_texts::option_override("OptValue8"));
    EXPECT_TRUE(widgets::HINTS.slot());
    EXPECT_EQ(frame_cap_setting(45), 0u);
    EXPECT_EQ(frame_cap_setting(60), 60u);
}

TEST_F(SettingsPush, TheTouchpadFollowsTheSnapshotWhileTheWindowIsOpen) {
    settings::Settings s;
    OPENED_WITH.with_borrow_mut([&](auto& o) { o = s; });
    s.touchpad = true;
    apply_options(s);
    EXPECT_FALSE(touchpad::SETTING.slot()) << "a change counts once the window closes";
    OPENED_WITH.with_borrow_mut([](auto& o) { o.reset(); });
    apply_options(s);
    EXPECT_TRUE(touchpad::SETTING.slot());
    s.touchpad = false;
    apply_options(s);
}

}  // namespace
}  // namespace ui::main_menu
