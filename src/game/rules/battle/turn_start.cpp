#include <algorithm>

#include "game/rules/battle/arith.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/say.hpp"

namespace rules::battle {

using qm::data::Bonus;
using qm::data::Stat;

namespace {

int32_t dec_of(const qm::data::GlobalOptions& o, uint8_t school) {
    switch (school) {
        case 0: return o.dec_spell_life;
        case 1: return o.dec_spell_elemental;
        case 2: return o.dec_spell_death;
        default: return 0;
    }
}

int32_t given(const std::optional<int32_t>& v) { return v.value_or(0); }

void mana_rule(const Battle& b, Fighter& f) {
    const content::Content& c = *b.content;
    const qm::data::GlobalOptions& o = c.options;
    const qm::data::UnitDef& def = c.unit(f.unit);
    const uint8_t school = f.stats.school;
    const uint8_t body = static_cast<uint8_t>(def.nature);
    const bool concentration = has(f, Bonus::Concentration);
    if (o.fixed_mana) {
        if (school == 3 || f.mana < 1) {
            f.mana = std::max(f.mana, 0);
            return;
        }
        const int32_t d = dec_of(o, school);
        int32_t r = concentration ? arith::add(f.mana, d) : arith::sub(f.mana, d);
        if (school == 0) {
            r = std::max(r, 15);
        } else if (school == 1) {
            if (r < 0) r = (body == 1 || body == 3) ? 0 : 15;
            else if (r < 15) r = 15;
        } else if (body == 1) {
            r = std::max(r, 25);
        }
        f.mana = std::max(r, 0);
        return;
    }
    // The unit table's magic power stands for its magic flag.
    if (f.mana < 1 || def.magic_power == 0) return;
    const int32_t own_dec = given(def.mana_drain);
    const int32_t d = own_dec != 0 ? own_dec : dec_of(o, school);
    int32_t floor = given(def.min_magic_power);
    if (floor == 0) {
        switch (school) {
            case 0: floor = o.min_spell_life; break;
            case 1: floor = o.min_spell_elemental; break;
            case 2: floor = arith::add(o.min_spell_death, body == 1 ? 25 : 0); break;
            default: floor = 16777215; break;
        }
    }
    const int32_t r = concentration ? arith::add(f.mana, d) : arith::sub(f.mana, d);
    f.mana = std::max(std::max(r, floor), 0);
}

}  // namespace

void Battle::start_turn() {
    round += 1;
    level = round == 1 ? 75 : next_level;
    next_level = 0;
    phase = 0;
    cursor = 0;
    say(*this, "-- Turn {round} --", {{"round", round}});
    for (size_t s = 0; s < 2; ++s) {
        worst_round[s] = static_cast<uint64_t>(
            std::max(static_cast<int64_t>(worst_round[s]), static_cast<int64_t>(round_losses[s])));
        round_losses[s] = 0;
    }
    const bool hm = hearthmend();
    std::array<double, 2> sum{0.0, 0.0};
    std::array<size_t, 2> count{0, 0};
    PatchGlobals& patch = PATCH.slot();
    if (round == 1) no_heal = {};
    for (size_t i = 0; i < fighters.size(); ++i) {
        Fighter& f = fighters[i];
        if (round == 1) f.bleed = 0;
        if (!f.living()) continue;
        const auto side = static_cast<uint8_t>(f.team);
        const double next = sum[side] + f.stats[Stat::Initiative];
        if (next > 0) sum[side] = next;
        ++count[side];
        f.buff = {};
        f.turn_initiative = f.stats[Stat::Initiative];
        f.ready = true;
        f.actions = f.stats[Stat::Manevres];
        if (round == 1 && (has(f, Bonus::HorseAtack) || has(f, Bonus::OldVampirsGist) || has(f, Bonus::FastDead)))
            f.actions = arith::add(f.actions, 1);
        if (round == 1) {
            int32_t bonus = 0;
            if (hm && has(f, Bonus::FirstShot)) bonus = 60;
            else if (has(f, Bonus::Artillery) || (!hm && has(f, Bonus::FirstShot)))
                bonus = building_defence[side] >= 10 ? 60 : 30;
            f.turn_initiative = arith::add(f.turn_initiative, bonus);
        }
        const bool hunger = has(f, Bonus::Hunger), flock = has(f, Bonus::Flock);
        counters_read = counters_read || hunger || flock;
        if (hunger && patch.hunger_counter != patch.hunger_seen) {
            patch.hunger_seen = patch.hunger_counter;
            if (round >= 2) f.hp = f.stats.max_hp();
        }
        if (has(f, Bonus::Berserk)) {
            const int64_t m = std::max(f.stats.max_hp(), 1);
            const int64_t h = std::clamp<int64_t>(f.hp, 0, m);
            f.buff.attack = arith::sat128(__int128{f.stats[Stat::AttackBlow]} * (m - h) * 75 / m / 100);
        }
        if (has(f, Bonus::Fortify) && round >= 2) {
            const int64_t step = std::max<int64_t>(1, int64_t{hm ? 20 : 25} * f.stats[Stat::DefenceBlow] / 100);
            f.buff.defence = arith::sat(f.buff.defence + step * std::min<int64_t>(round - 1, 5));
        }
        if (has(f, Bonus::Garrison) && building_defence[side] == 10)
            f.buff.attack = arith::add(f.buff.attack, f.stats[Stat::AttackShot]);
        if (has(f, Bonus::Bastion))
            for (Stat s : {Stat::AttackBlow, Stat::DefenceBlow, Stat::AttackShot, Stat::DefenceShot})
                f.stats[s] = arith::mul(f.stats[s], 2);
        if (round <= 2 && has(f, Bonus::FasterAttack)) f.actions = arith::add(f.actions, 1);
        if (round == 1 && !hm && has(f, Bonus::Assault) && building_defence[1 - side] >= 10)
            for (Stat s : {Stat::AttackBlow, Stat::DefenceBlow, Stat::AttackShot, Stat::DefenceShot})
                f.stats[s] = arith::mul(f.stats[s], 2);
        if (flock) {
            const int32_t a = f.stats[Stat::AttackBlow] != 0 ? f.stats[Stat::AttackBlow] : f.stats[Stat::AttackShot];
            const int32_t q = a / 4;
            const uint64_t own = patch.side_blocks[side], other = patch.side_blocks[1 - side];
            if (own > other) f.buff.attack = arith::add(f.buff.attack, q);
            if (own < other) f.buff.attack = arith::sub(f.buff.attack, q);
        }
        f.blessed = f.cursed = false;
        if (round >= 2) mana_rule(*this, f);
        refresh(i);
        // Regeneration and poison.
        const int64_t p = int64_t{f.stats.max_hp()} * f.regen;
        const int64_t u = arith::round_div(p, 100);
        const int32_t max = f.stats.max_hp();
        bool applies = u != 0 && (u < 0 || f.hp < max);
        if (f.team == Team::Player && god) applies = u > 0 && f.hp < max;
        if (applies) {
            const int32_t before = f.hp;
            f.hp = arith::sat(std::min<int64_t>(max, int64_t{f.hp} + u));
            if (u < 0) say(*this, "{name} loses {loss} to poison", {{"name", f.name}, {"loss", before - f.hp}});
            else say(*this, "{name} regenerates +{change}", {{"name", f.name}, {"change", f.hp - before}});
            if (f.hp <= 0) {
                f.standing = false;
                fall_upkeep();
                collapse(f.team);
            }
        }
    }
    for (size_t s = 0; s < 2; ++s) {
        double avg = count[s] == 0 ? sum[s] : sum[s] / static_cast<double>(count[s]);
        if (avg == 0) avg = 1.0;
        avg_initiative[s] = avg;
    }
    if (fighters.empty()) avg_initiative = {1.0, 1.0};
    for (size_t i = 0; i < fighters.size(); ++i) refresh(i);
}

}  // namespace rules::battle
