#include "ui/battle_view/board_fx_standin.hpp"

#include "rules/battle/sound.hpp"

namespace ui::battle_view {

uint8_t effect_number(const rules::battle::Battle& b, size_t actor, rules::battle::OptionKind kind) {
    const uint8_t k = static_cast<uint8_t>(kind);
    if (k <= 1) return 1;
    if (k == 2) return rules::battle::battle_sound_of(b, actor, kind) == rules::battle::BattleSound::StrongShot ? 1 : 0;
    if (k <= 4) return 2;
    if (k == 5) return 4;
    return 3;
}

bool draw_effect(const rules::content::Content&, uint8_t, shell::Rect, float) { return false; }

}  // namespace ui::battle_view
