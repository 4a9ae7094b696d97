#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "game/rules/economy/fixture.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/capture.hpp"
#include "game/rules/town/service.hpp"
#include "support/golden.hpp"
#include "support/game/rules/same_saved.hpp"

using namespace rules;
using formation::Row;
using formation::Slot;
using town::ServiceError;
using town::Tab;
using world::LocationKind;
namespace t = economy::test;

namespace {

enum : uint32_t { HERO = 1, FOOTMAN = 2, ARCHER = 3, MONK = 4 };
enum : size_t { TOWN, CASTLE, CHURCH, YARD, VILLAGE, RUINS, BRIDGE };
constexpr double NOW = 10000.0;

content::Content town_content() {
    const std::string units = t::unit_row(HERO, 0, 100, "AttackBlow=5\n") +
                              t::unit_row(FOOTMAN, 40, 40, "AttackBlow=3\n") +
                              t::unit_row(ARCHER, 60, 30, "AttackShot=4\n") + t::unit_row(MONK, 90, 20);
    const std::string items = t::item_row(10, "BlowWeapon", 100) + t::item_row(11, "Ring", 50);
    auto base = rules::test::content_of(units, items);
    qm::data::SpellDef fire;
    fire.id = 4;
    fire.cost_gold = 100;
    qm::data::SpellDef frost;
    frost.id = 5;
    frost.cost_gold = 30;
    auto c = content::Content(base.units, base.items, {fire, frost}, base.options, formation::Formation{true, 6});
    c.options.healing_const = 100;
    c.options.resurect_const = 100;
    return c;
}

world::Location place(LocationKind kind, bool player) {
    world::Location l;
    l.kind = kind;
    if (player) l.owner = world::PlayerOwner{};
    l.attitude = 1;
    return l;
}

units::Unit member(const content::Content& c, uint32_t def, Slot s) { return units::Unit::create(c, def, s); }

std::vector<Slot> all_cells(const formation::Formation& f) {
    std::vector<Slot> out;
    for (Row r : {Row::Front, Row::Back, Row::Reserve})
        for (uint8_t col = 0; col < 6; ++col)
            if (f.contains(r, col)) out.push_back({r, col});
    return out;
}

// A hero, a footman and an archer, standing in a town with a barracks, a
// market and a sanctuary; a castle of the player's with two guards.
struct Town {
    morvek_test::Capture capture;
    std::shared_ptr<content::Content> content = std::make_shared<content::Content>(town_content());
    playthrough::Game g;

    Town() {
        g.content = content;
        g.clock.minutes = NOW;
        g.gold = 200;
        g.mana = 10;
        g.squad = {member(*content, HERO, {Row::Front, 2}), member(*content, FOOTMAN, {Row::Front, 3}),
                   member(*content, ARCHER, {Row::Back, 2})};
        auto town = place(LocationKind::Town, false);
        town.recruits.push_back(world::Recruit{FOOTMAN, 3, 3, 0, 0});
        town.shop = world::Shop{};
        town.spells = {4, 5, 9};
        auto castle = place(LocationKind::Castle, true);
        castle.recruits.push_back(world::Recruit{FOOTMAN, 3, 3, 0, 0});
        castle.treasure = {10, 11};
        castle.garrison_defence = 7;
        castle.stationed = {world::Stationed{member(*content, FOOTMAN, {Row::Front, 2})},
                            world::Stationed{member(*content, MONK, {Row::Back, 2})}};
        auto church = place(LocationKind::Church, false);
        church.recruits.push_back(world::Recruit{MONK, 1, 1, 0, 0});
        auto village = place(LocationKind::Village, false);
        village.shop = world::Shop{};
        auto ruins = place(LocationKind::Ruins, false);
        ruins.garrison.push_back(world::Troop{});
        g.world.locations = {town,
                             castle,
                             church,
                             place(LocationKind::Shipyard, false),
                             village,
                             ruins,
                             place(LocationKind::StoneBridge, false)};
        g.location = TOWN;
        content->experimental.building_store = true;
        capture.clear();
    }
    world::Location& at(size_t l) { return g.world.locations[l]; }
    // The hero and archers on every other cell.
    void fill_squad() {
        g.squad.resize(1);
        for (const auto& cell : all_cells(content->formation))
            if (!(cell == g.squad[0].slot)) g.squad.push_back(member(*content, ARCHER, cell));
    }
    std::vector<units::Unit>& guards() {
        static std::vector<units::Unit> out;
        out.clear();
        for (const auto& s : at(CASTLE).stationed) out.push_back(s.unit);
        return out;
    }
};

std::string show(const std::vector<Tab>& tabs) {
    std::string out;
    for (Tab t : tabs) out += (out.empty() ? "" : " ") + std::string(town::name(t));
    return out.empty() ? "-" : out;
}

std::string show(const std::optional<ServiceError>& e) { return e ? e->debug() + " \"" + e->message() + "\"" : "ok"; }
template <class T>
std::string show(const base::Result<T, ServiceError>& r) {
    if (!r.ok()) return show(std::optional(r.error()));
    if constexpr (std::is_same_v<T, uint32_t>) return "ok " + std::to_string(*r);
    return "ok";
}

std::string summary(const playthrough::Game& g) {
    std::ostringstream o;
    o << "gold " << g.gold << " mana " << g.mana << " squad";
    for (const auto& u : g.squad) o << " " << u.def << "@" << int(u.slot.row) << int(u.slot.col) << ":" << u.hp;
    if (g.location && *g.location < g.world.locations.size()) {
        o << " here";
        for (const auto& s : g.world.locations[*g.location].stationed)
            o << " " << s.unit.def << "@" << int(s.unit.slot.row) << int(s.unit.slot.col) << (s.unit.unpaid ? "u" : "");
    }
    o << " book " << g.spells.size() << " pack " << g.pack.size();
    return o.str();
}

struct Case {
    std::string name;
    std::function<void(Town&)> arrange;
    std::function<std::string(playthrough::Game&)> act;
};

// Every action refuses or succeeds as the table says; a refusal leaves the
// saved game as it was, and each call is recorded exactly once.
std::vector<Case> cases() {
    using G = playthrough::Game;
    auto in = [](size_t l) { return [l](Town& t) { t.g.location = l; }; };
    return {
        {"learn offered spell", in(TOWN), [](G& g) { return show(g.learn_spell(4)); }},
        {"learn spell not offered", in(TOWN), [](G& g) { return show(g.learn_spell(6)); }},
        {"learn spell the content lacks", in(TOWN), [](G& g) { return show(g.learn_spell(9)); }},
        {"learn without sanctuary", in(CASTLE), [](G& g) { return show(g.learn_spell(4)); }},
        {"learn known spell", [](Town& t) { t.g.spells = {4}; }, [](G& g) { return show(g.learn_spell(4)); }},
        {"learn with 15 spells", [](Town& t) { t.g.spells.assign(15, 1); },
         [](G& g) { return show(g.learn_spell(5)); }},
        {"learn with 16 spells", [](Town& t) { t.g.spells.assign(16, 1); },
         [](G& g) { return show(g.learn_spell(5)); }},
        {"learn with 16 spells, unlimited",
         [](Town& t) {
             t.g.spells.assign(16, 1);
             t.content->experimental.unlimited_spells = true;
         },
         [](G& g) { return show(g.learn_spell(5)); }},
        {"learn for all the gold", [](Town& t) { t.g.gold = 100; }, [](G& g) { return show(g.learn_spell(4)); }},
        {"learn one gold short", [](Town& t) { t.g.gold = 99; }, [](G& g) { return show(g.learn_spell(4)); }},
        {"store take", in(CASTLE), [](G& g) { return show(g.take_from_store(1)); }},
        {"store index past the end", in(CASTLE), [](G& g) { return show(g.take_from_store(2)); }},
        {"store without the rule",
         [](Town& t) {
             t.g.location = CASTLE;
             t.content->experimental.building_store = false;
         },
         [](G& g) { return show(g.take_from_store(0)); }},
        {"store in a town", in(TOWN), [](G& g) { return show(g.take_from_store(0)); }},
        {"leave footman", in(CASTLE), [](G& g) { return show(g.leave_in_garrison(1, std::nullopt)); }},
        {"leave archer on a held cell", in(CASTLE),
         [](G& g) {
             return show(g.leave_in_garrison(2, Slot{Row::Back, 2}));
         }},
        {"leave footman on a free cell", in(CASTLE),
         [](G& g) {
             return show(g.leave_in_garrison(1, Slot{Row::Reserve, 3}));
         }},
        {"leave the hero", in(CASTLE), [](G& g) { return show(g.leave_in_garrison(0, std::nullopt)); }},
        {"leave nobody", in(CASTLE), [](G& g) { return show(g.leave_in_garrison(7, std::nullopt)); }},
        {"leave a named unit",
         [](Town& t) {
             t.g.location = CASTLE;
             t.g.squad[1].named = 1;
         },
         [](G& g) { return show(g.leave_in_garrison(1, std::nullopt)); }},
        {"leave a fallen unit, no corpses",
         [](Town& t) {
             t.g.location = CASTLE;
             t.g.squad[1].hp = 0;
             t.content->experimental.no_corpse_garrison = true;
         },
         [](G& g) { return show(g.leave_in_garrison(1, std::nullopt)); }},
        {"leave a fallen unit",
         [](Town& t) {
             t.g.location = CASTLE;
             t.g.squad[1].hp = 0;
         },
         [](G& g) { return show(g.leave_in_garrison(1, std::nullopt)); }},
        {"leave in a full garrison",
         [](Town& t) {
             t.g.location = CASTLE;
             auto& s = t.at(CASTLE).stationed;
             s.clear();
             for (const auto& cell : all_cells(t.content->formation)) s.push_back({member(*t.content, MONK, cell)});
         },
         [](G& g) { return show(g.leave_in_garrison(1, std::nullopt)); }},
        {"leave in a town", in(TOWN), [](G& g) { return show(g.leave_in_garrison(1, std::nullopt)); }},
        {"swap footman for monk", in(CASTLE), [](G& g) { return show(g.swap_with_garrison(1, 1, true)); }},
        {"swap the hero", in(CASTLE), [](G& g) { return show(g.swap_with_garrison(0, 1, true)); }},
        {"swap with nobody", in(CASTLE), [](G& g) { return show(g.swap_with_garrison(1, 2, true)); }},
        {"take back a paid guard", in(CASTLE), [](G& g) { return show(g.take_from_garrison(1, std::nullopt, false)); }},
        {"take back unpaid without paying",
         [](Town& t) {
             t.g.location = CASTLE;
             t.at(CASTLE).stationed[0].unit.unpaid = true;
         },
         [](G& g) { return show(g.take_from_garrison(0, std::nullopt, false)); }},
        {"take back unpaid, paying",
         [](Town& t) {
             t.g.location = CASTLE;
             t.at(CASTLE).stationed[0].unit.unpaid = true;
         },
         [](G& g) { return show(g.take_from_garrison(0, std::nullopt, true)); }},
        {"take back unpaid, wage equals gold",
         [](Town& t) {
             t.g.location = CASTLE;
             t.at(CASTLE).stationed[0].unit.unpaid = true;
             t.g.gold = static_cast<int32_t>(t.content->wage(FOOTMAN));
         },
         [](G& g) { return show(g.take_from_garrison(0, std::nullopt, true)); }},
        {"take back unpaid into a full squad, no pay flag",
         [](Town& t) {
             t.g.location = CASTLE;
             t.at(CASTLE).stationed[0].unit.unpaid = true;
             t.fill_squad();
         },
         [](G& g) { return show(g.take_from_garrison(0, std::nullopt, false)); }},
        {"take back into a full squad",
         [](Town& t) {
             t.g.location = CASTLE;
             t.fill_squad();
         },
         [](G& g) { return show(g.take_from_garrison(0, std::nullopt, false)); }},
        {"take back from nobody", in(CASTLE), [](G& g) { return show(g.take_from_garrison(5, std::nullopt, true)); }},
        {"take back in a town", in(TOWN), [](G& g) { return show(g.take_from_garrison(0, std::nullopt, true)); }},
        {"heal wounded footman", [](Town& t) { t.g.squad[1].hp = 10; }, [](G& g) { return show(g.heal(1)); }},
        {"heal unhurt footman", in(TOWN), [](G& g) { return show(g.heal(1)); }},
        {"heal dead footman", [](Town& t) { t.g.squad[1].hp = 0; }, [](G& g) { return show(g.heal(1)); }},
        {"heal nobody", in(TOWN), [](G& g) { return show(g.heal(3)); }},
        {"heal without gold",
         [](Town& t) {
             t.g.squad[1].hp = 10;
             t.g.gold = 0;
         },
         [](G& g) { return show(g.heal(1)); }},
        {"heal without a barracks",
         [](Town& t) {
             t.g.location = VILLAGE;
             t.g.squad[1].hp = 10;
         },
         [](G& g) { return show(g.heal(1)); }},
        {"resurrect dead footman", [](Town& t) { t.g.squad[1].hp = 0; }, [](G& g) { return show(g.resurrect(1)); }},
        {"resurrect in a church",
         [](Town& t) {
             t.g.location = CHURCH;
             t.g.squad[1].hp = 0;
         },
         [](G& g) { return show(g.resurrect(1)); }},
        {"resurrect in a castle",
         [](Town& t) {
             t.g.location = CASTLE;
             t.g.squad[1].hp = 0;
         },
         [](G& g) { return show(g.resurrect(1)); }},
        {"resurrect the living", in(TOWN), [](G& g) { return show(g.resurrect(1)); }},
        {"resurrect without gold",
         [](Town& t) {
             t.g.squad[1].hp = 0;
             t.g.gold = 32;
         },
         [](G& g) { return show(g.resurrect(1)); }},
        {"dismiss footman", in(BRIDGE), [](G& g) { return show(g.dismiss(1)); }},
        {"dismiss the hero", [](Town& t) { t.g.location.reset(); }, [](G& g) { return show(g.dismiss(0)); }},
        {"dismiss nobody", in(TOWN), [](G& g) { return show(g.dismiss(3)); }},
    };
}

}  // namespace

TEST(TownServices, ActionsTable) {
    std::string table;
    for (const Case& c : cases()) {
        Town t;
        c.arrange(t);
        const playthrough::Game before = t.g;
        t.capture.clear();
        const std::string result = c.act(t.g);
        EXPECT_EQ(t.capture.actions().size(), 1u) << c.name;
        if (result != "ok" && result.rfind("ok ", 0) != 0) {
            EXPECT_TRUE(morvek_test::same_saved(t.g, before)) << c.name << " changed the game while refusing";
            table += c.name + " | " + result + "\n";
        } else {
            table += c.name + " | " + result + " | " + summary(t.g) + "\n";
        }
        EXPECT_GE(t.g.gold, 0) << c.name;
        EXPECT_GE(t.g.mana, 0) << c.name;
    }
    morvek_test::expect_golden("rules/town/actions.txt", table);
}

TEST(TownServices, TabsByKindAndGuard) {
    Town t;
    auto tabs = [&](size_t l) { return show(town::tabs(t.at(l), *t.content)); };
    EXPECT_EQ(tabs(TOWN), "MainHall Barracks Market Sanctuary");
    EXPECT_EQ(tabs(CASTLE), "MainHall Barracks Garrison Store");
    EXPECT_EQ(tabs(VILLAGE), "MainHall Market Tribute");
    EXPECT_EQ(tabs(YARD), "Shipyard");
    EXPECT_EQ(tabs(BRIDGE), "-");
    EXPECT_EQ(tabs(RUINS), "-");
    t.at(RUINS).attitude = 5;
    EXPECT_EQ(tabs(RUINS), "-") << "guarded ruins show nothing whatever the attitude";
    t.at(RUINS).cleared = true;
    EXPECT_EQ(tabs(RUINS), "MainHall");

    // A castle still guarded opens only to a friendly attitude.
    t.at(CASTLE).garrison.push_back(world::Troop{});
    t.at(CASTLE).attitude = 0;
    EXPECT_EQ(tabs(CASTLE), "-");
    t.at(CASTLE).attitude = 1;
    EXPECT_EQ(tabs(CASTLE), "MainHall Barracks Garrison Store");
    // Store and Garrison belong to the player's own buildings.
    t.at(CASTLE).owner = world::NeutralOwner{};
    EXPECT_EQ(tabs(CASTLE), "MainHall Barracks");

    EXPECT_EQ(t.g.window_at(VILLAGE), Tab::Tribute);
    EXPECT_EQ(t.g.window_at(YARD), Tab::Shipyard);
    EXPECT_EQ(t.g.window_at(TOWN), Tab::Main);
    EXPECT_EQ(t.g.window_at(BRIDGE), std::nullopt);
}

TEST(TownServices, ShipyardAboardOffersNothing) {
    Town t;
    t.g.location = YARD;
    EXPECT_EQ(show(t.g.tabs_here()), "Shipyard");
    t.g.ship = ships::Ship{};
    t.g.ship->aboard = true;
    EXPECT_EQ(show(t.g.tabs_here()), "-");
    EXPECT_EQ(t.g.window_at(YARD), std::nullopt);
    t.g.location.reset();
    EXPECT_TRUE(t.g.tabs_here().empty());
}

TEST(TownServices, Queries) {
    Town t;
    EXPECT_TRUE(t.g.heals_here());
    EXPECT_TRUE(t.g.resurrects_here());
    std::vector<int32_t> ids;
    for (const auto* s : t.g.spells_here()) ids.push_back(s->id);
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 5})) << "an id the content lacks is skipped";
    EXPECT_TRUE(t.g.store_here().empty());
    EXPECT_TRUE(t.g.garrison_here().empty());
    t.g.location = CASTLE;
    EXPECT_FALSE(t.g.resurrects_here()) << "a castle heals but does not raise the dead";
    EXPECT_EQ(t.g.store_here(), (std::vector<uint32_t>{10, 11}));
    EXPECT_EQ(t.g.garrison_here().size(), 2u);
    EXPECT_EQ(t.g.garrison_defence_here(), 7);
    EXPECT_TRUE(t.g.spells_here().empty());
    t.g.spells = {5};
    EXPECT_TRUE(t.g.knows_spell(5));
    EXPECT_FALSE(t.g.knows_spell(4));
}

TEST(TownServices, GarrisonPayWindow) {
    Town t;
    t.g.location = CASTLE;
    const uint64_t now = static_cast<uint64_t>(NOW);
    auto& s = t.at(CASTLE).stationed;
    s[0].unit.last_paid = now - 1440;  // paid a day ago exactly: still paid
    s[0].unit.unpaid = true;
    s[1].unit.last_paid = now - 1441;
    s[1].unit.seen = now - 1439;
    s.push_back(s[1]);
    s[2].unit.seen = now - 1440;  // not seen for a day: left as it was
    t.g.open_garrison();
    EXPECT_FALSE(s[0].unit.unpaid);
    EXPECT_TRUE(s[1].unit.unpaid);
    EXPECT_FALSE(s[2].unit.unpaid);
    for (const auto& u : t.g.squad) EXPECT_EQ(u.seen, now);

    // Elsewhere nothing happens, but the press is still recorded once.
    t.capture.clear();
    t.g.location = TOWN;
    t.g.squad[0].seen = 0;
    t.g.open_garrison();
    EXPECT_EQ(t.g.squad[0].seen, 0u);
    EXPECT_EQ(t.capture.actions().size(), 1u);
}

TEST(TownServices, MoveGuardSwapsCells) {
    Town t;
    t.g.location = CASTLE;
    EXPECT_TRUE(t.g.move_guard(0, Slot{Row::Back, 2}));
    EXPECT_EQ(t.guards()[0].slot, (Slot{Row::Back, 2}));
    EXPECT_EQ(t.guards()[1].slot, (Slot{Row::Front, 2}));
    EXPECT_TRUE(t.g.move_guard(0, Slot{Row::Reserve, 2}));
    EXPECT_EQ(t.guards()[0].slot, (Slot{Row::Reserve, 2}));
    EXPECT_FALSE(t.g.move_guard(0, Slot{Row::Reserve, 0})) << "not a cell of the pyramid";
    EXPECT_FALSE(t.g.move_guard(2, Slot{Row::Front, 0}));
    t.g.location = TOWN;
    EXPECT_FALSE(t.g.move_guard(0, Slot{Row::Front, 0}));
}

TEST(TownServices, StoreFillsTheFirstEmptyPackCell) {
    Town t;
    t.g.location = CASTLE;
    t.g.pack = items::Inventory({7u, std::nullopt, 8u});
    ASSERT_TRUE(t.g.take_from_store(0).ok());
    EXPECT_EQ(t.g.pack.size(), 3u);
    EXPECT_EQ(t.g.pack.cell(1), 10u);
    EXPECT_EQ(t.at(CASTLE).treasure, (std::vector<uint32_t>{11}));
}

TEST(TownServices, ChronicleEntries) {
    Town t;
    ASSERT_FALSE(t.g.learn_spell(5));
    ASSERT_FALSE(t.g.dismiss(2));
    t.g.squad[1].hp = 0;
    ASSERT_FALSE(t.g.dismiss(1)) << "a fallen member leaves no entry";
    std::vector<std::string> kinds;
    for (const auto& ch : t.g.chronicle.chapters)
        for (const auto& e : ch.entries)
            kinds.push_back(std::to_string(e.kind.index()) + "@" + std::to_string(e.at_minutes));
    const std::string at = "@" + std::to_string(static_cast<uint64_t>(NOW));
    EXPECT_EQ(kinds, (std::vector<std::string>{"8" + at, "5" + at}));
}

TEST(TownServices, HealNeverDrivesManaBelowZero) {
    Town t;
    // A mana-paid unit: an elemental's wages and prices are in mana.
    auto c = *t.content;
    c.units[3].nature = qm::data::Nature::Elemental;
    c.reindex();
    *t.content = c;
    t.g.squad.push_back(member(*t.content, MONK, {Row::Back, 3}));
    t.g.squad.back().hp = 1;
    const auto price = t.g.heal_price(3);
    ASSERT_TRUE(price && price->second);
    t.g.mana = price->first;
    ASSERT_TRUE(t.g.heal(3).ok());
    EXPECT_EQ(t.g.mana, 0);
    EXPECT_TRUE(t.g.scan_on_close);
}
