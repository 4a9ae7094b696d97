#include <gtest/gtest.h>

#include <functional>

#include "authoring/difftest/runner.hpp"
#include "authoring/difftest/fixture.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/town/service.hpp"

namespace {

using namespace difftest;
using difftest_fixture::names;
using difftest_fixture::OAKFORD;
using difftest_fixture::CHURCH;
using rules::playthrough::Game;

// A demo game (the hero at Oakford with 100 gold) after the case's set-up,
// with the notes and the log of the set-up dropped.
struct Town {
    Runner r;
    Town() {
        EXPECT_EQ(r.apply(act::NewGame{"demo", 1, std::nullopt, std::nullopt}), std::nullopt);
        drop();
    }
    Game& g() { return r.game(); }
    void drop() {
        r.take_notes();
        r.take_av();
    }
    // Puts the hero at the location and opens its window by a click on it.
    void enter(size_t location) {
        g().location = location;
        const auto& tile = g().world.locations[location].tile;
        r.apply(act::ClickMap{tile[0], tile[1]});
        EXPECT_EQ(r.screen(), Screen::Building);
        drop();
    }
    // A second squad member, hired at Oakford.
    void hire_one() {
        g().gold = 1000;
        enter(OAKFORD);
        r.apply(act::Hire{0});
        EXPECT_EQ(g().squad.size(), 2u);
        r.apply(act::Ok{});
        drop();
    }
};

struct Case {
    const char* name;
    std::function<void(Town&)> setup;
    Action action;
    std::vector<std::string> notes;
    std::vector<std::string> log;      // empty: not compared
    std::function<bool(Town&)> holds;  // null: nothing more to check
};

TEST(DiffTownActions, EachActionAppliesOrNotesItsRefusal) {
    const Case cases[] = {
        {"hire",
         [](Town& t) { t.enter(OAKFORD); },
         act::Hire{0},
         {},
         {"InterfaceCastSpell", "Item-Gold", "Item-Gold", "army_slot_slide", "Card-Move"},
         [](Town& t) { return t.g().squad.size() == 2 && t.g().gold < 100 && t.r.tab() == 1; }},
        {"hire without gold",
         [](Town& t) {
             t.g().gold = 0;
             t.enter(OAKFORD);
         },
         act::Hire{0},
         {"hire 0: NotEnoughGold"},
         {"InterfaceCastSpell"},
         nullptr},
        {"hire the second row, Oakford's archer",
         [](Town& t) { t.enter(OAKFORD); },
         act::Hire{1},
         {},
         {"InterfaceCastSpell", "Item-Gold", "Item-Gold", "army_slot_slide", "Card-Move"},
         [](Town& t) {
             return t.g().squad.size() == 2 && t.g().squad.back().def == t.g().content->unit_by_key("archer");
         }},
        {"hire a slot not offered",
         [](Town& t) { t.enter(OAKFORD); },
         act::Hire{4},
         {"hire 4: no such barracks slot"},
         {},
         nullptr},
        {"hire on the map", nullptr, act::Hire{0}, {"hire: no building window open"}, {}, nullptr},
        {"heal",
         [](Town& t) {
             t.g().squad[0].hp = 10;
             t.g().gold = 1000;
             t.enter(OAKFORD);
         },
         act::Heal{0},
         {},
         {"InterfaceCastSpell", "Item-Gold", "unit_action", "Battle-Cure"},
         [](Town& t) { return t.g().squad[0].hp > 10 && t.g().gold < 1000; }},
        {"heal too dear",
         [](Town& t) {
             t.g().squad[0].hp = 10;
             t.enter(OAKFORD);
         },
         act::Heal{0},
         {"heal 0: CannotAfford"},
         {},
         [](Town& t) { return t.g().squad[0].hp == 10 && t.g().gold == 100; }},
        {"heal the unhurt", [](Town& t) { t.enter(OAKFORD); }, act::Heal{0}, {"heal 0: NotWounded"}, {}, nullptr},
        {"heal one not in the squad",
         [](Town& t) { t.enter(OAKFORD); },
         act::Heal{7},
         {"heal 7: NoSuchUnit"},
         {},
         nullptr},
        {"resurrect",
         [](Town& t) {
             t.hire_one();
             t.g().squad[1].hp = 0;
             t.g().world.locations[CHURCH].recruits = t.g().world.locations[OAKFORD].recruits;
             t.enter(CHURCH);
         },
         act::Resurrect{1},
         {},
         {},
         [](Town& t) { return t.g().squad[1].hp > 0; }},
        {"resurrect where nobody is raised",
         [](Town& t) {
             t.hire_one();
             t.g().squad[1].hp = 0;
             t.enter(OAKFORD);
         },
         act::Resurrect{1},
         {"resurrect 1: NotHere"},
         {},
         [](Town& t) { return t.g().squad[1].hp == 0; }},
        {"learn",
         [](Town& t) { t.enter(CHURCH); },
         act::Learn{0},
         {},
         {"InterfaceCastSpell", "Item-Gold"},
         [](Town& t) { return t.g().spells == std::vector<uint8_t>{1} && t.g().gold == 20; }},
        {"learn too dear",
         [](Town& t) { t.enter(CHURCH); },
         act::Learn{1},
         {"learn 1: CannotAfford"},
         {},
         [](Town& t) { return t.g().spells.empty(); }},
        {"learn a known spell",
         [](Town& t) {
             t.g().spells = {1};
             t.enter(CHURCH);
         },
         act::Learn{0},
         {"learn 0: AlreadyKnown"},
         {},
         nullptr},
        {"learn past the list", [](Town& t) { t.enter(CHURCH); }, act::Learn{3}, {"learn 3: no such row"}, {}, nullptr},
        {"learn where none are taught",
         [](Town& t) { t.enter(OAKFORD); },
         act::Learn{0},
         {"learn 0: no such row"},
         {},
         nullptr},
        {"take",
         [](Town& t) {
             qm::qmm::Event quest;
             quest.kind = 3;
             quest.once = 1;
             t.g().script = rules::events::EventEngine::from_parts({quest.for_play()},
                                                                   {{rules::events::AtBuilding{1}, {1}}}, 0, 0);
             t.enter(OAKFORD);
         },
         act::Take{0},
         {},
         {"InterfaceButtonDown"},
         [](Town& t) { return t.g().script->journal == std::vector<uint16_t>{1} && t.g().hall_here().empty(); }},
        {"take past the hall",
         [](Town& t) {
             t.g().script = rules::events::EventEngine::from_parts({}, {}, 0, 0);
             t.enter(OAKFORD);
         },
         act::Take{0},
         {"take 0: no such row"},
         {},
         nullptr},
        {"take without map events",
         [](Town& t) { t.enter(OAKFORD); },
         act::Take{0},
         {"take 0: no such row"},
         {},
         nullptr},
        {"take on the map", nullptr, act::Take{0}, {"take: no building window open"}, {}, nullptr},
        {"cast on the squad",
         [](Town& t) {
             t.g().spells = {1};
             t.g().mana = 100;
         },
         // The reading runs as the hero waits, so the settling sees it land.
         act::Cast{0, std::nullopt},
         {},
         {"InterfaceCastSpell", "look_at_army", "wait=cast", "world_spell", "Spell-Good"},
         [](Town& t) { return !t.g().reading.has_value() && t.g().mana < 100; }},
        {"cast without mana",
         [](Town& t) { t.g().spells = {1}; },
         act::Cast{0, std::nullopt},
         {"cast 0: NotEnoughMana"},
         {},
         nullptr},
        {"cast past the book",
         [](Town& t) { t.g().spells = {1}; },
         act::Cast{1, std::nullopt},
         {"cast 1: no such book entry"},
         {},
         nullptr},
        {"curse without an army",
         [](Town& t) {
             t.g().spells = {4};
             t.g().mana = 100;
         },
         act::Cast{0, std::nullopt},
         {"cast 0: the spell needs a target army on the map"},
         {},
         nullptr},
        {"curse an army no map holds",
         [](Town& t) {
             t.g().spells = {4};
             t.g().mana = 100;
         },
         act::Cast{0, 300},
         {"cast 0: the spell needs a target army on the map"},
         {},
         nullptr},
        {"cast from a building window closes it first",
         [](Town& t) {
             t.g().spells = {1};
             t.enter(OAKFORD);
         },
         act::Cast{0, std::nullopt},
         {"cast 0: NotEnoughMana"},
         {},
         [](Town& t) { return t.r.screen() == Screen::Map; }},
        {"buy past the goods", [](Town& t) { t.enter(OAKFORD); }, act::Buy{99}, {"buy 99: NoSuchItem"}, {}, nullptr},
        {"sell an empty pack", [](Town& t) { t.enter(OAKFORD); }, act::Sell{0}, {"sell 0: no such row"}, {}, nullptr},
        {"equip an empty pack", nullptr, act::Equip{0, 0}, {"equip 0 on 0: no such pack item"}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Town t;
        if (c.setup) c.setup(t);
        t.drop();
        ASSERT_EQ(t.r.apply(c.action), std::nullopt);
        EXPECT_EQ(t.r.take_notes(), c.notes);
        const AvLog log = t.r.take_av();
        if (!c.log.empty()) {
            EXPECT_EQ(names(log), c.log);
        }
        if (c.holds) {
            EXPECT_TRUE(c.holds(t));
        }
    }
}

TEST(DiffTownActions, TabsAreWalkedFromTheFirstAndTheMarketSidesSound) {
    Town t;
    t.enter(OAKFORD);
    const auto tabs = t.g().tabs_here();
    ASSERT_GE(tabs.size(), 2u);
    EXPECT_EQ(t.r.tab(), static_cast<uint8_t>(tabs[0]));
    // Buying twice sounds the market tab once and the goods side never (it shows first).
    t.r.apply(act::Buy{99});
    t.r.apply(act::Buy{99});
    t.r.take_notes();
    std::vector<std::string> once = names(t.r.take_av());
    EXPECT_EQ(std::count(once.begin(), once.end(), "InterfaceButtonDown"), 0);
    // Selling turns to the selling side; buying then turns back.
    t.r.apply(act::Sell{0});
    t.r.apply(act::Buy{99});
    t.r.take_notes();
    std::vector<std::string> sides = names(t.r.take_av());
    EXPECT_EQ(std::count(sides.begin(), sides.end(), "InterfaceButtonDown"), 2);
    // A tab the window lacks is not sought.
    const uint8_t before = t.r.tab();
    t.r.open_tab(5);
    EXPECT_EQ(t.r.tab(), before);
    EXPECT_TRUE(t.r.take_av().events.empty());
}

TEST(DiffTownActions, AClickOnTheHerosOwnPlaceOpensOnlyAWindowWithTabs) {
    Town t;
    auto& camp = t.g().world.locations[6];
    ASSERT_EQ(camp.kind, rules::world::LocationKind::Camp);
    camp.cleared = true;
    t.g().location = 6;
    t.r.apply(act::ClickMap{camp.tile[0], camp.tile[1]});
    EXPECT_EQ(t.r.screen(), Screen::Map);
    EXPECT_FALSE(t.g().foe.has_value());
    EXPECT_TRUE(t.r.take_notes().empty());
}

TEST(DiffTownActions, EquipSoundsTheItemsKindTwice) {
    Town t;
    const auto& items = t.g().content->items;
    const auto weapon = std::find_if(items.begin(), items.end(), [](const qm::data::ArtefactDef& d) {
        return d.type == qm::data::ArtefactType::BlowWeapon;
    });
    ASSERT_NE(weapon, items.end());
    t.g().pack.add(weapon->global_index);
    t.r.apply(act::Equip{0, 0});
    const auto notes = t.r.take_notes();
    ASSERT_TRUE(notes.empty()) << notes[0];
    EXPECT_EQ(names(t.r.take_av()), (std::vector<std::string>{"Item-BlowWeapon", "Item-BlowWeapon"}));
}

// Walking into a place without a window (a cleared camp) leaves the map on
// screen: the arrival opens a window only when the place has tabs.
TEST(DiffTownActions, AnArrivalOpensOnlyAWindowWithTabs) {
    Town t;
    auto& camp = t.g().world.locations[6];
    ASSERT_EQ(camp.kind, rules::world::LocationKind::Camp);
    camp.cleared = true;
    ASSERT_TRUE(rules::town::tabs(camp, *t.g().content).empty());
    t.r.apply(act::ClickMap{camp.tile[0], camp.tile[1]});
    EXPECT_EQ(t.g().location, std::optional<size_t>(6)) << "the hero walked there";
    EXPECT_EQ(t.r.screen(), Screen::Map);
}

struct Entries final : rules::recording::hook::Recorder {
    std::vector<rules::recording::stream::Entry>* out;
    explicit Entries(std::vector<rules::recording::stream::Entry>* o) : out(o) {}
    void record(rules::recording::stream::Entry e) override { out->push_back(std::move(e)); }
};

// Closing a window pays what an accepted offer still owes, as a recorded
// command of its own.
TEST(DiffTownActions, ClosingAWindowPaysTheOffersManaInsideItsScope) {
    Town t;
    t.r.apply(act::ClickMap{6, 5});
    t.r.apply(act::Wait{30});
    for (const auto& n : t.r.take_notes()) ADD_FAILURE() << n;
    ASSERT_FALSE(t.r.windows().empty()) << "a day report is shown";
    ASSERT_FALSE(t.r.windows().front().offer);
    t.g().mana = 10;
    t.g().offer_mana_due = 40;
    std::vector<rules::recording::stream::Entry> recorded;
    namespace hook = rules::recording::hook;
    hook::HOOK.with_borrow_mut([&](hook::Hook& h) { h.recorder = std::make_unique<Entries>(&recorded); });
    t.r.apply(act::Ok{});
    hook::HOOK.with_borrow_mut([](hook::Hook& h) { h.recorder.reset(); });
    for (const auto& n : t.r.take_notes()) ADD_FAILURE() << n;
    EXPECT_EQ(t.g().mana, 50);
    EXPECT_EQ(t.g().offer_mana_due, 0);
    const auto finish = std::find_if(recorded.begin(), recorded.end(), [](const auto& e) {
        const auto* a = std::get_if<rules::recording::actions::PlayerAction>(&e.input);
        return a && std::holds_alternative<rules::recording::actions::FinishOffer>(*a);
    });
    EXPECT_NE(finish, recorded.end());
}

}  // namespace
