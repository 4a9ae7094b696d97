#include "ui/screens/options/push.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "formats/qm/text/ini.hpp"
#include "game/rules/playthrough/cycle_types.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/marks/mark.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/input/crt/crt.hpp"
#include "ui/kit/base/frame_cap/frame_cap.hpp"
#include "ui/kit/input/gestures/gesture_mapper.hpp"
#include "ui/screens/options/slots.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::main_menu {

namespace {

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\r' || t.front() == '\n'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r' || t.back() == '\n'))
        t.remove_suffix(1);
    return t;
}

bool option_on(std::string_view key) {
    const auto v = source_option(key);
    return v && *v == 1;
}

}  // namespace

bool source_options_available() { return game_texts::texts_ready(); }

std::optional<int32_t> source_option(std::string_view key) {
    if (!source_options_available()) return std::nullopt;
    const auto text = game_texts::option_text(key);
    if (!text || text->empty()) return std::nullopt;
    return qm::text::ini::loose_int(*text);
}

bool expert_ai(const settings::Settings& s) {
    if (s.expert_ai) return *s.expert_ai;
    if (const auto o = game_texts::option_override("OptValue9")) return qm::text::ini::loose_int(*o) == 1;
    return option_on("OptValue9");
}

bool impossible(uint8_t stored) {
    if (stored <= 1) return stored == 1;
    return source_options_available() && option_on("OptValue10");
}

bool impossible(const settings::Settings& s) { return impossible(uint8_t(s.impossible ? (*s.impossible ? 1 : 0) : 2)); }

std::optional<float> anim_speed_of(std::string_view text) {
    const std::string_view t = trimmed(text);
    if (t.empty()) return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // "1e309" overflows, "nan" and "inf" read but are not speeds, nor is
    // nothing or less: the battle then keeps its own pace.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v) || !(v > 0)) return std::nullopt;
    return float(std::clamp(v, 0.0, 99.0));
}

std::optional<float> anim_speed(const settings::Settings& s) {
    if (s.anim_speed) {
        if (!std::isfinite(*s.anim_speed)) return std::nullopt;
        return *s.anim_speed;
    }
    if (const auto o = game_texts::option_override("AnimationSpeed")) return anim_speed_of(*o);
    if (!source_options_available()) return std::nullopt;
    if (const auto t = game_texts::option_text("AnimationSpeed")) return anim_speed_of(*t);
    return std::nullopt;
}

bool pursue(const settings::Settings& s) {
    if (s.pursue) return *s.pursue;
    if (!source_options_available()) return true;
    return option_on("OptValue7");
}

bool hints_off(const settings::Settings& s) {
    if (s.hints_off) return *s.hints_off;
    return option_on("OptValue6");
}

bool autosave(const settings::Settings& s) {
    if (s.autosave) return *s.autosave;
    if (!source_options_available()) return true;
    return option_on("OptValue8");
}

int32_t walk_speed(const settings::Settings& s) {
    if (s.walk_speed) {
        const float w = std::isfinite(*s.walk_speed) ? *s.walk_speed : 100.0f;
        return int32_t(std::lround(std::clamp(w, 0.0f, 200.0f)));
    }
    const auto v = source_option("WalkSpeed");
    return v ? std::clamp(*v, 0, 100) : 100;
}

void follow_settings(const settings::Settings& s, rules::playthrough::Game& game) {
    rules::playthrough::RuleSettings r;
    r.improved_ai = expert_ai(s);
    r.max_ai = s.max_ai;
    r.max_guard = s.max_guard;
    r.keep_xp_on_promotion = game.rule_settings().keep_xp_on_promotion;
    r.keep_formation = s.keep_formation;
    r.allow_unit_benching = true;
    r.pursue = pursue(s);
    r.walk_pace = rules::playthrough::walk_pace(walk_speed(s));
    // The game records a change as a player action: only hand over real ones.
    if (!(game.rule_settings() == r)) game.set_rule_settings(r);
    game.battle_marks = s.battle_marks;
    game.army_list = s.army_list;
    game.leader_caption = s.leader_caption;
    if (!options_open()) {
        std::vector<rules::marks::SettingPair> marks;
        if (s.max_ai) marks.emplace_back(rules::marks::MAX_AI_SETTING, rules::marks::MAX_AI_VALUE);
        game.note_settings(marks);
    }
}

uint32_t frame_cap_setting(uint32_t stored) { return stored == 30 || stored == 60 ? stored : 0; }

void set_override(std::string_view key, const std::optional<std::string>& text) {
    chrome::OPTION_OVERRIDES.with_borrow_mut([&](auto& pairs) {
        std::erase_if(pairs, [&](const auto& p) { return p.first == key; });
        if (text) pairs.emplace_back(std::string(key), *text);
    });
}

void apply_options(const settings::Settings& s) {
    // A trailer sets the view its shot asks for.
    if (!trailer::running()) view_modes::TILT_VIEW = s.map_tilt;
    view_modes::FIRST_PERSON = s.map_first_person;
    view_modes::FAR_GROUND = s.map_globe ? 2 : s.map_horizon ? 1 : 0;
    view_modes::EYES = s.map_eyes;
    view_modes::set_tunes(s.map_third_tune, s.map_first_tune);
    view_modes::AUTO_TURN = s.map_auto_turn;
    view_modes::SPRITE_VIEW = view_modes::sprite_view_of(s.map_sprite_size);
    frame_cap::SETTING.store(int32_t(frame_cap_setting(s.frame_cap)));
    frame_cap::BATTERY.store(s.battery_saver);
    gestures::TWIST.slot() = s.map_twist;
    set_override("ScrollSpeed", s.scroll_speed && std::isfinite(*s.scroll_speed)
                                    ? std::optional(std::to_string(std::lround(*s.scroll_speed)))
                                    : std::nullopt);
    set_override("OptValue8", s.autosave ? std::optional(std::string(*s.autosave ? "1" : "0")) : std::nullopt);
    widgets::HINTS.slot() = !hints_off(s);
    unit_drag::CONTROLS.slot() = s.formation_controls;
    // A touchpad change counts once the window has closed, so Cancel never switches it.
    const bool touchpad = OPENED_WITH.with_borrow([&](const std::optional<settings::Settings>& o) {
        return o ? o->touchpad.value_or(false) : s.touchpad.value_or(false);
    });
    touchpad::SETTING.slot() = touchpad;
    crt::SETTING.slot() = {s.crt_curve, s.crt, s.crt_quality};
}

bool options_open() {
    return OPENED_WITH.with_borrow([](const std::optional<settings::Settings>& o) { return o.has_value(); });
}

}  // namespace ui::main_menu
