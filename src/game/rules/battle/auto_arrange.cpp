// Automatic arrangement of one side before the battle begins.
#include <algorithm>

#include "formats/qm/data/bonus.hpp"
#include "game/rules/battle/arith.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/experience/experience.hpp"

namespace rules::battle {

using formation::Row;
using formation::Slot;
using qm::data::Bonus;
using qm::data::Stat;

namespace {

struct Member {
    size_t index = 0;
    uint8_t role = 0;
    int64_t worth = 1;
    int64_t front = 0;
    std::optional<Slot> placed;
};

// The first member whose value is strictly above 0 and the best so far.
template <class F>
Member* largest(std::vector<Member>& members, F&& value) {
    Member* best = nullptr;
    int64_t top = 0;
    for (Member& m : members) {
        const std::optional<int64_t> v = value(m);
        if (v && *v > 0 && *v > top) {
            best = &m;
            top = *v;
        }
    }
    return best;
}

}  // namespace

void Battle::auto_arrange(uint8_t side) {
    const uint8_t cols = std::min<uint8_t>(formation.columns, 6);
    if (formation.columns >= 1)
        for (Row r : {Row::Front, Row::Back, Row::Reserve})
            for (uint8_t c = 0; c < cols; ++c) cells[side][uint8_t(r)][c] = formation.contains(r, c);

    const content::Content& c = *content;
    std::vector<Member> members;
    for (size_t i = 0; i < fighters.size(); ++i) {
        const Fighter& f = fighters[i];
        if (uint8_t(f.team) != side || !f.living()) continue;
        units::Stats rating = f.stats;
        rating[Stat::MagicPower] = f.mana;
        if (f.stats.has(Bonus(Bonus::Garrison)) && building_defence[side] >= 10)
            for (Stat s : {Stat::AttackBlow, Stat::DefenceBlow, Stat::DefenceShot})
                rating[s] = arith::mul(rating[s], 2);
        Member m;
        m.index = i;
        m.role = ai_power_role(rating, ai_style[side] != 0).second;
        const int32_t s = experience::strength(f.stats, building_defence[side], c.options.shot_weapon_range);
        const int64_t v = int64_t{c.unit(f.unit).cost_multipler} * s / 100;
        m.worth = v > 0 ? v : 1 - v;
        const int64_t per_turn = rating[Stat::Manevres];
        const int64_t base = int64_t{rating[Stat::AttackBlow]} * per_turn + rating[Stat::DefenceBlow];
        const int64_t key = m.role == 0 ? base + rating[Stat::DefenceShot] : m.role == 1 ? base / 3 : base / 5;
        m.front = f.stats.has(Bonus(Bonus::Ghost)) ? 6 - int64_t{f.stats[Stat::Manevres]} : key * f.hp + 1;
        members.push_back(m);
    }

    const std::span<const uint8_t> order = formation.col_order();
    auto free_in = [&](Row r) -> std::optional<Slot> {
        for (uint8_t col : order) {
            if (col >= formation.columns) continue;
            if (!cells[side][uint8_t(r)][col]) continue;
            const Slot s{r, col};
            if (std::none_of(members.begin(), members.end(), [&](const Member& m) { return m.placed == s; })) return s;
        }
        return std::nullopt;
    };
    auto unplaced_worth = [](bool non_melee_only) {
        return [non_melee_only](const Member& m) -> std::optional<int64_t> {
            if (m.placed || (non_melee_only && m.role == 0)) return std::nullopt;
            return m.worth;
        };
    };

    if (Member* anchor = largest(members, [](const Member& m) -> std::optional<int64_t> { return m.front; }))
        anchor->placed = free_in(Row::Front);

    for (int round = 0; round < 5; ++round) {
        if (std::all_of(members.begin(), members.end(), [](const Member& m) { return m.placed.has_value(); })) break;
        if (Member* m = largest(members, unplaced_worth(true))) m->placed = free_in(Row::Back);
    }

    while (Member* m = largest(members, unplaced_worth(false))) {
        const Row preferred = m->role == 0 ? Row::Front : Row::Back;
        const Row last = m->role == 0 ? Row::Back : Row::Front;
        std::optional<Slot> s = free_in(preferred);
        if (!s) s = free_in(Row::Reserve);
        if (!s) s = free_in(last);
        if (!s) break;
        m->placed = s;
    }

    for (const Member& m : members)
        if (m.placed) fighters[m.index].slot = *m.placed;
}

}  // namespace rules::battle
