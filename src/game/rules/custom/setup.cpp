// Editing a custom battle's set-up and building its battle.
#include "game/rules/custom/setup.hpp"

#include <algorithm>
#include <memory>

#include "core/diag/panic.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/custom/lists.hpp"
#include "game/rules/units/unit.hpp"

namespace rules::custom {

namespace {

size_t at(battle::Team t) { return static_cast<uint8_t>(t) == 0 ? 0 : 1; }

bool wide_form(const formation::Formation& f) { return f.with_reserve && f.columns == 6; }

Pick* pick_at(Setup& s, battle::Team side, size_t index) {
    auto& list = s.sides[at(side)];
    return index < list.size() ? &list[index] : nullptr;
}

}  // namespace

Setup Setup::create(const content::Content& c) {
    Setup s;
    const auto offered = choices(c);
    for (size_t i = 0; i < offered.size() && i < 3; ++i) s.sides[0].push_back(Pick{{}, offered[i], 1});
    s.sides[1] = s.sides[0];
    s.wide = wide_form(c.formation);
    return s;
}

bool Setup::add(battle::Team side, uint32_t unit) {
    auto& list = sides[at(side)];
    if (list.size() >= CAPACITY) return false;
    list.push_back(Pick{{}, unit, 1});
    return true;
}

void Setup::remove(battle::Team side, size_t index) {
    auto& list = sides[at(side)];
    if (index < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

std::optional<items::EquipError> Setup::wear(const content::Content& c, battle::Team side, size_t index,
                                             uint32_t item) {
    Pick* p = pick_at(*this, side, index);
    if (!p) return items::EquipError::NotAllowed;
    const auto cell = items::slot_for(c, unit(c, *p, std::nullopt), item);
    if (!cell.ok()) return cell.error();
    p->items.push_back(item);
    return std::nullopt;
}

void Setup::take_off(battle::Team side, size_t index, size_t item_index) {
    Pick* p = pick_at(*this, side, index);
    if (p && item_index < p->items.size()) p->items.erase(p->items.begin() + static_cast<std::ptrdiff_t>(item_index));
}

void Setup::set_level(battle::Team side, size_t index, int32_t level) {
    if (Pick* p = pick_at(*this, side, index)) p->level = clamp_level(level);
}

void Setup::fit(const content::Content& c) {
    for (auto& list : sides) {
        std::erase_if(list, [&](const Pick& p) { return c.try_unit(p.unit) == nullptr; });
        for (Pick& p : list) {
            std::erase_if(p.items, [&](uint32_t id) { return c.try_item(id) == nullptr; });
            p.level = clamp_level(p.level);
        }
        if (list.size() > CAPACITY) list.resize(CAPACITY);
    }
}

const std::vector<Pick>& Setup::army(battle::Team side) const { return sides[at(side)]; }

units::Unit unit(const content::Content& c, const Pick& pick, std::optional<formation::Slot> slot) {
    if (!c.try_unit(pick.unit)) diag::panic("no unit " + std::to_string(pick.unit));
    units::Unit u = units::Unit::create(c, pick.unit, slot.value_or(formation::Slot{}));
    u.level = clamp_level(pick.level);
    for (uint32_t item : pick.items) {
        const auto cell = items::slot_for(c, u, item);
        if (!cell.ok()) continue;
        const int32_t old_max = u.max_hp(c);
        u.items[*cell] = item;
        u.follow_max(c, old_max);
    }
    u.heal_full(c);
    return u;
}

std::optional<battle::Battle> Setup::battle(const content::Content& c, bool expert) const {
    if (!ready()) return std::nullopt;
    const formation::Formation shape{true, wide ? uint8_t{6} : uint8_t{4}};
    auto shared = std::make_shared<const content::Content>(c.with_formation(shape));
    std::vector<std::pair<size_t, units::Unit>> ours;
    for (size_t i = 0; i < sides[0].size(); ++i) ours.emplace_back(i + 1, unit(*shared, sides[0][i], std::nullopt));
    std::vector<units::Unit> theirs;
    for (const Pick& p : sides[1]) theirs.push_back(unit(*shared, p, std::nullopt));
    battle::Battle b = battle::Battle::create(shared, ours, theirs, false);
    b.improved_ai = expert ? 2 : 1;
    b.auto_arrange(static_cast<uint8_t>(battle::Team::Player));
    b.auto_arrange(static_cast<uint8_t>(battle::Team::Enemy));
    return b;
}

Setup from_battle(const battle::Battle& b) {
    Setup s;
    for (const battle::Fighter& f : b.fighters) {
        if (f.hp <= 0) continue;
        auto& list = s.sides[f.team == battle::Team::Player ? 0 : 1];
        if (list.size() >= CAPACITY) continue;
        Pick p;
        for (const auto& cell : f.items)
            if (cell) p.items.push_back(*cell);
        p.unit = f.unit;
        p.level = clamp_level(f.level);
        list.push_back(std::move(p));
    }
    s.wide = wide_form(b.formation);
    return s;
}

}  // namespace rules::custom
