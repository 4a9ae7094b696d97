#include "game/rules/recording/battle_start.hpp"

#include "core/record/record.hpp"
#include "game/rules/battle/patch_json.hpp"
#include "game/rules/formation/formation_json.hpp"
#include "game/rules/units/unit_json.hpp"

namespace rules::recording::battle_start {

inline const auto& describe(record::Of<BattleStart>) {
    using record::field;
    using B = BattleStart;
    static const auto d = record::fields<B>(
        "BattleStart", field("ordinal", &B::ordinal), field("attacker", &B::attacker), field("player", &B::player),
        field("enemy", &B::enemy), field("bench", &B::bench), field("xp_correction", &B::xp_correction),
        field("improved_ai", &B::improved_ai), field("max_ai", &B::max_ai), field("max_guard", &B::max_guard),
        field("god", &B::god), field("bare_enemy", &B::bare_enemy), field("building_defence", &B::building_defence),
        field("patch", &B::patch), field("max_stakes", &B::max_stakes).or_default(), field("day", &B::day).or_default(),
        field("formation_cols", &B::formation_cols).skip_if(record::when_none));
    return d;
}

std::string to_json(const BattleStart& b) { return record::to_text(b); }

base::Result<BattleStart, record::Error> from_json(std::string_view text) { return record::read<BattleStart>(text); }

}  // namespace rules::recording::battle_start
