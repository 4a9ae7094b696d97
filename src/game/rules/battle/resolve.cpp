#include <algorithm>

#include "game/rules/battle/arith.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/say.hpp"

namespace rules::battle {

using qm::data::Bonus;
using qm::data::Stat;

Buff curse_laid(const Battle& b, size_t caster, int32_t power);

namespace {

struct Resolver {
    Battle& b;
    size_t actor;
    size_t target;

    Fighter& a() { return b.fighters[actor]; }
    Fighter& t() { return b.fighters[target]; }

    bool exempt(const Fighter& f) const {
        return b.content->experimental.undead_poison_immune && body_of(f.stats) == 1;
    }

    // Deals d to the target; returns what the target lost, or would have
    // lost but for god.
    int32_t deal(int32_t d) {
        Fighter& x = t();
        const int32_t dealt = std::min(x.hp, d);
        const int32_t loss = (b.god && x.team == Team::Player) ? 0 : dealt;
        x.hp -= loss;
        if (loss > 0) {
            x.damage_taken += static_cast<uint32_t>(loss);
            b.round_losses[static_cast<uint8_t>(x.team)] += static_cast<uint64_t>(loss);
        }
        return dealt;
    }

    void splash(uint8_t c) {
        if (!has(a(), Bonus::Splash)) return;
        if (c <= 3 && !b.count_sides) return;
        if (b.splash_stage == c) {
            const bool second = b.splash_count == 1;
            b.splash_count += 1;
            if (second) {
                b.splash_stage = 0;
                b.splash_count = 0;
                b.splash_left = b.splash_right = false;
            }
            return;
        }
        const Fighter& x = t();
        b.splash_team = static_cast<uint8_t>(x.team);
        b.splash_row = static_cast<uint8_t>(x.slot.row);
        b.splash_col = x.slot.col;
        b.splash_stage = static_cast<uint8_t>(b.splash_stage + c);
    }

    void stun(int32_t p) {
        if (!has(a(), Bonus::Stun)) return;
        Fighter& x = t();
        x.buff.initiative = arith::sub(x.buff.initiative, arith::mul(p, x.turn_initiative) / 100);
        b.refresh(target);
    }

    void berserk() {
        Fighter& x = t();
        if (!has(x, Bonus::Berserk)) return;
        const int64_t h = std::max(x.stats.max_hp(), 1);
        const int64_t missing = h - std::clamp<int64_t>(x.hp, 0, h);
        x.buff.attack = arith::sat128(__int128{x.stats[Stat::AttackBlow]} * missing * 75 / h / 100);
        b.refresh(target);
    }

    // The actor regains life from d at its vampirism; `spare_god` sets a
    // negative gain of a Player-side actor aside under god.
    void drink(int32_t d, bool spare_god) {
        const int32_t v = a().now[Stat::Vampirizm];
        if (v == 0 || body_of(t().stats) != 0) return;
        const int32_t gain = arith::mul(d, v) / 100;
        if (gain < 0 && spare_god && b.god && a().team == Team::Player) return;
        a().hp = std::min(a().max_hp(), arith::add(a().hp, gain));
    }

    ActOutcome blow(OptionKind kind) {
        if (!b.preventive_strike(actor, target, kind, *answer)) return {{}, 0, kind, false};
        const int32_t d = b.physical_damage(actor, target, kind);
        const int32_t dealt = deal(d);
        if (d > 1 && has(a(), Bonus::Poison) && !exempt(t())) t().regen = -20;
        berserk();
        if (has(t(), Bonus::CtrPoison) && !exempt(a())) {
            a().regen = arith::sub(a().regen, 20);
            b.refresh(actor);
        }
        b.suicide(actor);
        if (d > 1 && has(a(), Bonus::PoisonS) && !exempt(t())) t().regen = -25;
        b.splash_from = a().slot.col;
        splash(1);
        stun(b.hearthmend() ? 25 : 30);
        b.on_hit(actor, target, d, false);
        drink(d, true);
        if (t().hp < 1 && has(a(), Bonus::Hunger)) a().hp = a().max_hp();
        const bool long_strike = kind == OptionKind::LongStrike;
        if (t().hp < 1)
            say(b, long_strike ? "{name} kills {tname} with a long strike ({dealt})" : "{name} kills {tname} ({dealt})",
                {{"name", a().name}, {"tname", t().name}, {"dealt", dealt}});
        else
            say(b,
                long_strike ? "{name} hits {tname} with a long strike for {dealt}" : "{name} hits {tname} for {dealt}",
                {{"name", a().name}, {"tname", t().name}, {"dealt", dealt}});
        if (t().hp > 0 && has(t(), Bonus::Counterblow)) {
            const int32_t c = b.physical_damage(target, actor, OptionKind::Melee);
            int32_t lost = std::min(c, std::max(a().hp, 0));
            if (b.god && a().team == Team::Player) lost = 0;
            a().hp -= lost;
            answer->add(lost);
            say(b, "{name} hits back for {dmg}", {{"name", t().name}, {"dmg", lost}});
            if (a().hp < 1) b.answer_kill(actor, target);
            return {{}, dealt, kind, false};
        }
        return {{}, dealt, kind, b.kill_check(target, actor)};
    }

    ActOutcome shot() {
        if (!b.preventive_strike(actor, target, OptionKind::Shot, *answer)) return {{}, 0, OptionKind::Shot, false};
        const int32_t d = b.physical_damage(actor, target, OptionKind::Shot);
        const int32_t dealt = deal(d);
        if (d > 1 && has(a(), Bonus::Poison) && !exempt(t())) t().regen = -20;
        berserk();
        b.suicide(actor);
        if (d > 1 && has(a(), Bonus::PoisonS) && !exempt(t())) t().regen = -25;
        splash(2);
        if (!b.hearthmend()) stun(30);
        b.on_hit(actor, target, d, true);
        if (t().hp < 1)
            say(b, "{name} kills {tname} ({dealt})", {{"name", a().name}, {"tname", t().name}, {"dealt", dealt}});
        else say(b, "{name} hits {tname} for {dealt}", {{"name", a().name}, {"tname", t().name}, {"dealt", dealt}});
        return {{}, dealt, OptionKind::Shot, b.kill_check(target, actor)};
    }

    ActOutcome magic() {
        const int32_t m = a().mana;
        const int32_t p = b.splash_weakened(actor, m, false);
        const int32_t pp = b.hostile_power_of(actor, target, p);
        ActOutcome out{{}, 0, OptionKind::Curse, false};
        int32_t v = pp;
        const Buff& tb = t().buff;
        if (tb.attack < 0 || tb.defence < 0 || tb.initiative < 0) {
            out.kind = OptionKind::MagicStrike;
            const int32_t d = b.strike_damage(actor, target, pp);
            out.dealt = deal(d);
            v = d;
            say(b, "{name} hits {tname} with magic for {dealt}",
                {{"name", a().name}, {"tname", t().name}, {"dealt", out.dealt}});
            if (a().now.school == 2 && a().now[Stat::Vampirizm] > 0) drink(d, false);
        } else {
            out.buff = curse_laid(b, actor, pp);
            b.apply_buff(actor, target, out.buff);
            t().cursed = true;
            say(b, "{name} curses {tname}: {what}",
                {{"name", a().name}, {"tname", t().name}, {"what", out.buff.describe()}});
            const uint8_t school = a().now.school;
            if ((school == 1 || school == 2) && body_of(a().stats) == 1) {
                const int32_t k = pp / std::max(b.content->options.curse_main_spell, 1) / 2 + 1;
                out.dealt = arith::add(out.dealt, std::min(k, std::max(t().hp, 0)));
                deal(k);
                a().hp = std::min(a().max_hp(), arith::add(a().hp, k));
            }
        }
        berserk();
        if (has(a(), Bonus::Drying)) {
            const int32_t k = std::max(arith::mul(t().max_hp(), 8) / 100, 1);
            const int32_t loss = std::min(k, t().hp);
            if (loss > 0 && !(b.god && t().team == Team::Player)) {
                t().hp -= loss;
                out.dealt = arith::add(out.dealt, loss);
            }
        }
        const uint8_t school = a().now.school;
        const Stat prot = school == 2 ? Stat::ProtectDeath : school == 1 ? Stat::ProtectElemental : Stat::ProtectLife;
        const int64_t q = t().now[prot];
        const int64_t r = school == 1 ? 114 : 100;
        const bool poisoned = (99 - q) * int64_t{m} / r >= 16 && !exempt(t());
        if (poisoned && has(a(), Bonus::Poison)) t().regen = -20;
        b.suicide(actor);
        if (has(a(), Bonus::Exhaustion))
            for (Stat s : {Stat::ProtectLife, Stat::ProtectDeath, Stat::ProtectElemental})
                t().stats[s] = std::max(t().stats[s] - 10, 0);
        if (poisoned && has(a(), Bonus::PoisonS)) t().regen = -25;
        stun(b.hearthmend() ? 21 : 30);
        splash(3);
        if (!b.hearthmend()) b.on_hit(actor, target, v, false);
        out.killed = b.kill_check(target, actor);
        if (out.killed) say(b, "{name} kills {tname} with magic", {{"name", a().name}, {"tname", t().name}});
        return out;
    }

    ActOutcome help() {
        const int32_t e = b.splash_weakened(actor, a().mana, false);
        const int32_t h = b.heal_amount(actor, target, e);
        ActOutcome out{{}, 0, OptionKind::Heal, false};
        if (h > 0 && t().hp < t().max_hp()) {
            const int32_t healed = std::min(h, t().max_hp() - t().hp);
            t().hp += healed;
            out.dealt = healed;
            say(b, "{name} heals {tname} +{healed}", {{"name", a().name}, {"tname", t().name}, {"healed", healed}});
        } else if (t().blessed && b.content->experimental.bless_once) {
            out.kind = OptionKind::Bless;
        } else {
            out.kind = OptionKind::Bless;
            const Buff blessing = b.bless_of(actor, target, e);
            Buff laid = blessing;
            if (t().blessed) laid.actions = 0;
            b.apply_buff(actor, target, laid);
            t().blessed = true;
            say(b, "{name} blesses {tname}: {what}",
                {{"name", a().name}, {"tname", t().name}, {"what", blessing.describe()}});
            out.buff = blessing;
        }
        splash(4);
        return out;
    }

    Answer* answer = nullptr;
};

}  // namespace

ActOutcome Battle::run_case(size_t actor, size_t target, OptionKind kind, Answer& answer) {
    at_index(actor);
    at_index(target);
    Resolver r{*this, actor, target};
    r.answer = &answer;
    switch (kind) {
        case OptionKind::Melee:
        case OptionKind::LongStrike: return r.blow(kind);
        case OptionKind::Shot: return r.shot();
        case OptionKind::MagicStrike:
        case OptionKind::Curse: return r.magic();
        default: return r.help();
    }
}

bool Battle::preventive_strike(size_t actor, size_t target, OptionKind kind, Answer& answer) {
    Fighter& a = at_index(actor);
    const Fighter& t = at_index(target);
    if (t.hp <= 0 || hearthmend() || !has(t, Bonus::PreventiveStrike)) return true;
    OptionKind k = OptionKind::Melee;
    if (kind == OptionKind::Shot) {
        if (t.stats[Stat::AttackShot] == 0) return true;
        k = OptionKind::Shot;
    } else if (t.stats[Stat::AttackBlow] == 0) {
        k = OptionKind::Shot;
    }
    int32_t lost = std::min(physical_damage(target, actor, k), std::max(a.hp, 0));
    if (god && a.team == Team::Player) lost = 0;
    a.hp -= lost;
    answer.add(lost);
    say(*this, "{name} strikes first for {dmg}", {{"name", t.name}, {"dmg", lost}});
    if (a.hp < 1) {
        answer_kill(actor, target);
        return false;
    }
    return true;
}

void Battle::answer_kill(size_t fallen, size_t killer) {
    if (content->experimental.death_curse_counter && curse_takes(fallen, killer)) curse_kill(killer, fallen);
    at_index(fallen).standing = false;
    fall_upkeep();
    collapse(fighters[fallen].team);
}

bool Battle::curse_takes(size_t fallen, size_t killer) const {
    const Fighter& f = at_index(fallen);
    const Fighter& k = at_index(killer);
    if (god && k.team != Team::Enemy) return false;
    if (has(f, Bonus::DeathCurse)) return true;
    return has(f, Bonus::Ghost) && int64_t{k.now[Stat::ProtectDeath]} < 30 * int64_t{f.stats[Stat::Manevres]};
}

void Battle::curse_kill(size_t killer, size_t fallen) {
    Fighter& k = at_index(killer);
    const uint32_t rest = static_cast<uint32_t>(std::max(k.hp, 0));
    k.damage_taken += rest;
    round_losses[static_cast<uint8_t>(k.team)] += rest;
    k.hp = 0;
    say(*this, "{name} dies by {caster}'s curse", {{"name", k.name}, {"caster", at_index(fallen).name}});
    k.standing = false;
    fall_upkeep();
    collapse(k.team);
}

}  // namespace rules::battle
