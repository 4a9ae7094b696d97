// The ordinary battle AI's plan: withdrawal, melee, shot, magic, movement,
// in that order; the first list with a positive score wins.
#include <cmath>

#include "formats/qm/data/bonus.hpp"
#include "game/rules/battle/ai_candidates.hpp"
#include "game/rules/battle/ai_magic.hpp"
#include "game/rules/battle/arith.hpp"
#include "game/rules/battle/battle.hpp"

namespace rules::battle {

using formation::Row;
using formation::Slot;
using qm::data::Bonus;
using qm::data::Stat;

namespace {

struct Scorer {
    const Battle& b;
    size_t a;

    const Fighter& me() const { return b.fighters[a]; }

    bool poison_doubles(const Fighter& t, int32_t d) const {
        if (!me().stats.has(Bonus(Bonus::Poison)) || d < 2 || t.regen < 0) return false;
        return !(b.content->experimental.undead_poison_immune && body_of(t.now) == 1);
    }

    bool kills(const Fighter& t, int32_t d) const {
        const bool all_actions = b.improved_ai == 2 || (b.improved_ai == 1 && me().team == Team::Player);
        return all_actions ? __int128{t.hp} <= __int128{d} * me().actions : t.hp <= d;
    }

    double melee(size_t target, OptionKind kind) const {
        const Fighter& t = b.fighters[target];
        const int32_t d = b.physical_damage(a, target, kind);
        const int32_t own_actions = t.stats[Stat::Manevres];
        double act = own_actions == 0 ? 1746819073.5 : double(own_actions) + (t.actions < 0 ? t.actions / 2.0 : 0.0);
        int64_t c;
        if (t.ai_role == 0) c = b.physical_damage(target, a, OptionKind::Melee);
        else if (t.ai_role == 1) c = b.physical_damage(target, a, OptionKind::Shot);
        else c = t.power;
        const __int128 threat = arith::round_even(act * double(c + 1));
        __int128 score;
        if (kills(t, d)) score = threat * 100;
        else score = __int128{d} * threat * (poison_doubles(t, d) ? 2 : 1);
        return double(ai::sat64(score));
    }

    double shot(size_t target) const {
        const Fighter& t = b.fighters[target];
        const int32_t d = b.physical_damage(a, target, OptionKind::Shot);
        const double act = double(t.stats[Stat::Manevres]) + (t.actions > 0 ? std::sqrt(double(t.actions)) : 0.0);
        __int128 v = arith::round_even(double(d) * (double(t.power) + 1.0) * act);
        if (poison_doubles(t, d)) v *= 2;
        if (kills(t, d)) v *= 4;
        if (t.slot.row == Row::Back) {
            if (t.ai_role == 0) {
                v = v / 3;
            } else if (t.ai_role == 1) {
                v = v * 3 / 2;
            } else {
                if (t.now.direction == 1 && body_of(t.stats) == body_of(me().stats)) v = v * 7 / 8;
                else v = v * 7 / 4;
                if (t.stats[Stat::Manevres] == 1) v = v / 2;
            }
        }
        return double(ai::sat64(v));
    }
};

std::optional<size_t> option_on(const std::vector<std::pair<size_t, OptionKind>>& options, size_t target) {
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].first == target) return i;
    return std::nullopt;
}

// A front-line fighter better used behind steps back, or swaps to the flank.
std::optional<Plan> withdrawal(const Battle& b, size_t a, const std::vector<std::pair<size_t, OptionKind>>& options) {
    const Fighter& f = b.fighters[a];
    if (f.slot.row != Row::Front || f.stats.has(Bonus(Bonus::Ghost)) || f.actions < 2 || f.ai_role == 0)
        return std::nullopt;
    const int32_t melee = f.stats[Stat::AttackBlow];
    if (!(melee <= f.stats[Stat::AttackShot] || melee <= f.mana)) return std::nullopt;
    size_t front = 0, total = 0;
    for (const Fighter& o : b.fighters) {
        if (o.team != f.team || !o.living()) continue;
        ++total;
        if (o.slot.row == Row::Front) ++front;
    }
    if (total != 1 && front < 2) return std::nullopt;
    if (total == 1 && f.ai_role != 2) return std::nullopt;
    const Team other = f.team == Team::Player ? Team::Enemy : Team::Player;
    const std::vector<Slot> moves = b.moves(a);
    std::vector<ai::Candidate<int>> list;
    for (const Slot& s : moves) {
        if (s.row != Row::Back) continue;
        const auto ahead = b.at(f.team, Row::Front, s.col);
        const double score = (ahead && *ahead != a) ? 1000.0 + b.fighters[*ahead].hp : 1000.0;
        list.push_back({score, s, 0});
    }
    const uint8_t cols = b.formation.columns;
    if (front >= 2 && cols >= 2) {
        if (f.slot.col == 1 && b.at(other, Row::Front, uint8_t(cols - 1))) list.push_back({1.0, {Row::Front, 0}, 0});
        if (f.slot.col == cols - 2 && b.at(other, Row::Front, 0))
            list.push_back({1.0, {Row::Front, uint8_t(cols - 1)}, 0});
    }
    const auto best = ai::best_positive(list, b.formation.col_order());
    if (!best) return std::nullopt;
    if (std::find(moves.begin(), moves.end(), best->cell) != moves.end()) return Plan::move(best->cell);
    if (const auto mate = b.at(f.team, best->cell.row, best->cell.col))
        if (const auto o = option_on(options, *mate)) return Plan::act(options[*o].second, *mate);
    return Plan::pass();
}

}  // namespace

Battle::Picked Battle::pick(const std::vector<std::pair<size_t, OptionKind>>& options,
                            std::initializer_list<OptionKind> kinds,
                            const std::function<double(size_t, OptionKind)>& score) const {
    std::vector<ai::Candidate<std::pair<size_t, OptionKind>>> list;
    for (const auto& [t, k] : options) {
        if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) continue;
        list.push_back({score(t, k), fighters[t].slot, {t, k}});
    }
    Picked p;
    if (const auto best = ai::best_positive(list, formation.col_order())) {
        p.score = best->score;
        p.target = best->payload.first;
        p.kind = best->payload.second;
    }
    return p;
}

std::optional<Plan> Battle::plan(bool for_player_flag) const {
    const auto active = active_fighter();
    if (!active) return std::nullopt;
    const size_t a = *active;
    const Fighter& f = fighters[a];
    const auto options = all_options(a);
    if (f.slot.row == Row::Reserve) return ai_move(a, options);
    const bool for_player = for_player_flag && f.team == Team::Player;
    if (!for_player)
        if (auto w = withdrawal(*this, a, options)) return w;
    const Scorer s{*this, a};
    const Picked melee = pick(options, {OptionKind::Melee, OptionKind::LongStrike},
                              [&](size_t t, OptionKind k) { return s.melee(t, k); });
    if (melee.kind != OptionKind::None) return Plan::act(melee.kind, melee.target);
    const Picked shot = pick(options, {OptionKind::Shot}, [&](size_t t, OptionKind) { return s.shot(t); });
    if (shot.kind != OptionKind::None) return Plan::act(shot.kind, shot.target);
    const bool mage = f.now[Stat::MagicPower] >= 1 && f.now.school != units::SCHOOL_NONE;
    if (mage) {
        const ai::MagicChoice m = ai::magic_choice(*this, a, options);
        if (m.kind == ai::MagicChoice::Kind::Pass) return Plan::pass();
        if (m.kind == ai::MagicChoice::Kind::Target)
            if (const auto o = option_on(options, m.target)) return Plan::act(options[*o].second, m.target);
    }
    if (for_player && mage && f.now.direction != 1) return own_cell_plan(a);
    return ai_move(a, options);
}

}  // namespace rules::battle
