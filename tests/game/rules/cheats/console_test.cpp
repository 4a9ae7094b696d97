#include <gtest/gtest.h>

#include "game/rules/cheats/console.hpp"
#include "game/rules/economy/fixture.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/custom/fixture.hpp"
#include "game/rules/custom/setup.hpp"
#include "game/rules/events/fake_world.hpp"
#include "support/game/rules/same_saved.hpp"

using namespace rules;
namespace t = economy::test;
using cheats::ParseError;

namespace {

std::string parse_error(std::string_view line) {
    auto r = cheats::parse(line);
    return r.ok() ? std::string("parsed ") + std::string(r->name()) : r.error().message();
}

struct Console : ::testing::Test {
    std::shared_ptr<content::Content> content;
    playthrough::Game g;

    void SetUp() override {
        auto base = t::money_content();
        qm::data::SpellDef fire;
        fire.id = 4;
        fire.name = "Fire rain";
        qm::data::SpellDef firm;
        firm.id = 5;
        firm.name = "Fire";
        base.items[0].name = "Long sword";
        base.items[1].name = "Sword of 12";
        base.items[2].name = "Sword";
        content = std::make_shared<content::Content>(base.units, base.items, std::vector{fire, firm}, base.options,
                                                     formation::Formation{true, 6});
        g.content = content;
        g.squad.push_back(t::member(*content, t::HERO, content::WageKind::Leader));
        g.fog = fog::Fog::of_size(4, 4, true);
    }
    base::Result<cheats::Done, std::string> type(std::string_view line, battle::Battle* b = nullptr) {
        auto c = cheats::parse(line);
        EXPECT_TRUE(c.ok()) << line;
        return cheats::run(*c, &g, b);
    }
    std::string said(std::string_view line, battle::Battle* b = nullptr) {
        auto r = type(line, b);
        return r.ok() ? r->lines.front() : "refused: " + r.error();
    }
};

}  // namespace

TEST(CheatParse, ErrorsAndRanges) {
    struct Case {
        std::string_view line;
        std::string want;
    } cases[] = {
        {"   ", "Type a command; help lists them."},
        {"Fly high", "Unknown command \"Fly\"; help lists them."},
        {"GOLD 5", "parsed gold"},
        {"gold +5", "parsed gold"},
        {"gold", "Usage: gold N"},
        {"gold 1e3", "Usage: gold N"},
        {"gold 1.5", "Usage: gold N"},
        {"gold -", "Usage: gold N"},
        {"gold -1000001", "Usage: gold N"},
        {"gold -1000000", "parsed gold"},
        {"gold 99999999999999999999", "Usage: gold N"},
        {"xp 0", "Usage: xp N"},
        {"level 100", "Usage: level N"},
        {"time 721", "Usage: time H"},
        {"event 65536", "Usage: event N"},
        {"speed 21", "Usage: speed N"},
        {"heal now", "Usage: heal"},
        {"? me", "Usage: help"},
        {"?", "parsed help"},
        {"item", "Usage: item <id | name>"},
        {"unit", "Usage: unit <id | name> [level]"},
        {"unit knight 0", "Usage: unit <id | name> [level]"},
        {"unit knight 100", "Usage: unit <id | name> [level]"},
        {"\u3000noclip\u00a0", "parsed noclip"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_error(c.line), c.want) << c.line;
}

TEST(CheatParse, Arguments) {
    auto gold = cheats::parse("gold -20");
    EXPECT_EQ(std::get<cheats::Gold>(gold->v).amount, -20);
    auto unit = cheats::parse("unit  Old   knight  3");
    EXPECT_EQ(std::get<cheats::UnitCheat>(unit->v).name, "Old knight");
    EXPECT_EQ(std::get<cheats::UnitCheat>(unit->v).level, 3);
    unit = cheats::parse("unit Old  knight");
    EXPECT_EQ(std::get<cheats::UnitCheat>(unit->v).name, "Old  knight");
    EXPECT_FALSE(std::get<cheats::UnitCheat>(unit->v).level);
    unit = cheats::parse("unit 3 4");
    EXPECT_EQ(std::get<cheats::UnitCheat>(unit->v).name, "3");
    EXPECT_EQ(std::get<cheats::UnitCheat>(unit->v).level, 4);
    auto item = cheats::parse("item  Long Sword ");
    EXPECT_EQ(std::get<cheats::Item>(item->v).query, "Long Sword");
}

TEST_F(Console, LookupsByIdAndName) {
    content->items[2].name = "Amulet 12";
    content->items.push_back(content->items[0]);
    content->items.back().global_index = 13;
    content->items.back().name = "Sword";
    content->reindex();
    struct Case {
        std::string_view query;
        std::string want;  // name and match count, or the refusal
    } cases[] = {
        {"12", "Amulet 12 1"},     // an id, though a name holds 12
        {"+11", "Sword of 12 1"},  // still an id
        {"sword", "Sword 3"},      // the exact name, of three matches
        {"sw", "Sword of 12 3"},   // the first starting with it
        {"ong", "Long sword 1"},   // the first match
        {"99", "Nothing has id 99."}, {"-12", "Nothing is called \"-12\"."}, {" axe ", "Nothing is called \"axe\"."},
    };
    for (const auto& c : cases) {
        auto f = cheats::find_item(*content, c.query);
        EXPECT_EQ(f.ok() ? f->name + " " + std::to_string(f->hits) : f.error(), c.want) << c.query;
    }
    EXPECT_EQ(cheats::among("Sword", 1), "Sword");
    EXPECT_EQ(cheats::among("Sword", 3), "Sword (of 3 that match; type more of the name or the id)");
}

TEST_F(Console, CommandsAndMarking) {
    EXPECT_EQ(said("gold 50"), "Gold: 50.");
    EXPECT_TRUE(g.cheats.used);
    EXPECT_NE(g.run_mark(), playthrough::Game{}.run_mark());
    g.gold = INT32_MAX - 1;
    EXPECT_EQ(said("gold 10"), "Gold: 2147483647.");
    EXPECT_EQ(said("mana -30"), "Mana: -30.");
    EXPECT_EQ(said("reveal"), "The whole map is explored.");
    EXPECT_TRUE(g.fog.explored(3, 3));
    g.squad.push_back(t::member(*content, t::FOOTMAN));
    g.squad[1].hp = 0;
    g.squad[1].died_at = 5;
    EXPECT_EQ(said("heal"), "The army is healed; 1 raised from the dead.");
    EXPECT_EQ(g.squad[1].hp, 40);
    EXPECT_FALSE(g.squad[1].died_at);
    EXPECT_EQ(said("level 3"), "The hero is at level 3.");
    EXPECT_EQ(g.squad[0].level, 3);
    EXPECT_EQ(said("item 10"), "Long sword is in the pack.");
    EXPECT_EQ(g.pack.cells().back(), 10u);
    EXPECT_EQ(said("spell fire"), "Fire (of 2 that match; type more of the name or the id) is written into the book.");
    EXPECT_EQ(said("spell fire"), "refused: Fire is in the book already.");
    EXPECT_EQ(said("unit u3 4"), "u3 (level 4) joins the army.");
    EXPECT_EQ(g.squad.back().level, 4);
    EXPECT_EQ(said("speed 5"), "The hero walks 5 times faster.");
    g.path = {{1, 1}, {1, 2}};
    EXPECT_EQ(said("noclip"), "Noclip on: the hero walks through anything.");
    EXPECT_EQ(g.path.size(), 1u);
    EXPECT_EQ(said("peace"), "Peace on: enemy armies leave the hero alone.");
    EXPECT_EQ(said("routes"), "Routes on: the minimap (M) shows where the enemy armies are heading.");
    EXPECT_EQ(said("routes"), "Routes off.");
    EXPECT_EQ(said("god"), "God mode on: your army takes no damage.");
    EXPECT_TRUE(g.cheats.god);
    EXPECT_EQ(said("help").substr(0, 16), "help \u2014 this li");
    EXPECT_EQ(type("help")->lines.size(), 19u);
}

TEST_F(Console, RefusalsChangeAndMarkNothing) {
    g.fog = fog::Fog::of_size(4, 4, false);
    battle::Battle b;
    struct Case {
        std::string_view line;
        bool in_battle;
        std::string want;
    } cases[] = {
        {"win", false, "refused: Only in battle."},
        {"heal", true, "refused: Not during a battle: the army is fighting."},
        {"time 2", true, "refused: Not during a battle: the army is fighting."},
        {"event 1", false, "refused: This game has no events."},
        {"spell 999", false, "refused: Nothing has id 999."},
        {"item axe", false, "refused: Nothing is called \"axe\"."},
    };
    for (const auto& c : cases) {
        playthrough::Game before = g;
        EXPECT_EQ(said(c.line, c.in_battle ? &b : nullptr), c.want) << c.line;
        EXPECT_TRUE(morvek_test::same_saved(g, before)) << c.line;
        EXPECT_FALSE(g.cheats.used);
    }
    // Gold works during a battle; a map without fog still counts as revealed.
    EXPECT_EQ(said("gold 1", &b), "Gold: 1.");
    EXPECT_EQ(said("reveal"), "This map has no fog: everything is in sight.");
    // Without a game or a battle god has nothing to switch: a refusal.
    auto god = cheats::run(*cheats::parse("god"), nullptr, nullptr);
    EXPECT_EQ(god.error(), "Only in a game or in battle.");
    auto gold = cheats::run(*cheats::parse("gold 1"), nullptr, &b);
    EXPECT_EQ(gold.error(), "Only in a game (not in a custom battle).");
}

TEST(CheatCycle, WrapsBothWays) {
    EXPECT_EQ(cheats::cycle(false, 0, 0, true), std::nullopt);
    EXPECT_EQ(cheats::cycle(false, 0, 3, true), 0u);
    EXPECT_EQ(cheats::cycle(false, 0, 3, false), 2u);
    EXPECT_EQ(cheats::cycle(true, 2, 3, true), 0u);
    EXPECT_EQ(cheats::cycle(true, 0, 3, false), 2u);
}

TEST_F(Console, Suggestions) {
    const auto names = cheats::Names::of(*content);
    auto sp = cheats::suggestions("  sp", names);
    ASSERT_EQ(sp.size(), 2u);
    EXPECT_EQ(sp[0], (cheats::Suggestion{"spell ", "spell <id | name>", "writes the spell into the book", false}));
    EXPECT_EQ(sp[1].line, "speed ");
    EXPECT_TRUE(cheats::suggestions("g", names)[1].complete);  // god, after gold
    EXPECT_TRUE(cheats::suggestions("", names).empty());
    EXPECT_TRUE(cheats::suggestions("gold 5", names).empty());
    // Names starting with the query come first, then other matches.
    auto fire = cheats::suggestions("SPELL fi", names);
    ASSERT_EQ(fire.size(), 2u);
    EXPECT_EQ(fire[0].line, "spell Fire rain");
    auto swords = cheats::suggestions("item word", names);
    ASSERT_EQ(swords.size(), 3u);
    EXPECT_EQ(swords[0].shown, "Long sword");
    // A unit line keeps its level at the end.
    auto units = cheats::suggestions("unit u3 4", names);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].line, "unit u3 4");
}

namespace {

// A begun battle of fighters that can strike one another.
battle::Battle begun(const content::Content&) {
    static const content::Content c = [] {
        auto out = custom::test::battle_content();
        out.options.battle_end_turn = 30;  // the default ends a battle at its first turn
        return out;
    }();
    auto b = custom::Setup::create(c).battle(c, false);
    b->begin();
    return *b;
}

}  // namespace

TEST_F(Console, WinAndLoseEndTheBattle) {
    battle::Battle b = begun(*content);
    EXPECT_EQ(said("win", &b), "The enemy falls: the battle is won.");
    EXPECT_EQ(b.outcome(), battle::Outcome::Victory);
    EXPECT_TRUE(g.cheats.used);

    // Once over, nothing more happens and nothing is marked.
    g.cheats.used = false;
    const battle::Battle over = b;
    EXPECT_EQ(said("lose", &b), "refused: The battle is over.");
    EXPECT_EQ(b, over);
    EXPECT_FALSE(g.cheats.used);

    battle::Battle c = begun(*content);
    EXPECT_EQ(said("lose", &c), "Your army falls: the battle is lost.");
    EXPECT_EQ(c.outcome(), battle::Outcome::Defeat);

    // In a custom battle there is no game to mark.
    battle::Battle d = begun(*content);
    auto r = cheats::run(*cheats::parse("win"), nullptr, &d);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(d.outcome(), battle::Outcome::Victory);
}

TEST_F(Console, GodInBattle) {
    battle::Battle b = begun(*content);
    EXPECT_EQ(said("god", &b), "God mode on: your army takes no damage.");
    EXPECT_TRUE(g.cheats.god);
    EXPECT_TRUE(b.god) << "the battle on screen takes the game's value";
    EXPECT_TRUE(g.cheats.used);

    // A custom battle flips only its own flag and marks nothing.
    battle::Battle custom_round = begun(*content);
    auto on = cheats::run(*cheats::parse("god"), nullptr, &custom_round);
    EXPECT_EQ(on->lines.front(), "God mode on: your army takes no damage.");
    EXPECT_TRUE(custom_round.god);
    auto off = cheats::run(*cheats::parse("god"), nullptr, &custom_round);
    EXPECT_EQ(off->lines.front(), "God mode off.");
    EXPECT_FALSE(custom_round.god);
}

TEST_F(Console, EventStatesAndFiring) {
    g.script = events::test::engine_of({events::test::global(), events::test::global()});
    struct Case {
        std::string_view line;
        std::function<void(events::EventEngine&)> state;
        std::string want;
    } cases[] = {
        {"event 3", [](events::EventEngine&) {}, "refused: Nothing has event 3."},
        {"event 1", [](events::EventEngine& e) { e.ended = events::EventOutcome{}; }, "refused: The scenario is over."},
        {"event 1", [](events::EventEngine& e) { e.window = 2; },
         "refused: An event's window is open: close it first."},
        {"event 1", [](events::EventEngine& e) { e.pending = 2; }, "refused: A question is waiting for an answer."},
    };
    for (const auto& c : cases) {
        playthrough::Game before = g;
        c.state(*g.script);
        const playthrough::Game arranged = g;
        EXPECT_EQ(said(c.line), c.want) << c.line;
        EXPECT_TRUE(morvek_test::same_saved(g, arranged)) << c.line;
        EXPECT_FALSE(g.cheats.used);
        g = before;
    }
    battle::Battle b = begun(*content);
    EXPECT_EQ(said("event 1", &b), "refused: Not during a battle: the army is fighting.");
    EXPECT_EQ(said("event 2"), "Event 2 fired.");
    EXPECT_TRUE(g.cheats.used);
}

TEST_F(Console, TimeWaitsTheHours) {
    const double before = g.clock.minutes;
    const std::string line = said("time 2");
    EXPECT_EQ(line.rfind("Time passes: ", 0), 0u) << line;
    EXPECT_EQ(g.clock.minutes, before + 120.0);
    EXPECT_TRUE(g.cheats.used);
}
