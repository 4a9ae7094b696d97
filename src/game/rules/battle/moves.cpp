#include <algorithm>
#include <cstdlib>

#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/say.hpp"
#include "game/rules/recording/actions.hpp"

namespace rules::battle {

using formation::Row;
using formation::Slot;
namespace rec = recording::actions;

namespace {

// Rule 3 of the cells a Player-side fighter may take.
bool player_cell(const formation::Formation& form, Row r, uint8_t k) {
    if (r == Row::Reserve && !form.with_reserve) return false;
    if (static_cast<uint8_t>(r) > 2) return false;
    if (form.columns == 6 && form.with_reserve) {
        const uint8_t ri = static_cast<uint8_t>(r);
        return k >= ri && k < 6 - ri;
    }
    return true;
}

}  // namespace

std::vector<Slot> Battle::moves(size_t index) const {
    std::vector<Slot> out;
    const Fighter& f = at_index(index);
    if (f.hp < 1 || f.standing) return out;
    const auto side = static_cast<uint8_t>(f.team);
    for (Row r : {Row::Front, Row::Back, Row::Reserve})
        for (uint8_t k = 0; k < std::min<uint8_t>(formation.columns, 6); ++k) {
            if (!cells[side][static_cast<uint8_t>(r)][k]) continue;
            const Slot s{r, k};
            if (s == f.slot || at(f.team, r, k)) continue;
            if (f.team == Team::Player && !player_cell(formation, r, k)) continue;
            const bool from_reserve = f.slot.row == Row::Reserve;
            bool allowed;
            if (from_reserve) allowed = r != Row::Reserve && f.ready;
            else if (r == Row::Reserve) allowed = f.ready;
            else allowed = std::abs(int32_t{k} - int32_t{f.slot.col}) <= 1;
            if (allowed) out.push_back(s);
        }
    return out;
}

MoveResult Battle::move_active(Row row, uint8_t col) {
    auto scope = rec::battle_scope(rec::battle_act::MoveActive{Slot{row, col}});
    const auto a = active_fighter();
    if (unbegun || fighters.empty() || !a) return MoveResult::CannotMove;
    const Slot to{row, col};
    const auto list = moves(*a);
    if (std::find(list.begin(), list.end(), to) == list.end()) return MoveResult::NotAllowed;
    if (start_action(*a)) {
        Fighter& f = fighters[*a];
        if ((f.slot.row == Row::Reserve) != (row == Row::Reserve)) f.ready = false;
        f.slot = to;
        say(*this, "{name} moves", {{"name", f.name}});
    }
    finish_action(*a);
    return MoveResult::Done;
}

MoveResult Battle::move_card(Slot from, Slot to) {
    auto scope = rec::battle_scope(rec::battle_act::MoveCard{from, to});
    if (!unbegun) return MoveResult::WrongPhase;
    if (static_cast<uint8_t>(to.row) > 2 || !player_cell(formation, to.row, to.col)) return MoveResult::NotAllowed;
    if (!(formation.columns == 6 && formation.with_reserve) && to.col >= formation.columns)
        return MoveResult::NotAllowed;
    if (std::find(benched_slots.begin(), benched_slots.end(), to) != benched_slots.end()) return MoveResult::NotAllowed;
    const auto found = at(Team::Player, from.row, from.col);
    if (!found) return MoveResult::NotAllowed;
    if (const auto other = at(Team::Player, to.row, to.col)) fighters[*other].slot = from;
    fighters[*found].slot = to;
    return MoveResult::Done;
}

std::optional<ActResult> Battle::own_cell() {
    auto scope = rec::battle_scope(rec::battle_act::OwnCell{});
    const auto a = active_fighter();
    if (unbegun || !a) return std::nullopt;
    const Fighter& f = fighters[*a];
    const OptionKind k = option_at(*a, f.slot.row, f.slot.col, *a);
    if (k == OptionKind::None) {
        pass();
        return std::nullopt;
    }
    return act_with(*a, k).result;
}

Plan Battle::own_cell_plan(size_t index) const {
    const Fighter& f = at_index(index);
    const OptionKind k = option_at(index, f.slot.row, f.slot.col, index);
    return k == OptionKind::None ? Plan::pass() : Plan::act(k, index);
}

StepResult Battle::step_plan(const Plan& plan) {
    StepResult r;
    const auto a = active_fighter();
    if (unbegun || !a) return r;
    r.fighter = *a;
    switch (plan.kind) {
        case Plan::Kind::Act: {
            if (plan.target >= fighters.size()) return r;
            auto done = act_with(plan.target, plan.option);
            if (done.result) {
                r.kind = StepResult::Kind::Acted;
                r.acted = std::move(done.result);
            }
            return r;
        }
        case Plan::Kind::Move: {
            const Slot from = fighters[*a].slot;
            if (move_active(plan.cell.row, plan.cell.col) == MoveResult::Done) {
                r.kind = StepResult::Kind::Moved;
                r.from = from;
                r.to = plan.cell;
            }
            return r;
        }
        default:
            pass();
            r.kind = StepResult::Kind::Passed;
            return r;
    }
}

}  // namespace rules::battle
