// The battle's effect pictures (seven numbered animations of the content's
// options) played over a card, and which one an action kind shows. The
// battle board, the army sheet and the barracks play them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/rules/battle/battle.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::content {
class Content;
}

namespace ui::battle_view {

// The frame at the progress (0 to 1) of effect `number` centred on the
// rectangle; false for a number above 6, a blank name or missing art.
bool draw_effect(const rules::content::Content& content, size_t number, shell::Rect rect, float progress);
// One frame (clamped to the last) of effect `number`, centred on a point.
bool draw_effect_frame(const rules::content::Content& content, size_t number, size_t frame, float cx, float cy,
                       float size);
// The frame index shown at a progress for an animation of `frames` frames.
size_t effect_frame_index(size_t frames, float progress);
// The chrome cache key of an effect's frames.
std::string effect_key(const qm::data::BattleEffect& effect);
// The effect an option kind plays for the acting fighter.
size_t effect_number(const rules::battle::Battle& battle, size_t actor, rules::battle::OptionKind kind);

}  // namespace ui::battle_view
