#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/i18n/lang.hpp"
#include "game/rules/clock/clock_json.hpp"
#include "game/rules/world/world_json.hpp"
#include "support/game/rules/same_saved.hpp"

using namespace rules::world;

namespace {

template <class T>
T read_ok(const std::string& text) {
    auto r = record::read<T>(text);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text());
    return r.ok() ? *r : T{};
}

template <class T>
std::string read_error(const std::string& text) {
    auto r = record::read<T>(text);
    EXPECT_FALSE(r.ok()) << text;
    return r.ok() ? "" : r.error().text();
}

Army sample_army() {
    Army a;
    a.id = 12;
    a.uid = 12;
    a.model = 4;
    a.figure = 6;
    a.pos = {3.0f, 1.375f};
    a.home = 2;
    a.post = {3, 2};
    a.box_centre = CellXY{5, 5};
    a.patrols = true;
    a.patrol_radius = 4;
    Troop t;
    t.unit = 40;
    t.level = 3;
    t.slot = {rules::formation::Row::Back, 2};
    t.worn[1] = 77;
    t.died_at = 1000;
    t.kind = rules::content::WageKind::Leader;
    t.spells[0] = rules::units::SpellSlot{9, 1036800000};
    t.carry = 1.5f;
    a.troops = {t, Troop{41, 1}};
    a.faction = 4;
    a.attitude = -2;
    a.gold = -30;
    a.items = {5, 6};
    a.speed = 3;
    a.budget = 2.25f;
    a.path = {{1, 1}, {2, 1}};
    a.ignore_until = 120.5;
    a.talk = -500;
    a.ship = 2;
    a.ai.enabled = true;
    a.ai.garrison_level = -1;
    a.mind.goal = rules::ai::goals::ArmyGoal{rules::ai::goals::Patrol{{{1, 2}, {3, 4}}}, 1, true};
    return a;
}

}  // namespace

TEST(WorldRecords, ArmyRoundTripAndDefaults) {
    Army a = sample_army();
    std::string text = record::to_text(a);
    EXPECT_EQ(text.find("\"effects\""), std::string::npos);  // read-only legacy keys are never written
    EXPECT_EQ(read_ok<Army>(text), a);
    EXPECT_EQ(record::from_value<Army>(record::to_value(a)).ok(), true);
    // Not finite values are written as null and read back as the default.
    a.budget = std::numeric_limits<float>::infinity();
    a.ignore_until = std::nan("");
    Army back = read_ok<Army>(record::to_text(a));
    EXPECT_EQ(back.budget, 0.0f);
    EXPECT_EQ(back.ignore_until, 0.0);

    const char* minimal =
        R"({"id":1,"uid":1,"model":2,"pos":[0,0],"post":[0,0],"patrols":false,"patrol_radius":0,"troops":[],)"
        R"("faction":0,"attitude":0,"gold":0,"items":[],"path":[],"chasing":false,"ignore_until":0,"rest_until":0,)"
        R"("named":7,"effects":[{"spell":3,"until":50}],"extra":{"x":1}})";
    Army m = read_ok<Army>(minimal);
    EXPECT_EQ(m.figure, 255);
    EXPECT_FALSE(m.home);
    EXPECT_FALSE(m.box_centre);
    EXPECT_EQ(m.named, 7);
    ASSERT_EQ(m.effects.size(), 1u);
    EXPECT_EQ(m.ai, rules::ai::AiProfile{});
    EXPECT_NE(read_error<Army>(R"({"id":1})").find("missing field"), std::string::npos);
    EXPECT_NE(read_error<Army>(std::string(minimal).replace(1, 6, "\"id\":1,\"id\":1")).find("duplicate"),
              std::string::npos);
}

TEST(WorldRecords, TroopDefaultsAndItemCells) {
    Troop t = read_ok<Troop>(R"({"unit":5,"level":2,"slot":{"row":"Front","col":1}})");
    EXPECT_EQ(t.kind, rules::content::WageKind::Recruit);
    EXPECT_EQ(t.worn, rules::units::Cells{});
    EXPECT_EQ(t.spells, rules::units::SpellSlots{});
    Troop one = read_ok<Troop>(R"({"unit":5,"level":2,"slot":{"row":"Front","col":1},"worn":[5]})");
    EXPECT_EQ(one.worn[0], 5u);
    EXPECT_FALSE(one.worn[1]);
    EXPECT_NE(read_error<Troop>(R"({"unit":5,"level":2,"slot":{"row":"Front","col":1},"worn":[1,2,3,4,5,6,7]})")
                  .find("at most six item cells"),
              std::string::npos);
    EXPECT_FALSE(record::read<Troop>(R"({"unit":5,"level":2,"slot":{"row":"Front","col":1},"kind":"Boss"})").ok());
    std::string text = record::to_text(one);
    EXPECT_NE(text.find("\"worn\":[5,null,null,null,null,null]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"spells\":[null,null,null,null]"), std::string::npos);
    EXPECT_NE(read_error<Walk>(R"({"points":[],"minutes":[]})").find("missing field"), std::string::npos);
}

TEST(WorldRecords, LocationDefaultsOwnersAndShops) {
    const char* base =
        R"({"id":3,"kind":"Entrance","tile":[1,2],"anchor":[1,2],"size":[1,1],"picture":[0,1],"owner":"Player",)"
        R"("faction":1,"attitude":-2,"gold_income":0,"gold_max":0,"mana_income":0,"mana_max":0,"tribute_gold":0,)"
        R"("tribute_mana":0,"garrison":[],"garrison_defence":0,"stationed":[],"recruits":[],"recruit_all_types":false,)"
        R"("treasure_gold":0,"treasure":[],"loot_rolls":0,"spells":[],"events":[],"cleared":false})";
    Location l = read_ok<Location>(base);
    EXPECT_EQ(l.relations, (std::array<uint8_t, 4>{128, 128, 128, 128}));
    EXPECT_FALSE(l.strengths_bare);
    EXPECT_FALSE(l.shop);
    EXPECT_FALSE(l.linked);
    std::string text = record::to_text(l);
    for (const char* part : {"\"relations\":[128,128,128,128]", "\"strengths_bare\":false", "\"shop\":null",
                             "\"linked\":null", "\"attitude\":-2", "\"kind\":\"Entrance\""})
        EXPECT_NE(text.find(part), std::string::npos) << part;

    for (Owner o : {Owner{PlayerOwner{}}, Owner{NeutralOwner{}}, Owner{ArmyOwner{5}}}) {
        l.owner = o;
        EXPECT_EQ(read_ok<Location>(record::to_text(l)).owner, o);
    }
    l.owner = ArmyOwner{5};
    EXPECT_NE(record::to_text(l).find("\"owner\":{\"Army\":5}"), std::string::npos);
    EXPECT_FALSE(record::read<Owner>(R"("Army")").ok());
    EXPECT_FALSE(record::read<Owner>(R"({"Army":300})").ok());
    EXPECT_NE(read_error<LocationKind>(R"("Castel")").find("Castel"), std::string::npos);

    // The old shop form.
    l.shop.reset();
    std::string with_old = std::string(base);
    with_old.insert(with_old.size() - 1, R"(,"shop":{"stock":[7,7,9],"fixed":[7],"random":3,"price":[100,400]})");
    Location ls = read_ok<Location>(with_old);
    ASSERT_TRUE(ls.shop);
    Shop old = *ls.shop;
    EXPECT_NE(record::to_text(ls).find(R"("shop":{"places":)"), std::string::npos);
    ASSERT_EQ(old.places.size(), 12u);
    EXPECT_EQ(old.places[0], (Good{7, true}));
    EXPECT_EQ(old.places[1], (Good{7, false}));
    EXPECT_EQ(old.places[2], (Good{9, false}));
    EXPECT_FALSE(old.places[3]);
    EXPECT_EQ(old.timer, 1u);
    ShopSave three =
        read_ok<ShopSave>(R"({"places":[null,{"item":1,"fixed":false},null],"random":0,"price":[0,0],"timer":9})");
    EXPECT_EQ(three.to_shop().places.size(), 3u);
    EXPECT_FALSE(record::read<ShopSave>(R"({"price":[0,0]})").ok());
    EXPECT_FALSE(record::read<ShopSave>(R"({"random":1})").ok());

    Shop s;
    s.places = {std::nullopt, Good{1}, std::nullopt, Good{2}};
    Shop before = s;
    EXPECT_FALSE(s.take(2));
    EXPECT_EQ(s, before);
    EXPECT_EQ(s.take(1), 2u);
    EXPECT_FALSE(s.places[3]);
    EXPECT_EQ(s.places.size(), 4u);
}

TEST(WorldRecords, WorldAndClock) {
    World w = World::empty("x", {}, 60);
    w.locations.push_back(Location{});
    w.armies.push_back(sample_army());
    w.respawns.push_back({1440.0, sample_army()});
    std::string text = record::to_text(w);
    EXPECT_NE(text.find("[3,2,1,254]"), std::string::npos);  // -2 written unsigned
    World back = read_ok<World>(text);
    EXPECT_TRUE(morvek_test::same_saved(back, w));
    EXPECT_EQ(relation(back.relations[0][3]), -2);
    EXPECT_EQ(back.tiles().width, 0);
    std::string no_respawns = record::to_text(World::empty("", {}, 0));
    no_respawns = no_respawns.substr(0, no_respawns.find(",\"respawns\"")) + "}";
    EXPECT_TRUE(read_ok<World>(no_respawns).respawns.empty());
    EXPECT_NE(read_error<World>(R"({"locations":[]})").find("missing field"), std::string::npos);

    using rules::clock::Clock;
    EXPECT_EQ(read_ok<Clock>(R"({"minutes":5.5,"other":1})").minutes, 5.5);
    EXPECT_EQ(read_ok<Clock>("[7]").minutes, 7.0);
    EXPECT_NE(read_error<Clock>("{}").find("missing field"), std::string::npos);
    EXPECT_NE(read_error<Clock>("true").find("struct Clock"), std::string::npos);
}

TEST(WorldRecords, NamesAndLabels) {
    Location l;
    for (auto [name, shown] : std::vector<std::pair<std::string, std::string>>{{"Old Mill #quest", "Old Mill"},
                                                                               {"Mill  ", "Mill"},
                                                                               {"#x", ""},
                                                                               {"  Mill", "  Mill"},
                                                                               {"Mill\t", "Mill\t"}}) {
        l.name = name;
        EXPECT_EQ(l.shown_name(), shown);
    }
    Army a;
    a.name = "Raiders  #1";
    EXPECT_EQ(a.shown_name(), "Raiders");
    i18n::OVERRIDE.slot() = i18n::Lang::English;
    EXPECT_EQ(label(LocationKind::Entrance), "Dungeon entrance");
    i18n::OVERRIDE.slot() = i18n::Lang::Russian;
    EXPECT_NE(label(LocationKind::Entrance), "Dungeon entrance");
    i18n::OVERRIDE.slot().reset();
}
