#include <algorithm>
#include <cstdlib>

#include "game/rules/battle/battle.hpp"

namespace rules::battle {

using formation::Row;
using qm::data::Bonus;
using qm::data::Stat;

namespace {

// 0 strikes and heals, 1 strikes only, 2 heals only.
uint8_t magic_use(const units::Stats& s) { return s.direction == 1 ? 1 : s.direction == 2 ? 2 : 0; }

}  // namespace

// 0 living, 1 undead, 2 a kind that neither life nor death magic heals.
uint8_t body_of(const units::Stats& s) {
    if (s.nature == qm::data::Nature::Undead) return 1;
    if (s.nature == qm::data::Nature::Elemental) return 2;
    return 0;
}

std::optional<size_t> Battle::at(Team side, Row row, uint8_t col) const {
    for (size_t i = 0; i < fighters.size(); ++i) {
        const Fighter& f = fighters[i];
        if (f.team == side && f.living() && f.slot.row == row && f.slot.col == col) return i;
    }
    return std::nullopt;
}

bool Battle::front_near_at(Team side, int32_t col, int32_t target_col) const {
    if (std::abs(target_col - col) > 1) return false;
    return std::any_of(fighters.begin(), fighters.end(), [&](const Fighter& f) {
        return f.team == side && f.living() && f.slot.row == Row::Front && f.slot.col == target_col;
    });
}

bool Battle::front_near_empty(Team side, int32_t col) const {
    return std::none_of(fighters.begin(), fighters.end(), [&](const Fighter& f) {
        return f.team == side && f.living() && f.slot.row == Row::Front && std::abs(f.slot.col - col) <= 1;
    });
}

std::pair<std::optional<size_t>, std::optional<size_t>> Battle::long_strike_targets(Team side, int32_t col) const {
    auto first_at = [&](int32_t c) -> std::optional<size_t> {
        if (c < 0 || c > 255) return std::nullopt;
        return at(side, Row::Front, static_cast<uint8_t>(c));
    };
    std::optional<size_t> right, left;
    for (int32_t c = col + 2; c < formation.columns && !right; ++c) right = first_at(c);
    if (col >= 2)
        for (int32_t c = col - 2; c >= 0 && !left; --c) left = first_at(c);
    return {right, left};
}

bool Battle::crippled(size_t f) const {
    const size_t pos = position_of(f);
    if (pos > 11) return false;
    return no_heal[static_cast<uint8_t>(fighters[f].team)][pos];
}

int32_t Battle::heal_amount(size_t healer, size_t target, int32_t power) const {
    const uint8_t body = body_of(at_index(target).stats);
    switch (at_index(healer).now.school) {
        case 0: return body == 0 ? power : 0;
        case 1: return power / 2;
        case 2: return body == 1 ? power : 0;
        default: return power;
    }
}

OptionKind Battle::option_at(size_t actor, Row row, uint8_t col, size_t target) const {
    const Fighter& a = at_index(actor);
    const Fighter& t = at_index(target);
    if (a.hp <= 0 || a.standing || t.hp < 1 || t.standing) return OptionKind::None;
    const units::Stats& an = a.now;
    if (t.team == a.team) {
        if (an[Stat::MagicPower] < 1 || an.school == units::SCHOOL_NONE || magic_use(an) == 1) return OptionKind::None;
        const bool heal = t.hp < t.max_hp() && heal_amount(actor, target, a.mana) > 0;
        bool block = false;
        if (content->experimental.bless_once) {
            if (t.blessed && !heal) return OptionKind::None;
        } else if (t.blessed && t.hp >= t.max_hp()) {
            block = row != Row::Reserve || target == actor;
        }
        if (row == Row::Reserve) {
            if (t.slot.row != Row::Reserve || block) return OptionKind::None;
        } else {
            if (t.slot.row == Row::Reserve || block) return OptionKind::None;
            if (!hearthmend() && crippled(target)) return OptionKind::None;
            if (an.school == 1 && t.stats.school == 1 && t.hp >= t.max_hp()) return OptionKind::None;
        }
        return heal ? OptionKind::Heal : OptionKind::Bless;
    }
    if (t.slot.row == Row::Reserve) return OptionKind::None;
    const int32_t c = col;
    const bool adjacent = t.slot.row == Row::Front && front_near_at(t.team, c, t.slot.col);
    const auto& tc = cells[static_cast<uint8_t>(t.team)][0];
    const bool open = c >= 1 && c + 1 < formation.columns && c + 1 < 6 && front_near_empty(t.team, c) && tc[c - 1] &&
                      tc[c] && tc[c + 1];
    OptionKind k = OptionKind::None;
    if (row == Row::Front && a.stats[Stat::AttackBlow] >= 1) {
        if (adjacent) {
            k = OptionKind::Melee;
        } else if (front_near_empty(t.team, c)) {
            const auto [right, left] = long_strike_targets(t.team, c);
            if (right == target || left == target) k = OptionKind::LongStrike;
        }
    }
    if (a.stats[Stat::AttackShot] > 0 && (row == Row::Back || (row == Row::Front && (adjacent || open))))
        k = OptionKind::Shot;
    const bool negative = t.buff.attack < 0 || t.buff.defence < 0 || t.buff.initiative < 0;
    const OptionKind magic = negative ? OptionKind::MagicStrike : OptionKind::Curse;
    const bool caster = an[Stat::MagicPower] >= 1 && an.school != units::SCHOOL_NONE && magic_use(an) != 2;
    if (caster && (row == Row::Back || (row == Row::Front && open))) k = magic;
    if (!hearthmend() && a.has(Bonus(Bonus::Flying)) && row != Row::Reserve && adjacent) k = OptionKind::Melee;
    if (a.has(Bonus(Bonus::Ghost)) && a.mana > 0 && adjacent) k = magic;
    return k;
}

std::vector<OptionKind> Battle::options(size_t actor, size_t target) const {
    const Fighter& a = at_index(actor);
    const OptionKind k = option_at(actor, a.slot.row, a.slot.col, target);
    if (k == OptionKind::None) return {};
    return {k};
}

std::vector<std::pair<size_t, OptionKind>> Battle::all_options(size_t actor) const {
    std::vector<std::pair<size_t, OptionKind>> out;
    const Fighter& a = at_index(actor);
    for (size_t t = 0; t < fighters.size(); ++t) {
        const OptionKind k = option_at(actor, a.slot.row, a.slot.col, t);
        if (k != OptionKind::None) out.emplace_back(t, k);
    }
    return out;
}

std::vector<size_t> Battle::targets(size_t actor) const {
    std::vector<size_t> out;
    for (const auto& [t, k] : all_options(actor)) out.push_back(t);
    return out;
}

}  // namespace rules::battle
