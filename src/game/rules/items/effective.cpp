#include "game/rules/items/effective.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include "game/rules/content/content.hpp"
#include "game/rules/units/unit.hpp"

namespace rules::items {

using qm::data::Bonus;
using qm::data::Stat;

int32_t heal_amount(const qm::data::ArtefactDef& item) {
    auto f = item.f_mods.find(Stat::Hits);
    return f == item.f_mods.end() ? 0 : f->second;
}

PotionBlock PotionBlock::of(const content::Content& c, std::span<const uint32_t> potions) {
    PotionBlock b;
    for (uint32_t id : potions) {
        const auto* p = c.try_item(id);
        if (!p) continue;
        for (const auto& [k, v] : p->d_mods)
            if ((k < 8 || k > 12) && v != 0) b.add[k] += v;
        for (size_t k = 0; k < Stat::COUNT; ++k) {
            auto st = static_cast<Stat::Value>(k);
            if (k >= 8) {
                auto f = p->f_mods.find(st);
                if (f != p->f_mods.end() && f->second != 0) b.percent[k] = f->second;
            }
            auto pp = p->p_mods.find(st);
            if (pp != p->p_mods.end() && pp->second != 0) b.percent[k] += pp->second;
        }
    }
    return b;
}

namespace {

int32_t narrow(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The known items in the unit's cells, in cell order; returns their count.
size_t worn_items(const content::Content& c, const units::Unit& u, const qm::data::ArtefactDef* (&worn)[6]) {
    size_t n = 0;
    for (const auto& cell : u.items)
        if (cell)
            if (const auto* it = c.try_item(*cell)) worn[n++] = it;
    return n;
}

}  // namespace

units::Stats rebuild_stats(const content::Content& c, const units::Unit& u,
                           std::span<const qm::data::SpellDef* const> spells) {
    units::Stats base = units::Stats::of_level(c, u.def, u.level);
    const auto& B = base.values;
    // Wide values: initiative and actions run a hundred times larger.
    std::array<int64_t, Stat::COUNT> W;
    for (size_t k = 0; k < Stat::COUNT; ++k) W[k] = B[k];
    bool no_magic = base.school == units::SCHOOL_NONE;
    auto touch = [&](size_t k) { return !(k == Stat::MagicPower && no_magic); };

    const qm::data::ArtefactDef* worn[6];
    const size_t n_worn = worn_items(c, u, worn);

    for (size_t i = 0; i < n_worn; ++i)
        for (const auto& [k, v] : worn[i]->f_mods)
            if (v >= 1 && touch(k)) W[k] = v;

    PotionBlock pb = PotionBlock::of(c, u.potions);
    auto add = [&](size_t k, int64_t v) {
        if (k <= 7 && touch(k)) W[k] += v;
    };
    for (size_t k = 0; k < Stat::COUNT; ++k)
        if (pb.add[k] != 0) add(k, pb.add[k]);
    for (size_t i = 0; i < n_worn; ++i)
        for (const auto& [k, v] : worn[i]->d_mods) add(k, v);
    for (const auto* s : spells)
        for (const auto& [k, v] : s->d_mods) add(k, v);

    W[Stat::Initiative] *= 100;
    W[Stat::Manevres] *= 100;

    auto percent = [&](size_t k, int64_t v) {
        if (k >= 8 && k <= 12) W[k] += v;
        else if (k <= 7 && touch(k)) W[k] = W[k] + (W[k] * v) / 100;
    };
    for (size_t k = 0; k < Stat::COUNT; ++k)
        if (pb.percent[k] != 0) percent(k, pb.percent[k]);
    for (size_t i = 0; i < n_worn; ++i)
        for (const auto& [k, v] : worn[i]->p_mods) percent(k, v);
    for (const auto* s : spells)
        for (const auto& [k, v] : s->p_mods) percent(k, v);

    if (u.drain >= 1) W[Stat::Hits] = W[Stat::Hits] - (W[Stat::Hits] * u.drain) / 100;

    W[Stat::Initiative] = std::max<int64_t>(W[Stat::Initiative] / 100, 0);
    int64_t q = W[Stat::Manevres] > int64_t{B[Stat::Manevres]} * 100 ? W[Stat::Manevres] : W[Stat::Manevres] + 50;
    W[Stat::Manevres] = std::max<int64_t>(q / 100, 0);

    if (B[Stat::AttackBlow] == 0) W[Stat::AttackBlow] = 0;
    if (B[Stat::AttackShot] == 0) W[Stat::AttackShot] = 0;
    if (B[Stat::MagicPower] == 0) W[Stat::MagicPower] = 0;
    for (size_t k : {Stat::ProtectLife, Stat::ProtectDeath, Stat::ProtectElemental})
        W[k] = std::clamp<int64_t>(W[k], 0, 99);
    for (size_t k : {Stat::Regen, Stat::Vampirizm}) W[k] = std::min<int64_t>(W[k], 99);
    if (u.def >= 1 && u.def <= 3 && u.hp == 1) W[Stat::Initiative] = 1;

    units::Stats out = std::move(base);
    for (size_t k = 0; k < Stat::COUNT; ++k) out.values[k] = narrow(W[k]);

    if (c.experimental.simultaneous_bonuses) {
        for (size_t i = 0; i < n_worn; ++i) {
            const auto& b = worn[i]->bonus;
            if (!b) continue;
            if (!out.has(*b)) out.abilities.push_back(*b);
        }
        auto drop_first = [&](Bonus::Kind if_has, Bonus::Kind drop) {
            if (!out.has(Bonus(if_has))) return;
            auto it = std::find(out.abilities.begin(), out.abilities.end(), Bonus(drop));
            if (it != out.abilities.end()) out.abilities.erase(it);
        };
        drop_first(Bonus::PoisonS, Bonus::Poison);
        drop_first(Bonus::GodStrike, Bonus::GodAnger);
        drop_first(Bonus::OldVampirsGist, Bonus::VampirsGist);
    } else {
        const qm::data::Bonus* pick = nullptr;
        for (size_t i = 0; i < n_worn; ++i)
            if (worn[i]->bonus) pick = &*worn[i]->bonus;
        if (pick) {
            Bonus b = *pick;
            out.abilities.clear();
            out.abilities.push_back(std::move(b));
        } else if (out.abilities.size() > 1) {
            out.abilities.erase(out.abilities.begin() + 1, out.abilities.end());
        }
    }
    return out;
}

// rebuild_stats's steps for the hit points alone, in its order: the value at
// the level, fixed values of worn items, points of potions, items and spells,
// their percents, then the drain.
int32_t max_hits(const content::Content& c, const units::Unit& u, std::span<const qm::data::SpellDef* const> spells) {
    int64_t w = units::Stats::hits_of_level(c, u.def, u.level);
    const qm::data::ArtefactDef* worn[6];
    const size_t n_worn = worn_items(c, u, worn);
    auto of = [](const qm::data::Mods& m) {
        const auto f = m.find(Stat::Hits);
        return f == m.end() ? std::nullopt : std::optional<int32_t>(f->second);
    };
    for (size_t i = 0; i < n_worn; ++i)
        if (auto v = of(worn[i]->f_mods); v && *v >= 1) w = *v;
    // The potions' block for this one statistic (PotionBlock::of).
    int32_t potion_add = 0, potion_percent = 0;
    for (uint32_t id : u.potions) {
        const auto* p = c.try_item(id);
        if (!p) continue;
        if (auto v = of(p->d_mods); v && *v != 0) potion_add += *v;
        if (auto v = of(p->p_mods); v && *v != 0) potion_percent += *v;
    }
    w += potion_add;
    for (size_t i = 0; i < n_worn; ++i) w += of(worn[i]->d_mods).value_or(0);
    for (const auto* s : spells) w += of(s->d_mods).value_or(0);
    auto percent = [&](int64_t v) { w = w + (w * v) / 100; };
    if (potion_percent != 0) percent(potion_percent);
    for (size_t i = 0; i < n_worn; ++i)
        if (auto v = of(worn[i]->p_mods)) percent(*v);
    for (const auto* s : spells)
        if (auto v = of(s->p_mods)) percent(*v);
    if (u.drain >= 1) w = w - (w * u.drain) / 100;
    return narrow(w);
}

bool lasts(const qm::data::ArtefactDef& p) {
    for (const auto& [k, v] : p.d_mods)
        if (k <= 7 && v != 0) return true;
    for (const auto& [k, v] : p.p_mods)
        if (v != 0) return true;
    for (const auto& [k, v] : p.f_mods)
        if (k >= 8 && v != 0) return true;
    return false;
}

base::Result<int32_t, EquipError> drink(const content::Content& c, units::Unit& u, uint32_t id, uint64_t minute) {
    const auto* p = c.try_item(id);
    if (!p) return base::err(EquipError::NoSuchItem);
    if (p->type != qm::data::ArtefactType::Potion) return base::err(EquipError::NotAPotion);
    int32_t h = heal_amount(*p);
    if (u.hp <= 0 && h < 1000) return base::err(EquipError::Dead);
    if (c.experimental.two_potions && u.potions_drunk > 1) return base::err(EquipError::PotionLimit);
    int32_t old = u.hp;
    int32_t max = u.max_hp(c);
    // Zero or fewer hit points is dead, however the unit got there.
    bool dead = old <= 0;
    if (old > 0) {
        int64_t hp = int64_t{old} + h;
        if (hp < 1) {
            u.hp = 0;
            u.died_at = minute;
            dead = true;
        } else if (hp >= max) {
            u.hp = max;
            dead = max == 0;
        } else {
            u.hp = static_cast<int32_t>(hp);
        }
    }
    if (h >= 1000 && dead) {
        int64_t prod = int64_t{h} * max;
        u.hp = static_cast<int32_t>(prod / 10000);
        if (prod >= 10000) u.died_at.reset();
    }
    if (lasts(*p)) u.potions.push_back(id);
    u.follow_max(c, max);
    if (u.potions_drunk < 255) ++u.potions_drunk;
    return static_cast<int32_t>(int64_t{u.hp} - old);
}

}  // namespace rules::items
