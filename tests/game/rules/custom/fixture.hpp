// A small content for custom battles: fighters, a caster, a type nobody may
// pick (no hit points), and items of every tab.
#pragma once

#include <memory>
#include <string>

#include "game/rules/economy/fixture.hpp"

namespace rules::custom::test {

enum : uint32_t { SWORDSMAN = 1, ARCHER = 2, ACOLYTE = 3, GHOST = 4, BRUTE = 5 };
enum : uint32_t { SWORD = 10, MAIL = 11, CHEAP_MAIL = 12, RING = 13, POTION = 14, TRINKET = 15, AMULET = 16 };

inline content::Content battle_content() {
    namespace t = economy::test;
    const std::string units = t::unit_row(SWORDSMAN, 40, 30, "AttackBlow=5\nInitiative=5\nManevres=1\n") +
                              t::unit_row(ARCHER, 50, 20, "AttackShot=4\nInitiative=6\nManevres=1\n") +
                              t::unit_row(ACOLYTE, 60, 15, "MagicPower=3\nManevres=1\n") + t::unit_row(GHOST, 10, 0) +
                              t::unit_row(BRUTE, 70, 60, "AttackBlow=8\nManevres=1\n");
    const std::string items = t::item_row(SWORD, "BlowWeapon", 100) + t::item_row(MAIL, "Armor", 80, "d-Hits=10\n") +
                              t::item_row(CHEAP_MAIL, "Armor", 80) + t::item_row(RING, "Ring", -10) +
                              t::item_row(POTION, "Potion", 5) + t::item_row(TRINKET, "Item", 1) +
                              t::item_row(AMULET, "Amulet", 200);
    return rules::test::content_of(units, items);
}

}  // namespace rules::custom::test
