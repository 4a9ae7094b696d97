// A small content for battle tests: a handful of unit types with the
// abilities the rules test, and helpers that build battles from type ids.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/battle/battle.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/units/unit.hpp"

namespace battle_fixture {

using qm::data::Bonus;
using rules::battle::Battle;
using rules::formation::Row;
using rules::formation::Slot;

enum Type : uint32_t {
    SWORD = 10,    // melee
    ARCHER = 11,   // shooter
    HEALER = 12,   // life mage
    NECRO = 13,    // death mage, undead
    WIZARD = 14,   // elemental mage
    SPEAR = 15,    // melee with Counterblow
    BRUTE = 16,    // melee with Splash
    GUARD = 17,    // melee that never gives up before the others
    COWARD = 18,   // surrenders
    BLEEDER = 19,  // melee with Bleed
};

inline qm::data::UnitDef def(uint32_t id, std::string name, int hits, int blow, int shot, int magic, int dblow,
                             int dshot, int initiative) {
    qm::data::UnitDef u;
    u.global_index = id;
    u.name = std::move(name);
    u.hits = hits;
    u.attack_blow = blow;
    u.attack_shot = shot;
    u.magic_power = magic;
    u.defence_blow = dblow;
    u.defence_shot = dshot;
    u.initiative = initiative;
    u.manevres = 1;
    u.cost_multipler = 100;
    return u;
}

inline std::vector<qm::data::UnitDef> units() {
    using qm::data::MagicKind;
    std::vector<qm::data::UnitDef> v;
    v.push_back(def(SWORD, "Swordsman", 40, 10, 0, 0, 5, 3, 50));
    v.push_back(def(ARCHER, "Archer", 25, 2, 8, 0, 2, 2, 60));
    auto healer = def(HEALER, "Healer", 20, 0, 0, 20, 1, 1, 40);
    healer.magic = MagicKind::LifeMagic;
    v.push_back(healer);
    auto necro = def(NECRO, "Necromancer", 22, 0, 0, 18, 1, 1, 45);
    necro.magic = MagicKind::DeathMagic;
    necro.nature = qm::data::Nature::Undead;
    v.push_back(necro);
    auto wizard = def(WIZARD, "Wizard", 18, 0, 0, 30, 0, 0, 55);
    wizard.magic = MagicKind::ElementalMagic;
    v.push_back(wizard);
    auto spear = def(SPEAR, "Spearman", 35, 8, 0, 0, 6, 4, 45);
    spear.bonus = Bonus(Bonus::Counterblow);
    v.push_back(spear);
    auto brute = def(BRUTE, "Brute", 50, 12, 0, 0, 3, 3, 35);
    brute.bonus = Bonus(Bonus::Splash);
    v.push_back(brute);
    v.push_back(def(GUARD, "Guard", 30, 6, 0, 0, 4, 4, 30));
    auto coward = def(COWARD, "Coward", 15, 4, 0, 0, 1, 1, 20);
    coward.surrender = 3;
    v.push_back(coward);
    auto bleeder = def(BLEEDER, "Cutthroat", 30, 9, 0, 0, 2, 2, 65);
    bleeder.bonus = Bonus(Bonus::Bleed);
    v.push_back(bleeder);
    return v;
}

inline std::shared_ptr<const rules::content::Content> content(rules::formation::Formation f = {true, 6},
                                                              qm::data::GlobalOptions o = {}) {
    return std::make_shared<rules::content::Content>(units(), std::vector<qm::data::ArtefactDef>{},
                                                     std::vector<qm::data::SpellDef>{}, std::move(o), f);
}

struct Side {
    uint32_t type;
    Slot slot;
};

inline Battle make(std::shared_ptr<const rules::content::Content> c, const std::vector<Side>& player,
                   const std::vector<Side>& enemy) {
    std::vector<std::pair<size_t, rules::units::Unit>> p;
    for (size_t i = 0; i < player.size(); ++i)
        p.emplace_back(i, rules::units::Unit::create(*c, player[i].type, player[i].slot));
    std::vector<rules::units::Unit> e;
    for (const Side& s : enemy) e.push_back(rules::units::Unit::create(*c, s.type, s.slot));
    Battle b = Battle::create(c, p, e, true);
    b.forecast_on = false;
    return b;
}

// Twelve against twelve on the pyramid, every type on both sides.
inline Battle twelve_against_twelve() {
    const uint32_t types[] = {SWORD, ARCHER, HEALER, NECRO, WIZARD, SPEAR, BRUTE, GUARD, BLEEDER, SWORD, ARCHER, SPEAR};
    const Slot cells[] = {{Row::Front, 0}, {Row::Back, 1},  {Row::Back, 2},    {Row::Back, 3},
                          {Row::Back, 4},  {Row::Front, 1}, {Row::Front, 2},   {Row::Front, 3},
                          {Row::Front, 4}, {Row::Front, 5}, {Row::Reserve, 2}, {Row::Reserve, 3}};
    std::vector<Side> player, enemy;
    for (size_t i = 0; i < 12; ++i) {
        player.push_back({types[i], cells[i]});
        enemy.push_back({types[(i + 5) % 12], cells[i]});
    }
    return make(content(), player, enemy);
}

// The scripted player of the log tests and benchmarks: the active fighter
// uses its first option on an enemy, else its first option at all, else
// acts on its own cell.
inline void script_step(Battle& b) {
    const auto a = b.active_fighter();
    if (!a) return;
    const auto opts = b.all_options(*a);
    for (const auto& [t, k] : opts)
        if (b.fighters[t].team != b.fighters[*a].team) {
            b.act_with(t, k);
            return;
        }
    if (!opts.empty()) {
        b.act_with(opts.front().first, opts.front().second);
        return;
    }
    b.own_cell();
}

}  // namespace battle_fixture
