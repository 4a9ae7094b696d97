#include <algorithm>

#include "core/diag/panic.hpp"
#include "game/rules/battle/arith.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/experience/experience.hpp"
#include "game/rules/items/effective.hpp"

namespace rules::battle {

using qm::data::Stat;

Fighter Fighter::create(const content::Content& c, const units::Unit& member, Team team, std::optional<size_t> origin) {
    std::vector<const qm::data::SpellDef*> active;
    for (const auto& s : member.spells)
        if (s)
            if (const qm::data::SpellDef* d = c.spell(s->spell)) active.push_back(d);
    Fighter f;
    f.stats = items::rebuild_stats(c, member, active);
    f.now = f.stats;
    f.start = f.stats;
    const qm::data::UnitDef& def = c.unit(member.def);
    f.name = def.name;
    f.unit = member.def;
    f.hp = std::min(member.hp, f.stats.max_hp());
    f.mana = f.stats[Stat::MagicPower];
    f.regen = f.stats[Stat::Regen];
    f.surrender = static_cast<uint32_t>(std::clamp(def.surrender, 0, 255));
    f.level = member.level;
    f.xp = member.xp;
    f.drain = member.drain;
    f.slot = member.slot;
    f.sign_of = member.sign_off ? 1 : 0;
    f.named = member.named;
    f.spells = member.spells;
    f.items = member.items;
    f.has_potions = !member.potions.empty();
    f.origin = origin;
    f.hero = origin && *origin == 0;
    f.team = team;
    return f;
}

namespace {

void seat(Battle& b, Team side) {
    const formation::Formation& form = b.formation;
    std::vector<formation::Slot> occupied;
    for (Fighter& f : b.fighters) {
        if (f.team != side) continue;
        const bool free = std::find(occupied.begin(), occupied.end(), f.slot) == occupied.end();
        if (form.contains(f.slot) && free) {
            occupied.push_back(f.slot);
            continue;
        }
        const auto row = f.stats[Stat::AttackBlow] < 1 ? formation::Row::Back : formation::Row::Front;
        if (auto s = form.free_slot(occupied, row)) {
            f.slot = *s;
            occupied.push_back(*s);
        }
    }
}

}  // namespace

Battle Battle::create(std::shared_ptr<const content::Content> content,
                      const std::vector<std::pair<size_t, units::Unit>>& player, const std::vector<units::Unit>& enemy,
                      bool field) {
    Battle b;
    const content::Content& c = *content;
    b.fighters.reserve(player.size() + enemy.size());
    for (const auto& [index, u] : player) b.fighters.push_back(Fighter::create(c, u, Team::Player, index));
    for (const units::Unit& u : enemy) b.fighters.push_back(Fighter::create(c, u, Team::Enemy, std::nullopt));
    b.formation = c.formation;
    b.knight_led[0] = !player.empty() && player.front().second.def == 1;
    b.knight_led[1] = !enemy.empty() && enemy.front().def == 1;
    const uint8_t width = std::min<uint8_t>(b.formation.columns, 6);
    for (formation::Row r : b.formation.rows()) {
        const auto ri = static_cast<uint8_t>(r);
        for (uint8_t col = 0; col < 6; ++col) {
            b.cells[0][ri][col] = col < width;
            b.cells[1][ri][col] = b.formation.contains(r, col);
        }
    }
    b.field_battle = field;
    b.content = std::move(content);
    b.log.reserve(64);
    seat(b, Team::Player);
    seat(b, Team::Enemy);
    return b;
}

const Fighter& Battle::at_index(size_t f) const {
    if (f >= fighters.size()) diag::panic("no fighter " + std::to_string(f));
    return fighters[f];
}
Fighter& Battle::at_index(size_t f) {
    if (f >= fighters.size()) diag::panic("no fighter " + std::to_string(f));
    return fighters[f];
}

void Battle::refresh(size_t index) {
    Fighter& f = at_index(index);
    units::Stats& n = f.now;
    n = f.stats;  // reuses the storage of the last refresh
    n[Stat::MagicPower] = f.mana;
    n[Stat::Regen] = f.regen;
    if (n[Stat::AttackBlow] > 0) n[Stat::AttackBlow] = arith::add(n[Stat::AttackBlow], f.buff.attack);
    if (n[Stat::AttackShot] > 0) n[Stat::AttackShot] = arith::add(n[Stat::AttackShot], f.buff.attack);
    n[Stat::DefenceBlow] = arith::add(n[Stat::DefenceBlow], f.buff.defence);
    n[Stat::DefenceShot] = arith::add(n[Stat::DefenceShot], f.buff.defence);
    n[Stat::Initiative] = arith::add(round > 0 ? f.turn_initiative : f.stats[Stat::Initiative], f.buff.initiative);
    n[Stat::Hits] = std::max(n[Stat::Hits], 1);
    for (Stat s : {Stat::AttackBlow, Stat::DefenceBlow, Stat::AttackShot, Stat::DefenceShot, Stat::MagicPower,
                   Stat::Initiative, Stat::Manevres, Stat::ProtectLife, Stat::ProtectDeath, Stat::ProtectElemental})
        n[s] = std::max(n[s], 0);
}

void Battle::retitle(std::shared_ptr<const content::Content> c) {
    content = std::move(c);
    for (Fighter& f : fighters) f.name = content->unit(f.unit).name;
}

bool Battle::side_alive(Team side) const {
    return std::any_of(fighters.begin(), fighters.end(),
                       [&](const Fighter& f) { return f.team == side && f.living(); });
}

size_t Battle::living_count() const {
    return static_cast<size_t>(
        std::count_if(fighters.begin(), fighters.end(), [](const Fighter& f) { return f.living(); }));
}

size_t Battle::living_of(Team side) const {
    return static_cast<size_t>(std::count_if(fighters.begin(), fighters.end(),
                                             [&](const Fighter& f) { return f.team == side && f.living(); }));
}

size_t Battle::position_of(size_t index) const {
    const Team side = at_index(index).team;
    size_t n = 0;
    for (size_t i = 0; i < index; ++i)
        if (fighters[i].team == side && fighters[i].living()) ++n;
    return n;
}

bool Battle::over() const {
    if (unbegun) return false;
    return !side_alive(Team::Player) || !side_alive(Team::Enemy) || end.has_value();
}

void Battle::fall_upkeep() {
    PatchGlobals& p = PATCH.slot();
    if (count_living) {
        p.hunger_counter = living_count();
        p.screen_living = p.hunger_counter;
    } else {
        p.hunger_counter = p.screen_living;
    }
}

std::pair<uint32_t, uint8_t> ai_power_role(const units::Stats& s, bool flag) {
    using qm::data::Bonus;
    const int64_t a = s[Stat::AttackBlow], sh = s[Stat::AttackShot], m = s[Stat::MagicPower];
    const int64_t t = std::max({a, sh, m});
    int64_t power = t + (a + sh + m - t) / 3;
    if (s.has(Bonus(Bonus::GodAnger))) power += 10;
    if (s.has(Bonus(Bonus::ArmorIgnore))) power += 15;
    if (s.has(Bonus(Bonus::GodStrike))) power += 20;
    if (s.has(Bonus(Bonus::Counterblow))) power += a;
    if (s.has(Bonus(Bonus::FlankStrike))) power += 10;
    const uint8_t role = static_cast<uint8_t>(experience::role_with(s, !flag) & 0xff);
    return {static_cast<uint32_t>(arith::sat(power)), role};
}

}  // namespace rules::battle
