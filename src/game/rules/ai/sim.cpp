#include "game/rules/ai/sim.hpp"

#include <optional>

#include "game/rules/battle/ai_fight.hpp"
#include "game/rules/experience/experience.hpp"

namespace rules::ai {

namespace {

// Rows are the battle's own: where it seated and left each fighter. The
// statistics of a side's units are worked out once for its strengths before
// and after.
int64_t strength_of(const content::Content& c, const Side& s, std::vector<std::optional<units::Stats>>& stats,
                    const std::vector<int32_t>& hp, const std::vector<uint8_t>& rows) {
    std::vector<experience::SideEntry> entries;
    stats.resize(s.units.size());
    for (size_t k = 0; k < s.units.size() && k < hp.size(); ++k) {
        if (hp[k] <= 0) continue;
        const units::Unit& u = s.units[k];
        if (!stats[k]) stats[k] = u.stats(c);
        const units::Stats& st = *stats[k];
        experience::SideEntry e;
        e.value = static_cast<int32_t>(experience::tactical(c, u.def, st, s.defence));
        e.hp = hp[k];
        e.max_hp = std::max(u.max_hp(c), 1);
        e.row = k < rows.size() ? rows[k] : 0;
        e.role = experience::role_with(st, false);
        entries.push_back(e);
    }
    return experience::side_strength(entries) + (entries.empty() ? 0 : s.strength_bd);
}

}  // namespace

Fought fight(const content::Content& c, const Side& a, const Side& b, const SideRecords& records, bool awards) {
    battle::AiFightResult r = battle::ai_fight(c, {a.units, a.defence, a.strength_bd, a.bare},
                                               {b.units, b.defence, b.strength_bd, b.bare}, c.options.battle_end_turn,
                                               &records, awards);
    Fought f;
    std::vector<int32_t> start[2];
    for (const units::Unit& u : a.units) start[0].push_back(u.hp);
    for (const units::Unit& u : b.units) start[1].push_back(u.hp);
    std::vector<std::optional<units::Stats>> stats[2];
    f.result.attacker_before = strength_of(c, a, stats[0], start[0], r.start_rows[0]);
    f.result.attacker_after = strength_of(c, a, stats[0], r.hp[0], r.end_rows[0]);
    f.result.defender_before = strength_of(c, b, stats[1], start[1], r.start_rows[1]);
    f.result.defender_after = strength_of(c, b, stats[1], r.hp[1], r.end_rows[1]);
    f.result.turns = r.turns;
    size_t alive_before = 0, alive_after = 0;
    for (int32_t h : start[0]) alive_before += h > 0;
    for (int32_t h : r.hp[0]) alive_after += h > 0;
    f.result.attacker_lost = alive_after < alive_before;
    for (int s = 0; s < 2; ++s) {
        f.hp[s] = std::move(r.hp[s]);
        f.xp_awards[s] = std::move(r.xp_awards[s]);
    }
    f.records = r.records;
    return f;
}

}  // namespace rules::ai
