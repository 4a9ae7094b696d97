#include <gtest/gtest.h>

#include "game/rules/economy/fixture.hpp"
#include "game/rules/magic/spell.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/capture.hpp"

using namespace rules;
using content::WageKind;
using world::LocationKind;
namespace t = economy::test;

namespace {

constexpr uint64_t HOUR = 60;

qm::data::SpellDef spell_def(int32_t id, qm::data::SpellTarget target = qm::data::SpellTarget::Hero) {
    qm::data::SpellDef s;
    s.id = id;
    s.name = "spell " + std::to_string(id);
    s.target = target;
    return s;
}

enum Spell : uint32_t { HEAL = 1, BLESS = 2, WITHER = 3, DRAIN = 4, PLAGUE = 5, SMITE = 6, QUICK = 7 };

std::vector<qm::data::SpellDef> spells() {
    using qm::data::SpellTarget;
    auto heal = spell_def(HEAL);
    heal.delta_percent_hits = 50;
    heal.time_work = 2;
    heal.time_cast = 3;
    heal.cost_mana = 25;
    auto bless = spell_def(BLESS);
    bless.time_work = 8;
    auto wither = spell_def(WITHER, SpellTarget::Enemy);
    wither.delta_fixed_hits = -50;
    wither.time_cast = 1;
    wither.cost_mana = 10;
    auto drain = spell_def(DRAIN, SpellTarget::Enemy);
    drain.life_lose = -20;
    auto plague = spell_def(PLAGUE, SpellTarget::Enemy);
    plague.delta_percent_hits = -50;
    auto smite = spell_def(SMITE, SpellTarget::OneEnemy);
    smite.delta_fixed_hits = -1000;
    auto quick = spell_def(QUICK);
    quick.delta_fixed_hits = 5;
    quick.cost_mana = 3;
    return {heal, bless, wither, drain, plague, smite, quick};
}

struct Magic : ::testing::Test {
    morvek_test::Capture capture;
    std::shared_ptr<content::Content> content;
    playthrough::Game g;
    uint64_t now = 0;

    void SetUp() override {
        auto base = t::money_content();
        content = std::make_shared<content::Content>(base.units, base.items, spells(), base.options,
                                                     formation::Formation{true, 6});
        g.content = content;
        map::TileMap tiles = map::TileMap::from_codes(map::Grid::Square, 12, 12, std::vector<uint8_t>(144, 6), {});
        g.world = world::World::empty("w", tiles, 0);
        g.fog = fog::Fog::of_size(12, 12, false);
        g.clock.minutes = 100.0 * HOUR;
        now = g.now();
        g.squad.push_back(t::member(*content, t::HERO, WageKind::Leader));
        place_hero(5, 5);
        g.spells = {HEAL, BLESS, WITHER, DRAIN, PLAGUE, SMITE, QUICK};
        g.mana = 100;
        capture.clear();
    }
    void place_hero(int32_t x, int32_t y) {
        const auto p = map::center(g.world.tiles().grid, x, y);
        g.pos = {p.first, p.second};
    }
    size_t add_army(uint32_t uid, int32_t x, int32_t y, std::vector<uint32_t> troop_units) {
        world::Army a;
        a.uid = uid;
        a.id = static_cast<uint8_t>(uid);
        const auto p = map::center(g.world.tiles().grid, x, y);
        a.pos = {p.first, p.second};
        for (uint32_t u : troop_units) {
            world::Troop tr;
            tr.unit = u;
            tr.level = 1;
            a.troops.push_back(tr);
        }
        g.world.armies.push_back(a);
        return g.world.armies.size() - 1;
    }
    std::vector<units::Unit> group(std::initializer_list<std::pair<uint32_t, int32_t>> members) {
        std::vector<units::Unit> out;
        for (const auto& [def, hp] : members) {
            auto u = t::member(*content, def);
            u.hp = hp;
            out.push_back(u);
        }
        return out;
    }
    const qm::data::SpellDef& def(uint32_t id) { return *content->spell(id); }
};

}  // namespace

TEST_F(Magic, DurationsNormalAndLasting) {
    struct Case {
        int32_t time_work;
        bool lasting;
        uint64_t hours;
    } cases[] = {{2, true, 20}, {8, true, 40}, {2, false, 2}, {8, false, 8}};
    for (const auto& c : cases) {
        auto s = def(BLESS);
        s.time_work = c.time_work;
        auto units = group({{t::FOOTMAN, 40}});
        magic::spell_on_units(*content, s, units, now, c.lasting);
        ASSERT_TRUE(units[0].spells[0]);
        EXPECT_EQ(units[0].spells[0]->until, now + c.hours * HOUR) << c.time_work << " " << c.lasting;
    }
}

TEST_F(Magic, SlotsExtendFillOrSkip) {
    auto units = group({{t::FOOTMAN, 10}, {t::FOOTMAN, 10}, {t::FOOTMAN, 0}});
    // Twice on one unit: one slot, durations added.
    magic::spell_on_units(*content, def(HEAL), units, now, false);
    magic::spell_on_units(*content, def(HEAL), units, now, false);
    EXPECT_EQ(units[0].spells[0]->until, now + 4 * HOUR);
    EXPECT_FALSE(units[0].spells[1]);
    EXPECT_EQ(units[0].hp, 40);  // 10 + 20, then + 20 capped
    // Four other live spells: neither a slot nor healing.
    for (uint32_t i = 0; i < 4; ++i) units[1].spells[i] = units::SpellSlot{20 + i, now + 1};
    units[1].hp = 10;
    magic::spell_on_units(*content, def(HEAL), units, now, false);
    EXPECT_EQ(units[1].hp, 10);
    // An expired slot makes room.
    units[1].spells[2]->until = now;
    magic::spell_on_units(*content, def(HEAL), units, now, false);
    EXPECT_EQ(units[1].hp, 30);
    EXPECT_EQ(units[1].spells[2]->spell, HEAL);
    // The dead are not healed and keep no slots.
    EXPECT_EQ(units[2].hp, 0);
    EXPECT_EQ(units[2].spells, units::SpellSlots{});
}

TEST_F(Magic, HitPointRules) {
    struct Case {
        uint32_t spell;
        int32_t hp;
        int32_t want;
        int32_t drain;
    } cases[] = {
        {HEAL, 10, 30, 0},    // +50 % of the maximum 40
        {PLAGUE, 10, 5, 0},   // -50 % of the current
        {WITHER, 30, 0, 0},   // 30 - 50 < 0
        {DRAIN, 40, 32, 20},  // life loss 20: drain 20, 40 - 8
    };
    for (const auto& c : cases) {
        auto units = group({{t::FOOTMAN, c.hp}, {t::KNIGHT, 80}});
        const auto r = magic::spell_on_units(*content, def(c.spell), units, now, false);
        EXPECT_EQ(units[0].hp, c.want) << c.spell;
        EXPECT_EQ(units[0].drain, c.drain) << c.spell;
        EXPECT_EQ(r.max_hp, (std::vector<int32_t>{40, 80}));
        EXPECT_TRUE(r.alive);
        if (c.want == 0) {
            EXPECT_EQ(units[0].died_at, now);
        }
        // Life loss touches only the first unit.
        if (c.spell == DRAIN) {
            EXPECT_EQ(units[1].hp, 80);
        }
    }
    auto units = group({{t::FOOTMAN, 40}, {t::FOOTMAN, 40}});
    magic::spell_on_units(*content, def(SMITE), units, now, false);
    EXPECT_EQ(units[0].hp, 0);
    EXPECT_EQ(units[1].hp, 40);
}

TEST_F(Magic, OnThePlayersSquad) {
    g.squad[0].hp = 0;
    g.squad.push_back(t::member(*content, t::FOOTMAN));
    g.squad[1].hp = 10;
    auto out = g.spell_on_player(HEAL, true);
    // The dead hero comes back with 1; the footman gains 20.
    EXPECT_EQ(out, (magic::CastOutcome{magic::Done{21, 0, false}}));
    EXPECT_EQ(g.squad[0].hp, 1);

    content::ExperimentalRules undying;
    undying.undying_units = true;
    content->experimental = undying;
    g.squad.push_back(t::member(*content, t::KNIGHT));  // 80 hit points: survives 50 of harm
    out = g.spell_on_player(WITHER, false);
    EXPECT_EQ(g.squad[0].hp, 1);
    EXPECT_EQ(g.squad[1].hp, 1);
    EXPECT_EQ(g.squad[2].hp, 30);
    EXPECT_EQ(std::get<magic::Done>(out).killed, 0u);
    content->experimental = {};
    g.squad[1].hp = 30;
    g.squad[2].hp = 80;
    out = g.spell_on_player(WITHER, false);
    EXPECT_EQ(g.squad[0].hp, 1);  // the hero is raised again
    EXPECT_EQ(g.squad[1].hp, 0);
    EXPECT_EQ(std::get<magic::Done>(out).killed, 1u);
    EXPECT_FALSE(g.army_fallen());
}

TEST_F(Magic, SpellLinesMergeByKey) {
    std::vector<units::SpellSlots> groups(3);
    groups[0][0] = units::SpellSlot{BLESS, now + 10};
    groups[0][1] = units::SpellSlot{BLESS, now + 30};
    groups[0][2] = units::SpellSlot{HEAL, magic::LASTING_FROM};
    groups[1][3] = units::SpellSlot{BLESS, now + 20};
    groups[2][0] = units::SpellSlot{HEAL, now};  // expired
    const auto lines = magic::spell_lines(groups, now);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (magic::SpellLine{now + 30, 2, 3, BLESS, false}));
    EXPECT_EQ(lines[1], (magic::SpellLine{magic::LASTING_FROM, 1, 3, HEAL, true}));
}

TEST_F(Magic, CostsAndTimes) {
    const auto& heal = def(HEAL);  // 3 hours, 25 mana
    struct Case {
        uint8_t archetype;
        bool caster;
        int64_t minutes;
        int32_t mana;
        int32_t card;
    } cases[] = {{1, false, 180, 25, 3}, {2, false, 90, 12, 1}, {1, true, 120, 20, 2}};
    for (const auto& c : cases) {
        g.archetype = c.archetype;
        content->units[t::SCOUT - 1].bonus = c.caster ? std::optional(qm::data::Bonus(qm::data::Bonus::Caster))
                                                      : std::nullopt;
        g.squad.resize(1);
        g.squad.push_back(t::member(*content, t::SCOUT));
        EXPECT_EQ(g.cast_cost(heal), std::pair(c.minutes, c.mana)) << int(c.archetype);
        EXPECT_EQ(g.card_cast_hours(heal), c.card);
    }
}

TEST_F(Magic, BookReach) {
    g.spells.assign(15, BLESS);
    g.spells.push_back(QUICK);
    EXPECT_FALSE(g.in_cast_reach(QUICK));
    EXPECT_EQ(g.check_cast(QUICK, magic::Own{}), magic::CastError::NotInBook);
    g.spells.insert(g.spells.begin(), QUICK);
    EXPECT_TRUE(g.in_cast_reach(QUICK));
    g.spells.assign(20, BLESS);
    g.spells.push_back(QUICK);
    content::ExperimentalRules unlimited;
    unlimited.unlimited_spells = true;
    content->experimental = unlimited;
    EXPECT_TRUE(g.in_cast_reach(QUICK));
    EXPECT_FALSE(g.in_cast_reach(99));
    EXPECT_EQ(g.book().size(), 21u);
}

TEST_F(Magic, CurseTargetsOnSquareAndHexGrids) {
    add_army(11, 8, 5, {t::FOOTMAN});  // 3 away on both grids
    add_army(12, 6, 7, {t::FOOTMAN});  // square 2, hex 2
    add_army(13, 5, 5, {t::FOOTMAN});  // the hero's own cell
    add_army(14, 4, 4, {t::FOOTMAN});  // square 1
    EXPECT_EQ(g.spell_targets(), (std::vector<size_t>{3, 1, 0}));
    EXPECT_EQ(g.curse_aim(5, 5), magic::CurseAim{magic::Nothing{}});
    EXPECT_EQ(g.curse_aim(8, 5), magic::CurseAim{magic::Army{11}});
    EXPECT_EQ(g.curse_aim(0, 0), magic::CurseAim{magic::Nothing{}});

    // Fog: an unexplored cell is out of sight.
    g.fog = fog::Fog::of_size(12, 12, true);
    g.fog.reveal(5, 5, 2);
    EXPECT_EQ(g.spell_targets(), (std::vector<size_t>{3, 1}));

    // A building hides an army; a bridge does not.
    g.fog = fog::Fog::of_size(12, 12, false);
    world::Location bridge;
    bridge.kind = LocationKind::StoneBridge;
    bridge.anchor = {6, 7};
    bridge.size = {1, 1};
    world::Location town;
    town.kind = LocationKind::Town;
    town.anchor = {4, 4};
    town.size = {1, 1};
    g.world.locations = {bridge, town};
    g.world.place_buildings();
    EXPECT_EQ(g.spell_targets(), (std::vector<size_t>{1, 0}));

    // Hex distances: q = col - row / 2.
    map::TileMap hex = map::TileMap::from_codes(map::Grid::Hex, 12, 12, std::vector<uint8_t>(144, 6), {});
    g.world = world::World::empty("h", hex, 0);
    place_hero(5, 5);
    add_army(21, 7, 5, {t::FOOTMAN});  // 2
    add_army(22, 5, 8, {t::FOOTMAN});  // 3
    add_army(23, 6, 6, {t::FOOTMAN});  // 1
    EXPECT_EQ(g.spell_targets(), (std::vector<size_t>{2, 0, 1}));
}

TEST_F(Magic, ChecksInOrder) {
    using E = magic::CastError;
    add_army(11, 8, 5, {t::FOOTMAN});
    struct Case {
        const char* name;
        std::function<void(playthrough::Game&)> set;
        uint32_t spell;
        magic::CastTarget target;
        std::optional<E> want;
    } cases[] = {
        {"foe first",
         [](playthrough::Game& g) {
             g.foe = playthrough::Foe{playthrough::ArmyFoe{0}};
             g.spells.clear();
         },
         99, magic::Own{}, E::Busy},
        {"not in book", [](playthrough::Game&) {}, 99, magic::Own{}, E::NotInBook},
        {"no such spell", [](playthrough::Game& g) { g.spells.push_back(50); }, 50, magic::Own{}, E::NoSuchSpell},
        {"curse on own", [](playthrough::Game&) {}, WITHER, magic::Own{}, E::WrongTarget},
        {"blessing on army", [](playthrough::Game&) {}, HEAL, magic::Army{11}, E::WrongTarget},
        {"unknown army", [](playthrough::Game&) {}, WITHER, magic::Army{77}, E::NotATarget},
        {"mana", [](playthrough::Game& g) { g.mana = 24; }, HEAL, magic::Own{}, E::NotEnoughMana},
        {"fine", [](playthrough::Game&) {}, WITHER, magic::Army{11}, std::nullopt},
    };
    for (auto& c : cases) {
        playthrough::Game copy = g;
        c.set(copy);
        EXPECT_EQ(copy.check_cast(c.spell, c.target), c.want) << c.name;
    }
}

TEST_F(Magic, AReadingBegunInterruptedAndFinished) {
    g.squad[0].hp = 10;
    auto begun = g.begin_cast(HEAL, magic::Own{});
    ASSERT_TRUE(begun.ok());
    EXPECT_EQ(*begun, magic::Cast{magic::Begun{}});
    EXPECT_EQ(g.reading_steps, 6u);
    // A second cast is no battle coming: it breaks the first off, its spell
    // lost and its mana kept, and the event spell queued behind it lands.
    g.queued_casts = {BLESS};
    g.pending.clear();
    ASSERT_TRUE(g.begin_cast(HEAL, magic::Own{}).ok());
    ASSERT_EQ(g.pending.size(), 2u);
    EXPECT_EQ(std::get<playthrough::SpellCast>(g.pending[0]).outcome, magic::CastOutcome{magic::Interrupted{}});
    EXPECT_EQ(std::get<playthrough::EventSpell>(g.pending[1]).spell, BLESS);
    EXPECT_EQ(g.mana, 100);
    ASSERT_TRUE(g.reading);
    EXPECT_EQ(g.reading_steps, 6u);
    g.queued_casts = {BLESS};
    // A foe interrupts it: no mana spent.
    g.foe = playthrough::Foe{playthrough::ArmyFoe{0}};
    std::vector<playthrough::Event> events;
    g.end_reading(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::get<playthrough::SpellCast>(events[0]).outcome, magic::CastOutcome{magic::Interrupted{}});
    EXPECT_EQ(std::get<playthrough::EventSpell>(events[1]).spell, BLESS);
    EXPECT_EQ(g.mana, 100);
    EXPECT_FALSE(g.reading);

    // Without the foe it takes effect and costs its mana.
    g.foe.reset();
    ASSERT_TRUE(g.begin_cast(HEAL, magic::Own{}).ok());
    events.clear();
    g.end_reading(events);
    EXPECT_EQ(std::get<playthrough::SpellCast>(events[0]).outcome, (magic::CastOutcome{magic::Done{50, 0, false}}));
    EXPECT_EQ(g.mana, 75);

    // A spell without reading time answers at once.
    auto quick = g.begin_cast(QUICK, magic::Own{});
    ASSERT_TRUE(quick.ok());
    EXPECT_EQ(*quick, (magic::Cast{magic::CastOutcome{magic::Done{5, 0, false}}}));
    EXPECT_EQ(g.mana, 72);
    EXPECT_EQ(capture.actions().size(), 4u);
}

TEST_F(Magic, CursesOnArmies) {
    const size_t strong = add_army(11, 8, 5, {t::KNIGHT, t::FOOTMAN});  // 80 and 40 hit points
    add_army(12, 8, 6, {t::FOOTMAN, t::FOOTMAN});
    // The first troop left at 0 while another lives is raised to 1.
    auto r = g.cast(SMITE, magic::Army{11});
    ASSERT_TRUE(r.ok());
    (void)strong;
    EXPECT_EQ(r->second, (magic::CastOutcome{magic::Done{-79, 0, false}}));
    EXPECT_EQ(g.world.armies[0].troops[0].hurt, 79);
    // Every troop dead: the army is beaten.
    r = g.cast(WITHER, magic::Army{12});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->second, (magic::CastOutcome{magic::Done{-80, 2, true}}));
    EXPECT_EQ(g.world.armies.size(), 1u);
    EXPECT_EQ(g.mana, 90);
    EXPECT_DOUBLE_EQ(g.clock.minutes, 100.0 * HOUR + 60.0);  // WITHER reads for an hour
    // A target gone by the end of the reading costs nothing.
    ASSERT_TRUE(g.begin_cast(WITHER, magic::Army{11}).ok());
    g.world.armies.clear();
    std::vector<playthrough::Event> events;
    g.end_reading(events);
    EXPECT_EQ(std::get<playthrough::SpellCast>(events[0]).outcome, magic::CastOutcome{magic::TargetLost{}});
    EXPECT_EQ(g.mana, 90);
}

TEST(CastRecords, JsonForms) {
    EXPECT_EQ(record::to_text(magic::CastTarget{magic::Own{}}), "\"Own\"");
    EXPECT_EQ(record::to_text(magic::CastTarget{magic::Army{12}}), "{\"Army\":12}");
    EXPECT_EQ(record::to_text(magic::CastOutcome{magic::Done{3, 1, true}}),
              "{\"Done\":{\"hits\":3,\"killed\":1,\"destroyed\":true}}");
    EXPECT_EQ(record::to_text(magic::CastOutcome{magic::TargetLost{}}), "\"TargetLost\"");
    auto r = record::read<magic::Reading>(R"({"spell":4,"target":{"Army":7}})");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, (magic::Reading{4, magic::Army{7}}));
    EXPECT_FALSE(record::read<magic::Reading>(R"({"spell":4})").ok());
    std::ostringstream os;
    os << magic::CastTarget{magic::Army{12}} << ' ' << magic::CastTarget{magic::Own{}} << ' ' << magic::CastError::Busy;
    EXPECT_EQ(os.str(), "Army(12) Own Busy");
}
