// A spell on the hero's squad, with the squad's safety rules.
#include <algorithm>
#include <memory>

#include "game/rules/playthrough/game.hpp"
#include "game/rules/magic/spell.hpp"

namespace rules::playthrough {

magic::CastOutcome Game::spell_on_player(uint32_t id, bool lasting) {
    const auto* def = spell(id);
    if (!def) return magic::TargetLost{};
    if (def->target != qm::data::SpellTarget::Hero) lasting = false;
    const size_t n = squad.size();
    std::vector<int32_t> before;
    before.reserve(n);
    auto alive_before = std::make_unique<bool[]>(n);  // a span of bools for the chronicle
    for (size_t i = 0; i < n; ++i) {
        before.push_back(squad[i].hp);
        alive_before[i] = squad[i].hp >= 1;
    }
    const uint64_t minute = now();
    const auto spelled = magic::spell_on_units(*content, *def, squad, minute, lasting);
    if (spelled.alive) {
        if (content->experimental.undying_units)
            for (size_t i = 0; i < n; ++i)
                if (alive_before[i] && squad[i].hp < 1) {
                    squad[i].hp = 1;
                    squad[i].died_at.reset();
                }
        if (!squad.empty() && squad[0].hp == 0) {
            squad[0].hp = 1;
            squad[0].died_at.reset();
        }
        for (size_t i = 0; i < squad.size(); ++i) {
            magic::drop_expired(squad[i].spells, minute);
            squad[i].follow_max(*content, spelled.max_hp[i]);
        }
        refresh_hero_strength();
    }
    magic::Done done;
    int64_t hits = 0;
    for (size_t i = 0; i < squad.size(); ++i) {
        hits += int64_t{squad[i].hp} - before[i];
        if (alive_before[i] && squad[i].hp < 1) ++done.killed;
    }
    done.hits = static_cast<int32_t>(std::clamp<int64_t>(hits, INT32_MIN, INT32_MAX));
    done.destroyed = army_fallen();
    chronicle_fallen(std::span<const bool>(alive_before.get(), n));
    return done;
}

bool Game::army_fallen() const {
    return std::none_of(squad.begin(), squad.end(), [](const units::Unit& u) { return u.hp > 0; });
}

}  // namespace rules::playthrough
