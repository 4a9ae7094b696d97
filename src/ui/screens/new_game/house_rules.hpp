// The house-rules panel over the scenario picker: the twelve fixes and seven
// cheats as check rows under their headings, the two presets, the notes, in
// one to three columns; OK, Enter, Escape and the close button all keep
// the rules.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "game/rules/content/experimental.hpp"

namespace ui::new_game {

// The preset's text (translated).
std::string preset_text(const rules::content::ExperimentalRules& r);
// The notes under the rules, each under its condition.
std::vector<std::string> rule_notes(const rules::content::ExperimentalRules& r);

// The panel's columns and size for a screen: the first of one, two and three
// columns whose height fits, else three.
struct RulesLayout {
    size_t columns = 1;
    float width = 0, height = 0, unit = 1, row = 28;
};
using LinesOf = size_t (*)(const std::string& text, float width, float size, void* ctx);
RulesLayout rules_layout(float screen_w, float screen_h, float k, float dp, float ts, bool upright,
                         const rules::content::ExperimentalRules& r, LinesOf lines, void* ctx);

// One frame of the panel: true when it closed this frame (the rules kept).
bool experimental_menu();

}  // namespace ui::new_game
