// The plain new-game screens: the scenario list and the class choice drawn
// with flat rectangles and text only, so a game can be chosen and started
// without the source game's window art (or without any install, when only
// the built-in demo plays). Also the hero-name field and the attack line of
// a class card, which other screens reuse.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/units/stats.hpp"
#include "ui/screens/new_game/scenario_entry.hpp"
#include "ui/screens/screen/screen.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/kit/base/text_edit/text_edit.hpp"

namespace ui::assets {
class Assets;
}

namespace ui::plain_new_game {

// The item of the plain list picked last (0 the demo).
inline constinit local::Local<size_t> SCENARIO_PICKED{[] { return size_t(0); }};
// The hero name being typed, kept between visits, and its field state.
inline constinit local::Local<std::string> HERO_NAME{[] { return std::string(); }};
inline constinit local::Local<text_edit::TextEdit> HERO_EDIT{[] { return text_edit::TextEdit(); }};
inline constinit local::Local<bool> HERO_TYPING{[] { return false; }};

inline constexpr size_t HERO_NAME_CHARS = 24;

// An item of the plain scenario list: the demo first, then one per entry.
struct ScenarioItem {
    bool map = false;
    size_t entry = 0;
    std::string title;
    std::string description;
};
std::vector<ScenarioItem> scenario_items(const std::vector<ScenarioEntry>& entries);

// Where the list's items sit: two columns past 10 entries, else one.
struct ListLayout {
    size_t columns = 1;
    size_t rows = 0;
    std::vector<shell::Rect> items;
};
// `top`: where the first row starts.
ListLayout scenario_layout(size_t items, float screen_width, float top = 140);

// The picked item shown lit: the last one when the list shrank.
size_t picked_item(size_t entries);

ScreenResult scenario_select(const std::vector<ScenarioEntry>& entries, bool install_loaded);

// The texts of a class card, in drawing order.
struct ClassCard {
    bool offered = true;
    std::string name;
    std::string hits;        // "Hits {hp}   Defence {blow}/{shot}"
    std::string role;        // the role word, ": " and the attack line
    std::string initiative;  // "Initiative {ini}   Actions {act}"
    std::string gold;        // "Gold: {gold}"
    std::string stacks;      // the starting stacks, or "alone"; empty without a scenario
};
ClassCard class_card(const rules::content::Content& content, const ScenarioEntry* entry, uint8_t hero_class);

ScreenResult class_select(std::optional<rules::playthrough::Game>& game,
                          const std::shared_ptr<const rules::content::Content>& base, const ScenarioEntry* entry,
                          const std::shared_ptr<const rules::content::Content>& install, const assets::Assets* art);

std::string hero_name_field(shell::Rect r, shell::Color color, float size);

std::string attack_line(const rules::units::Stats& stats);

}  // namespace ui::plain_new_game
