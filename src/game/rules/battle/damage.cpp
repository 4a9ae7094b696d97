#include <algorithm>

#include "game/rules/battle/arith.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/say.hpp"

namespace rules::battle {

using formation::Row;
using qm::data::Bonus;
using qm::data::Stat;

namespace {

// The Assault defender's further two-thirds test: the attacker side's
// building defence (high half) and the attacker's initiative modifier (low
// half) as one 64-bit word, bits 8 to 39 read as a signed number.
bool assault_cut(int32_t building_defence, int32_t initiative_buff) {
    const uint64_t word = (uint64_t(uint32_t(building_defence)) << 32) | uint32_t(initiative_buff);
    const auto mid = static_cast<int32_t>(static_cast<uint32_t>(word >> 8));
    return mid > 15;
}

}  // namespace

int32_t Battle::splash_weakened(size_t attacker, int32_t value, bool blow) const {
    const bool pending = blow ? splash_stage == 1 : splash_stage != 0;
    const bool hm = hearthmend();
    if (pending) return arith::fraction(value, hm ? arith::THREE_TENTHS : arith::FOUR_TENTHS);
    if (has(at_index(attacker), Bonus::Splash))
        return arith::fraction(value, hm ? arith::SEVEN_TENTHS : arith::EIGHT_TENTHS);
    return value;
}

int32_t Battle::physical_damage(size_t attacker, size_t defender, OptionKind kind) const {
    const Fighter& a = at_index(attacker);
    const Fighter& d = at_index(defender);
    const bool shot = kind == OptionKind::Shot;
    const bool hm = hearthmend();
    int32_t atk = arith::add(a.stats[shot ? Stat::AttackShot : Stat::AttackBlow], a.buff.attack);
    atk = splash_weakened(attacker, atk, !shot);
    const int32_t u = building_defence[static_cast<uint8_t>(d.team)];
    int32_t def = 0;
    if (shot) {
        def = d.now[Stat::DefenceShot];
        if (has(a, Bonus::ArmorIgnore) || has(a, Bonus::Artillery) || (!hm && has(a, Bonus::PoisonArmorIgnore)))
            def = 0;
        if (d.slot.row == Row::Back) def = arith::add(def, content->options.row2_def);
    } else {
        def = d.now[Stat::DefenceBlow];
        if (round == 1 && has(d, Bonus::SpearDefense)) def = arith::mul(def, 3);
        if (has(a, Bonus::ArmorIgnore) || has(a, Bonus::VampirsGist) || has(a, Bonus::OldVampirsGist) ||
            (!hm && has(a, Bonus::PoisonArmorIgnore)))
            def = 0;
        if (kind == OptionKind::LongStrike) {
            def /= 2;
            if (has(a, Bonus::FlankStrike)) atk = arith::mul(atk, 2);
        }
    }
    int32_t dmg = arith::sub(atk, arith::add(def, u));
    if (dmg <= 0) dmg = 1;
    const bool evasive = has(d, Bonus::Evasive) || has(d, Bonus::VampirsGist) || has(d, Bonus::OldVampirsGist);
    if (evasive || (!hm && has(d, Bonus::Assault) &&
                    assault_cut(building_defence[static_cast<uint8_t>(a.team)], a.buff.initiative)))
        dmg = arith::mul(dmg, 2) / 3;
    if (has(d, Bonus::Garrison) && u > 9) dmg = arith::mul(dmg, 2) / 3;
    if (shot && (has(d, Bonus::Dead) || has(d, Bonus::FastDead))) dmg = arith::mul(dmg, 3) / 10;
    if (knight_led[static_cast<uint8_t>(d.team)]) dmg = arith::mul(dmg, 80) / 100;
    if (has(d, Bonus::Unvulnerabe) || has(d, Bonus::Ghost)) dmg = 1;
    if (has(a, Bonus::GodAnger)) dmg = arith::add(dmg, 10);
    if (has(a, Bonus::GodStrike)) dmg = arith::add(dmg, 20);
    if (dmg == 0) dmg = 1;
    if (!hm) {
        const int32_t e = static_cast<uint8_t>(d.now.evasion);
        if (e > 0) {
            dmg = static_cast<int32_t>(int64_t{dmg} * std::max(100 - e, 0) / 100);
            if (dmg == 0) dmg = 1;
        }
    }
    return dmg;
}

int32_t Battle::hostile_power_of(size_t caster, size_t target, int32_t p) const {
    const Fighter& c = at_index(caster);
    const uint8_t school = c.now.school;
    if (has(c, Bonus::Potent) || school == units::SCHOOL_NONE) return p;
    const units::Stats& tn = at_index(target).now;
    const int32_t q = std::max(0, tn[school == 0   ? Stat::ProtectLife
                                     : school == 1 ? Stat::ProtectElemental
                                                   : Stat::ProtectDeath]);
    if (q > 100) return 0;
    return arith::sat(arith::round_div(__int128{p} * (100 - q), 100));
}

int32_t Battle::strike_damage(size_t caster, size_t target, int32_t p) const {
    const Fighter& c = at_index(caster);
    const uint8_t school = c.now.school;
    if (!has(c, Bonus::Potent) && school != units::SCHOOL_NONE) {
        const uint8_t body = body_of(at_index(target).stats);
        if (body == 1 && school == 0) p = arith::mul(p, 2);
        else if (body == 1 && school == 2) p = p / 2;
        else if (body == 1 || body == 2 || school == 1) p = arith::mul(p, 3) / 4;
    }
    if (c.mana > 0) {
        if (has(c, Bonus::GodAnger)) p = arith::add(p, 10);
        if (has(c, Bonus::GodStrike)) p = arith::add(p, 20);
    }
    return p;
}

void Battle::on_hit(size_t attacker, size_t target, int32_t damage, bool shot) {
    Fighter& a = at_index(attacker);
    Fighter& t = at_index(target);
    const bool hm = hearthmend();
    const bool exempt = content->experimental.undead_poison_immune && body_of(t.stats) == 1;
    if (damage >= 2) {
        if (has(a, Bonus::PoisonArmorIgnore) && !exempt) t.regen = std::min(t.regen, -10);
        if (!hm && has(a, Bonus::Bleed) && (!shot || t.hp > 0)) t.bleed = std::max(t.bleed, 75);
        if (has(a, Bonus::ArmorBreaker))
            for (Stat s : {Stat::DefenceShot, Stat::DefenceBlow}) t.stats[s] -= arith::mul(t.stats[s], 25) / 100;
        if (has(a, Bonus::KillingStrike) && t.hp <= arith::mul(t.stats.max_hp(), 25) / 100 &&
            !(t.team == Team::Player && god)) {
            const bool was = t.hp > 0;
            t.hp = 0;
            if (was) say(*this, "{name} finishes {tname}", {{"name", a.name}, {"tname", t.name}});
        }
    }
    if (!hm && t.hp <= 0 && has(t, Bonus::FateGift)) {
        std::erase(t.stats.abilities, Bonus(Bonus::FateGift));
        t.actions = t.stats[Stat::Manevres];
        for (Stat s : {Stat::ProtectLife, Stat::ProtectDeath, Stat::ProtectElemental})
            t.stats[s] = arith::add(t.stats[s], 20);
        t.regen = arith::add(t.regen, 20);
        t.stats[Stat::Hits] = arith::add(t.stats[Stat::Hits], arith::mul(t.stats[Stat::Hits], 20) / 100);
        t.hp = t.stats[Stat::Hits];
        t.buff.initiative = arith::add(t.buff.initiative, 5);
        say(*this, "{name} is spared by fate", {{"name", t.name}});
    }
    if (has(a, Bonus::Neutralize)) t.stats.abilities.clear();
    if (!hm && has(a, Bonus::NoHeal)) {
        t.regen = std::min(t.regen, 0);
        const size_t pos = position_of(target);
        if (pos <= 11) no_heal[static_cast<uint8_t>(t.team)][pos] = true;
    }
    if (has(a, Bonus::BloodThrist) && t.hp < 1) a.actions = arith::add(a.actions, 1);
    refresh(target);
}

units::Stats Battle::shown_stats_of(size_t f) const {
    const Fighter& x = at_index(f);
    units::Stats s = x.now;
    const int32_t u = building_defence[static_cast<uint8_t>(x.team)];
    s[Stat::DefenceBlow] = arith::add(s[Stat::DefenceBlow], u);
    s[Stat::DefenceShot] = arith::add(s[Stat::DefenceShot], u);
    if (!unbegun && round != 0 && x.hp > 0) s[Stat::Manevres] = std::max(x.actions, 0);
    return s;
}

int64_t Battle::life_strike_score(size_t caster, size_t target) const {
    const Fighter& c = at_index(caster);
    const Fighter& t = at_index(target);
    const __int128 d = strike_damage(caster, target, hostile_power_of(caster, target, c.mana));
    const __int128 B = t.stats[Stat::DefenceBlow], S = t.stats[Stat::DefenceShot], W = t.power, A = t.actions;
    __int128 g = 0;
    if (d > 0) {
        if (t.cursed) {
            g = d * c.actions;
        } else {
            const __int128 m = d / std::max(arith::mul(2, content->options.curse_main_spell) / 3, 1);
            g = (std::min(m, B) + std::min(m, S)) * 3 + 1;
        }
    }
    __int128 l = (has(t, Bonus::Unvulnerabe) || has(t, Bonus::Ghost)) ? W * 3 * g : g * (B + S + W * A);
    if (g >= t.hp && t.cursed && !has(t, Bonus::DeathCurse) && !has(t, Bonus::Ghost)) l *= 3;
    const uint8_t body = body_of(t.stats);
    __int128 score = body == 1 ? l : body == 2 ? l * 2 / 3 : l / 3;
    const __int128 lim = std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(std::clamp(score, -lim - 1, lim));
}

}  // namespace rules::battle
