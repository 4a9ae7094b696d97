// Where the ordinary AI sends a fighter that neither strikes nor casts.
#include <cstdlib>

#include "game/rules/battle/ai_candidates.hpp"
#include "game/rules/battle/battle.hpp"

namespace rules::battle {

using formation::Row;
using formation::Slot;
using qm::data::Stat;

namespace {

struct Choice {
    enum class Tag : uint8_t { Move, Act, Stay } tag = Tag::Stay;
    OptionKind kind = OptionKind::None;
    size_t target = 0;
};

Plan fallback(const Battle& b, size_t a) { return b.own_cell_plan(a); }

}  // namespace

Plan Battle::ai_move(size_t a, const std::vector<std::pair<size_t, OptionKind>>& options) const {
    const Fighter& f = at_index(a);
    const std::vector<Slot> list = moves(a);
    const std::span<const uint8_t> order = formation.col_order();
    const Team other = f.team == Team::Player ? Team::Enemy : Team::Player;
    std::vector<ai::Candidate<Choice>> cands;

    if (f.slot.row == Row::Reserve) {
        if (f.ai_role == 2) {
            for (const auto& [t, k] : options) {
                if (k != OptionKind::Heal && k != OptionKind::Bless) continue;
                const Fighter& x = fighters[t];
                if (x.slot.row != Row::Reserve) continue;
                cands.push_back({double(int64_t{x.now.max_hp()} - x.hp), x.slot, {Choice::Tag::Act, k, t}});
            }
            if (const auto best = ai::best_positive(cands, order))
                return Plan::act(best->payload.kind, best->payload.target);
            cands.clear();
        }
        for (const Slot& s : list) {
            double score;
            if (f.ai_role == 0) {
                if (s.row == Row::Reserve) continue;
                score = s.row == Row::Front ? 2 : 1;
            } else {
                if (s.row != Row::Back || (formation.columns == 6 && s.col == 0)) continue;
                score = 3.0 - std::abs(int32_t{s.col} - int32_t{f.slot.col});
            }
            cands.push_back({score, s, {Choice::Tag::Move, OptionKind::None, 0}});
        }
        if (const auto best = ai::best_positive(cands, order)) return Plan::move(best->cell);
        return fallback(*this, a);
    }

    if (f.slot.row == Row::Back) {
        if (f.stats[Stat::AttackShot] != 0 || f.mana != 0) return fallback(*this, a);
        for (const Slot& s : list) {
            if (s.row != Row::Front) continue;
            int64_t cover = 1;
            if (const auto c = at(f.team, Row::Back, s.col); c && s.col != f.slot.col)
                cover = std::abs(int64_t{fighters[*c].mana}) * 3 + fighters[*c].stats[Stat::AttackShot] + 1;
            const int64_t face = at(other, Row::Front, s.col) ? 2 : 0;
            cands.push_back({double(cover + face), s, {Choice::Tag::Move, OptionKind::None, 0}});
        }
        if (const auto best = ai::best_positive(cands, order)) return Plan::move(best->cell);
        return fallback(*this, a);
    }

    // Front row: stay, step along the line, or support an ally there, toward
    // the enemy's weight.
    auto column_score = [&](uint8_t c) {
        if (formation.columns == 0) return 0.0;
        int64_t sum = 0;
        for (int32_t i = 0; i < formation.columns; ++i) {
            const int64_t w = 4 - std::abs(int32_t{c} - i);
            sum += w * (at(other, Row::Front, uint8_t(i)) ? 2 : 0) + w * (at(other, Row::Back, uint8_t(i)) ? 1 : 0);
        }
        return double(sum);
    };
    cands.push_back({column_score(f.slot.col), f.slot, {Choice::Tag::Stay, OptionKind::None, 0}});
    for (const Slot& s : list)
        if (s.row == Row::Front) cands.push_back({column_score(s.col), s, {Choice::Tag::Move, OptionKind::None, 0}});
    for (const auto& [t, k] : options) {
        if ((k != OptionKind::Heal && k != OptionKind::Bless) || t == a) continue;
        const Fighter& x = fighters[t];
        if (x.slot.row != Row::Front) continue;
        cands.push_back({column_score(x.slot.col), x.slot, {Choice::Tag::Act, k, t}});
    }
    const auto best = ai::best_positive(cands, order);
    if (best && best->payload.tag == Choice::Tag::Move) return Plan::move(best->cell);
    if (best && best->payload.tag == Choice::Tag::Act) return Plan::act(best->payload.kind, best->payload.target);
    return fallback(*this, a);
}

}  // namespace rules::battle
