#include "game/rules/units/unit.hpp"

#include <cmath>
#include <limits>

#include "game/rules/content/content.hpp"
#include "game/rules/experience/experience.hpp"
#include "game/rules/items/effective.hpp"
#include "game/rules/items/equip.hpp"

namespace rules::units {

Unit Unit::create(const content::Content& c, uint32_t def, formation::Slot slot) {
    Unit u;
    u.def = def;
    u.level = 1;
    u.hp = std::max(c.unit(def).hits, 1);
    u.slot = slot;
    u.wage_kind = content::WageKind::Recruit;
    return u;
}

std::string Unit::name(const content::Content& c) const { return std::string(c.unit(def).name); }

namespace {

// The known spells on the unit. At most four slots: a small fixed buffer
// keeps this allocation-free.
std::span<const qm::data::SpellDef* const> active_spells(const content::Content& c, const SpellSlots& spells,
                                                         const qm::data::SpellDef* (&active)[4]) {
    size_t n = 0;
    for (const auto& s : spells)
        if (s)
            if (const auto* d = c.spell(s->spell)) active[n++] = d;
    return {active, n};
}

// Every compare below is this file's own: the library's templates for
// arrays, optionals and vectors are shared with files the fuzz build traces,
// and the linker keeps whichever copy it meets first.
bool same(const formation::Slot& a, const formation::Slot& b) { return a.row == b.row && a.col == b.col; }
bool same(const SpellSlot& a, const SpellSlot& b) { return a.spell == b.spell && a.until == b.until; }
bool same(uint32_t a, uint32_t b) { return a == b; }
bool same(uint64_t a, uint64_t b) { return a == b; }
template <class T>
bool same(const std::optional<T>& a, const std::optional<T>& b) {
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}
template <class T, size_t N>
bool same(const std::array<T, N>& a, const std::array<T, N>& b) {
    for (size_t i = 0; i < N; ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}
bool same(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

bool Unit::operator==(const Unit& o) const {
    // As many names as fields: a new field stops this from building until
    // it is compared too.
    [[maybe_unused]] const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18,
                                  f19, f20] = *this;
    return battle_disabled == o.battle_disabled && potions_drunk == o.potions_drunk && def == o.def &&
           level == o.level && xp == o.xp && hp == o.hp && same(slot, o.slot) && unpaid == o.unpaid &&
           last_paid == o.last_paid && wage_kind == o.wage_kind && same(died_at, o.died_at) && same(items, o.items) &&
           same(potions, o.potions) && named == o.named && from_event == o.from_event && personal == o.personal &&
           seen == o.seen && same(spells, o.spells) && drain == o.drain && carry == o.carry && sign_off == o.sign_off;
}

Stats Unit::stats(const content::Content& c) const {
    const qm::data::SpellDef* active[4];
    return items::rebuild_stats(c, *this, active_spells(c, spells, active));
}

int32_t Unit::max_hp(const content::Content& c) const {
    const qm::data::SpellDef* active[4];
    return items::max_hits(c, *this, active_spells(c, spells, active));
}

void Unit::heal_full(const content::Content& c) { hp = max_hp(c); }

int32_t Unit::xp_to_next(const content::Content& c) const { return c.xp_to_next(def, level); }

int32_t Unit::gain_xp(const content::Content& c, int32_t amount) {
    if (amount <= 0) return 0;
    int64_t sum = int64_t{xp} + amount;
    xp = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    // The levels reached on copies: the maximum before them is only needed
    // when there are some, and most gains reach none.
    int32_t to_level = level, left = xp;
    int32_t gained = c.levels_from(def, to_level, left);
    const int32_t old_max = gained > 0 ? max_hp(c) : 0;
    level = to_level;
    xp = left;
    if (gained > 0) follow_max(c, old_max);
    return gained;
}

void Unit::follow_max(const content::Content& c, int32_t old_max) {
    int32_t new_max = max_hp(c);
    if (hp < 1) {
        carry = 0.0f;
        return;
    }
    if (hp >= old_max) {
        hp = new_max;
        carry = 0.0f;
        return;
    }
    double wide = (static_cast<double>(hp) + static_cast<double>(carry)) * static_cast<double>(new_max) /
                  static_cast<double>(old_max);
    float x = static_cast<float>(wide);
    float f = std::trunc(x);
    int32_t g = f > 1.0f ? static_cast<int32_t>(f) : 1;
    hp = std::min(g, new_max);
    carry = (g <= new_max && f != 0.0f) ? x - f : 0.0f;
}

std::vector<UpgradeOption> Unit::upgrade_tree(const content::Content& c, bool is_hero) const {
    std::vector<UpgradeOption> out;
    for (const auto& up : c.unit(def).upgrades) {
        if (!up.target || !c.try_unit(*up.target)) continue;
        out.push_back({*up.target, std::max(up.level, 1), level >= 2 && !is_hero});
    }
    return out;
}

bool Unit::promotion_ready(const content::Content& c, bool is_hero) const {
    for (const auto& o : upgrade_tree(c, is_hero))
        if (o.ready) return true;
    return false;
}

bool Unit::promotion_sign(const content::Content& c, bool is_hero) const {
    return promotion_ready(c, is_hero) && !sign_off;
}

bool Unit::promote(const content::Content& c, uint32_t target, bool keep_xp, bool is_hero) {
    bool found = false;
    for (const auto& o : upgrade_tree(c, is_hero)) found = found || (o.ready && o.target == target);
    if (!found) return true;
    int32_t old_max = max_hp(c);
    int32_t carried = keep_xp ? xp : 0;
    def = target;
    level = 1;
    if (carried < 1) {
        xp = 0;
    } else {
        c.levels_from(def, level, carried);
        xp = carried;
    }
    follow_max(c, old_max);
    return false;
}

uint32_t Unit::tactical(const content::Content& c, int32_t defence_bonus) const {
    return experience::tactical(c, def, stats(c), defence_bonus);
}

std::optional<int32_t> Unit::gain_of(const content::Content& c, uint32_t item, int32_t defence_bonus) const {
    Unit copy = *this;
    auto cell = items::slot_for(c, copy, item);
    if (!cell) return std::nullopt;
    int32_t old_max = copy.max_hp(c);
    copy.items[*cell] = item;
    copy.follow_max(c, old_max);
    uint32_t bare = experience::tactical(c, copy.def, Stats::of_level(c, copy.def, copy.level), defence_bonus);
    uint32_t worn = copy.tactical(c, defence_bonus);
    return static_cast<int32_t>(static_cast<int64_t>(worn) - static_cast<int64_t>(bare));
}

void Unit::wear_item(const content::Content& c, uint32_t item) {
    auto cell = items::slot_for(c, *this, item);
    if (!cell) return;
    int32_t old_max = max_hp(c);
    items[*cell] = item;
    follow_max(c, old_max);
}

}  // namespace rules::units
