#include "game/rules/battle/buff.hpp"

#include <algorithm>

#include "core/i18n/tr.hpp"
#include "formats/qm/data/global_options.hpp"
#include "game/rules/battle/arith.hpp"
#include "game/rules/battle/battle.hpp"

namespace rules::battle {

using qm::data::Bonus;
using qm::data::Stat;

namespace {

int32_t at_least_1(int32_t v) { return std::max(v, 1); }

Buff bless_table(const qm::data::GlobalOptions& o, uint8_t school, int32_t p, bool hm) {
    // A package may give a negative power; a blessing still never harms.
    p = std::max(p, 0);
    const int64_t q = p;
    switch (school) {
        case 0:
            return {arith::sat(3 * q / at_least_1(arith::mul(2, o.bless_next_spell))),
                    arith::sat(3 * q / at_least_1(arith::mul(2, o.bless_main_spell)) + 1), 0, 0};
        case 1: return {0, 0, arith::sat(q / at_least_1(o.wizard_main_spell) + 1), action_step(p, hm)};
        case 2:
            return {arith::sat(q / at_least_1(o.bless_main_spell) + 1), arith::sat(q / at_least_1(o.bless_next_spell)),
                    0, 0};
        default: return {};
    }
}

Buff curse_table(const qm::data::GlobalOptions& o, uint8_t school, int32_t p, bool hm) {
    const int64_t q = p;
    switch (school) {
        case 0:
            return {arith::sat(-(q / 10)), arith::sat(-(q / at_least_1(arith::mul(2, o.curse_main_spell) / 3)) - 1), 0,
                    0};
        case 1: return {0, 0, arith::sat(-(q / at_least_1(o.wizard_main_spell)) - 1), -action_step(p, hm)};
        case 2:
            return {arith::sat(-(q / at_least_1(o.curse_main_spell)) - 1),
                    arith::sat(-(q / at_least_1(o.curse_next_spell))), 0, 0};
        default: return {};
    }
}

}  // namespace

Buff bless_effect(const qm::data::GlobalOptions& o, uint8_t school, int32_t power) {
    return bless_table(o, school <= 1 ? school : 2, power, o.hearthmend_rules);
}

Buff curse_effect(const qm::data::GlobalOptions& o, uint8_t school, int32_t power) {
    return curse_table(o, school <= 1 ? school : 2, power, o.hearthmend_rules);
}

std::string Buff::describe() const {
    std::string out;
    auto part = [&](std::string_view label, int32_t v) {
        if (v == 0) return;
        if (!out.empty()) out += ", ";
        out += i18n::tr(label);
        out += ' ';
        if (v > 0) out += '+';
        out += std::to_string(v);
    };
    part("Attack", attack);
    part("Defence", defence);
    part("Initiative", initiative);
    part("Actions", actions);
    return out;
}

Buff Battle::bless_of(size_t caster, size_t target, int32_t power) const {
    const uint8_t school = at_index(caster).now.school;
    if (school == 0 && body_of(at_index(target).stats) != 0) return {};
    return bless_table(content->options, school, power, hearthmend());
}

Buff Battle::bless_buff(size_t caster, size_t target) const {
    const int32_t p = splash_weakened(caster, at_index(caster).mana, false);
    Buff b = bless_of(caster, target, p);
    const units::Stats& ts = at_index(target).stats;
    if (ts[Stat::AttackBlow] < 1 && ts[Stat::AttackShot] < 1) b.attack = 0;
    return b;
}

Buff Battle::curse_buff(size_t caster, size_t target) const {
    const int32_t p = hostile_power_of(caster, target, splash_weakened(caster, at_index(caster).mana, false));
    Buff b = curse_table(content->options, at_index(caster).now.school, p, hearthmend());
    const units::Stats& ts = at_index(target).stats;
    if (ts[Stat::AttackBlow] <= 0 && ts[Stat::AttackShot] <= 0) b.attack = 0;
    return b;
}

// The curse actually laid keeps its attack part.
Buff curse_laid(const Battle& b, size_t caster, int32_t power) {
    return curse_table(b.content->options, b.at_index(caster).now.school, power, b.hearthmend());
}

void Battle::apply_buff(size_t caster, size_t target, const Buff& buff) {
    Fighter& t = at_index(target);
    if (!hearthmend() && at_index(caster).has(Bonus(Bonus::EternalGift))) {
        units::Stats& s = t.stats;
        const Stat atk = s[Stat::AttackBlow] != 0 ? Stat::AttackBlow : Stat::AttackShot;
        s[atk] = arith::add(s[atk], buff.attack);
        s[Stat::DefenceBlow] = arith::add(s[Stat::DefenceBlow], buff.defence);
        s[Stat::DefenceShot] = arith::add(s[Stat::DefenceShot], buff.defence);
        s[Stat::Initiative] = arith::add(s[Stat::Initiative], buff.initiative);
    } else {
        t.buff.attack = arith::add(t.buff.attack, buff.attack);
        t.buff.defence = arith::add(t.buff.defence, buff.defence);
        t.buff.initiative = arith::add(t.buff.initiative, buff.initiative);
    }
    t.actions = std::max(arith::add(t.actions, buff.actions), 0);
    refresh(target);
}

}  // namespace rules::battle
