#include "game/rules/battle/ai_magic.hpp"

#include <cmath>
#include <cstdlib>

#include "formats/qm/data/bonus.hpp"
#include "game/rules/battle/ai_candidates.hpp"
#include "game/rules/battle/arith.hpp"

namespace rules::battle::ai {

using formation::Row;
using qm::data::Bonus;
using qm::data::Stat;

namespace {

using Options = std::vector<std::pair<size_t, OptionKind>>;

struct Lists {
    std::vector<size_t> harmful;
    std::vector<size_t> supporting;
};

Lists lists_of(const Battle& b, const Options& options) {
    Lists l;
    for (const auto& [t, k] : options) {
        if (b.fighters[t].slot.row == Row::Reserve) continue;
        if (k == OptionKind::MagicStrike || k == OptionKind::Curse) l.harmful.push_back(t);
        if (k == OptionKind::Heal || k == OptionKind::Bless) l.supporting.push_back(t);
    }
    return l;
}

int64_t missing(const Fighter& f) { return int64_t{f.now.max_hp()} - f.hp; }

template <class F>
std::optional<size_t> best_of(const Battle& b, const std::vector<size_t>& list, F&& score) {
    std::vector<Candidate<size_t>> c;
    for (size_t t : list) c.push_back({double(score(b.fighters[t])), b.fighters[t].slot, t});
    if (const auto best = best_positive(c, b.formation.col_order())) return best->payload;
    return std::nullopt;
}

MagicChoice target(size_t t) { return {MagicChoice::Kind::Target, t}; }

bool own_any(const Fighter& f, std::initializer_list<Bonus::Kind> kinds) {
    for (Bonus::Kind k : kinds)
        if (f.stats.has(Bonus(k))) return true;
    return false;
}

MagicChoice life(const Battle& b, size_t a, const Lists& l) {
    const Fighter& me = b.fighters[a];
    const uint8_t use = me.now.direction;
    bool shooters = false, immune = false;
    for (size_t t : l.harmful) {
        shooters |= b.fighters[t].stats[Stat::AttackShot] >= 1;
        immune |= own_any(b.fighters[t], {Bonus::Unvulnerabe, Bonus::Ghost});
    }
    if (use != 1 && !immune) {
        if (auto t = best_of(b, l.supporting, [&](const Fighter& x) -> int64_t {
                const int64_t m = missing(x);
                if (body_of(x.now) == 1 || int64_t{me.mana} > 4 * m) return 0;
                return m;
            }))
            return target(*t);
        if (auto t = best_of(b, l.supporting, [&](const Fighter& x) -> int64_t {
                if (x.buff.defence > 0 || x.actions < 1) return 0;
                const int64_t v =
                    sat64(__int128{x.power} * x.stats[Stat::Manevres] * 100) /
                    std::max<int64_t>(int64_t{x.stats[Stat::DefenceBlow]} + x.stats[Stat::DefenceShot] + 20, 1);
                if (shooters)
                    return x.ai_role == 2             ? sat64(__int128{v} * 2)
                           : x.slot.row == Row::Front ? sat64(__int128{v} * 3)
                                                      : v;
                return x.slot.row == Row::Back ? v / 5 : v;
            }))
            return target(*t);
    }
    if (use == 2) return {};
    if (auto t = best_of(b, l.harmful,
                         [&](const Fighter& x) { return b.life_strike_score(a, size_t(&x - b.fighters.data())); }))
        return target(*t);
    return {};
}

MagicChoice death_support(const Battle& b, const Lists& l) {
    if (auto t = best_of(b, l.supporting, [&](const Fighter& x) -> int64_t {
            const uint8_t body = body_of(x.now);
            return body == 1 || body == 2 ? missing(x) : 0;
        }))
        return target(*t);
    const bool once = b.content->experimental.bless_once;
    if (auto t = best_of(b, l.supporting, [&](const Fighter& x) -> double {
            if ((x.blessed && once) || x.actions <= 0 || x.ai_role == 2) return 0;
            return double(sat64(__int128{x.power} * x.actions * x.hp));
        }))
        return target(*t);
    return {};
}

MagicChoice death(const Battle& b, size_t a, const Lists& l) {
    const Fighter& me = b.fighters[a];
    const uint8_t use = me.now.direction;
    if (use == 2) return death_support(b, l);
    const int64_t K = std::max(b.content->options.curse_main_spell, 1);
    auto blow = [&](size_t t) { return b.strike_damage(a, t, b.hostile_power_of(a, t, me.mana)); };
    bool any = false;
    int64_t B = 0;
    for (size_t t : l.harmful) {
        const int64_t s = blow(t);
        if (s > 0) {
            any = true;
            B = std::max(B, s);
        }
    }
    const int64_t max_hp = me.now.max_hp();
    if (any && me.hp <= max_hp - me.mana && me.hp <= max_hp / 4 && B <= me.mana / K) {
        if (std::find(l.supporting.begin(), l.supporting.end(), a) != l.supporting.end()) return target(a);
        return {MagicChoice::Kind::Pass, 0};
    }
    if (auto t = best_of(b, l.harmful, [&](const Fighter& x) -> double {
            const size_t ti = size_t(&x - b.fighters.data());
            const int64_t d = blow(ti);
            if (d < 1) return 0;
            const bool weakened = x.buff.attack < 0 || x.buff.defence < 0 || x.buff.initiative < 0 ||
                                  x.buff.actions < 0;
            const __int128 hits = weakened ? __int128{me.actions} * d : __int128{me.actions - 1} * d + (d / K) / 2 + 1;
            const int64_t kill = hits >= x.hp ? 20 - 2 * (x.hp / d) : 0;
            int64_t m;
            const int64_t own = x.stats[Stat::Manevres];
            if (x.ai_role == 0) {
                const int64_t xx = own * b.physical_damage(ti, a, OptionKind::Melee);
                m = xx < 1 ? 1 : std::max<int64_t>(8 - me.hp / xx, 1);
            } else if (x.ai_role == 1) {
                const int64_t xx = own * b.physical_damage(ti, a, OptionKind::Shot);
                m = xx < 1 ? 3 : std::max<int64_t>(16 - me.hp / xx, 3);
            } else {
                const int64_t xx = own * b.strike_damage(ti, a, b.hostile_power_of(ti, a, x.mana));
                m = xx < 1 ? 2 : std::max<int64_t>(12 - me.hp / xx, 2);
            }
            return double(sat64(__int128{m + kill} * hits * x.power));
        }))
        return target(*t);
    if (use != 1) return death_support(b, l);
    return {};
}

struct Best {
    bool found = false;
    int64_t value = 0;
    size_t who = 0;
    void offer(int64_t v, size_t w) {
        if (!found || v > value) {
            found = true;
            value = v;
            who = w;
        }
    }
};

MagicChoice elemental(const Battle& b, size_t a, Lists l) {
    const Fighter& me = b.fighters[a];
    const bool hm = b.content->options.hearthmend_rules;
    const int64_t L = power_level(hm, me.mana);
    const Team other = me.team == Team::Player ? Team::Enemy : Team::Player;
    bool all_ghosts = true;
    size_t immune = 0, others = 0;
    for (const Fighter& f : b.fighters) {
        if (!f.living()) continue;
        if (f.team == me.team) all_ghosts &= f.stats.has(Bonus(Bonus::Ghost));
        if (f.team == other) {
            ++others;
            if (own_any(f, {Bonus::Unvulnerabe, Bonus::Ghost})) ++immune;
        }
    }
    const bool damping = immune >= 1 && immune >= others / 2;
    auto damp = [&](const Fighter& ally, int64_t v) {
        if (!damping || own_any(ally, {Bonus::GodAnger, Bonus::GodStrike})) return v;
        const uint8_t school = ally.stats.school;
        if (me.now.direction == 2 || school == 2 || school == units::SCHOOL_NONE) return v / 10;
        return v;
    };
    auto plain_order = [&](std::vector<size_t>& v) {
        std::stable_sort(v.begin(), v.end(), [&](size_t x, size_t y) {
            const auto& sx = b.fighters[x].slot;
            const auto& sy = b.fighters[y].slot;
            return std::pair(uint8_t(sx.row), sx.col) < std::pair(uint8_t(sy.row), sy.col);
        });
    };
    plain_order(l.supporting);
    plain_order(l.harmful);

    Best hasten, heal, strike, slow;
    const double avg = b.avg_initiative[uint8_t(other)];
    for (size_t t : l.supporting) {
        if (t == a) continue;
        const Fighter& x = b.fighters[t];
        if (!(x.buff.initiative < 1 && (x.actions > 0 || x.stats[Stat::Manevres] == 0))) continue;
        int64_t v = arith::round_even(double(sat64(__int128{L} * x.power * x.stats[Stat::Initiative])) / avg);
        if (x.slot.row == Row::Front) {
            int64_t k = 0;
            for (int32_t c = int32_t{x.slot.col} - 1; c <= int32_t{x.slot.col} + 1; ++c) {
                if (c < 0 || c >= b.formation.columns) continue;
                const auto e = b.at(other, Row::Front, uint8_t(c));
                if (!e) continue;
                const OptionKind kind = x.stats[Stat::AttackShot] >= 1 ? OptionKind::Shot : OptionKind::Melee;
                const int64_t d = b.physical_damage(t, *e, kind);
                k += b.fighters[*e].hp / std::max<int64_t>(d, 1) + 1;
            }
            const int64_t tt = L + x.actions;
            if (k < tt && tt != 0) v = arith::round_even(double(v) * double(k) / double(tt));
        }
        hasten.offer(damp(x, v), t);
    }
    for (size_t t : l.supporting) {
        const Fighter& x = b.fighters[t];
        const int64_t m = missing(x);
        if (m <= 0) continue;
        heal.offer(damp(x, std::min<int64_t>(m, int64_t{me.mana} * 2 / 3)), t);
    }
    for (size_t t : l.harmful) {
        const Fighter& e = b.fighters[t];
        const int32_t hp = b.hostile_power_of(a, t, me.mana);
        const int64_t p = power_level(hm, hp);
        const int64_t g = all_ghosts && e.cursed ? 10 : 1;
        // Scores saturate: a crafted unit's power times its actions passes 64 bits.
        int64_t x = sat64(__int128{p} * e.power);
        const int64_t blow = b.strike_damage(a, t, hp);
        if (x < 1 || e.buff.initiative < 0 || e.actions < 1) {
            strike.offer(g * blow, t);
        } else {
            x = sat64(__int128{x} * e.actions);
            slow.offer(x, t);
            if (me.actions > 1) strike.offer(sat64((__int128{x} + blow) * g), t);
        }
    }
    auto larger = [](const Best& first, const Best& second) -> const Best& {
        if (!second.found) return first;
        if (!first.found) return second;
        return second.value > first.value ? second : first;
    };
    const Best& A = larger(hasten, heal);
    const Best& Bv = larger(slow, strike);
    const Best* win = nullptr;
    if (A.found && (!Bv.found || A.value > Bv.value)) win = &A;
    else if (Bv.found) win = &Bv;
    if (win && win->value > 0) return target(win->who);
    return {};
}

}  // namespace

int32_t power_level(bool hearthmend, int64_t p) {
    if (hearthmend) return p >= 20 && p <= 44 ? 1 : p >= 45 && p <= 99 ? 2 : p >= 100 && p <= 255 ? 3 : 0;
    return p < 20 ? 0 : p <= 44 ? 1 : p <= 99 ? 2 : 3;
}

MagicChoice magic_choice(const Battle& b, size_t a, const Options& options) {
    const Lists l = lists_of(b, options);
    switch (b.fighters[a].now.school) {
        case 0: return life(b, a, l);
        case 1: return elemental(b, a, l);
        case 2: return death(b, a, l);
        default: return {};
    }
}

}  // namespace rules::battle::ai
