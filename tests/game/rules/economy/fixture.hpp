// A small content and a game without a map for the money rules.
#pragma once

#include <memory>
#include <string>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/fixture.hpp"

namespace rules::economy::test {

enum UnitType : uint32_t { HERO = 1, FOOTMAN = 2, KNIGHT = 3, SPRITE = 4, QUARTERMASTER = 5, TRADER = 6, SCOUT = 7 };
enum ItemType : uint32_t { SWORD = 10, PURSE_RING = 11, AMULET = 12 };

inline std::string unit_row(uint32_t id, int cost, int hits, const std::string& extra = "") {
    const std::string n = std::to_string(id);
    return "[" + n + " u]\nGlobalIndex=" + n + "\nName=u" + n +
           "\nCostMultipler=100\nStartExpirience=25\nCost=" + std::to_string(cost) + "\nHits=" + std::to_string(hits) +
           "\n" + extra;
}
inline std::string item_row(uint32_t id, const std::string& type, int cost, const std::string& extra = "") {
    const std::string n = std::to_string(id);
    return "[" + n + " i]\nGlobalIndex=" + n + "\nName=i" + n + "\nIcon=i\nType=" + type +
           "\nCost=" + std::to_string(cost) + "\n" + extra;
}

// Recruit wages with CostRecrutDiv 2: footman 5, knight 45, sprite 20 (mana).
inline content::Content money_content() {
    const std::string units = unit_row(HERO, 0, 100) + unit_row(FOOTMAN, 40, 40) + unit_row(KNIGHT, 120, 80) +
                              unit_row(SPRITE, 80, 30, "Nature=Elemental\n") +
                              unit_row(QUARTERMASTER, 40, 40, "Bonus=AddPayment\n") +
                              unit_row(TRADER, 30, 100, "Bonus=Merchant\n") + unit_row(SCOUT, 99, 20);
    const std::string items = item_row(SWORD, "BlowWeapon", 100) +
                              item_row(PURSE_RING, "Ring", 50, "Bonus=Merchant\n") + item_row(AMULET, "Amulet", 150);
    return rules::test::content_of(units, items);
}

inline units::Unit member(const content::Content& c, uint32_t def,
                          content::WageKind kind = content::WageKind::Recruit) {
    auto u = units::Unit::create(c, def, formation::Slot{});
    u.wage_kind = kind;
    return u;
}

struct MoneyGame {
    std::shared_ptr<content::Content> content = std::make_shared<content::Content>(money_content());
    playthrough::Game g;

    MoneyGame() {
        g.content = content;
        g.squad.push_back(member(*content, HERO, content::WageKind::Leader));
    }
    void with(const content::ExperimentalRules& r) { content->experimental = r; }
    units::Unit& add(uint32_t def, content::WageKind kind = content::WageKind::Recruit) {
        g.squad.push_back(member(*content, def, kind));
        return g.squad.back();
    }
    size_t add_location(world::LocationKind kind, bool player) {
        world::Location l;
        l.kind = kind;
        if (player) l.owner = world::PlayerOwner{};
        g.world.locations.push_back(l);
        return g.world.locations.size() - 1;
    }
};

}  // namespace rules::economy::test
