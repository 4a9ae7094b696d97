#include "authoring/pack_tools/compile/scenario.hpp"

#include <gtest/gtest.h>

#include "authoring/pack_tools/compile/compile.hpp"
#include "support/authoring/pack_tools/compile/fixture.hpp"

namespace {

using namespace morvek_test::pack_compile;
using pack_tools::compile::compile_map;

std::array<std::uint8_t, qm::qmm::Event::SIZE> event_bytes(const qm::qmm::Event& e) {
    std::array<std::uint8_t, qm::qmm::Event::SIZE> b{};
    e.write(std::span<std::uint8_t, qm::qmm::Event::SIZE>(b));
    return b;
}

pack_tools::compile::Compile<pack_tools::compile::Compiled> compile_map(const pack::load::Package& p,
                                                                        const char* map = "small") {
    return compile_map(p, tables(), "en", map);
}

std::string scenario_message(const pack::diag::Report& r) {
    EXPECT_EQ(r.diagnostics.size(), 1u) << r.to_text();
    return r.diagnostics.empty() ? std::string() : r.diagnostics[0].message;
}

TEST(PackScenario, StartDatesAreGameMinutesIn64Bits) {
    struct Case {
        const char* date;
        std::optional<std::uint32_t> minutes;
        const char* error;
    };
    const Case cases[] = {
        {"1-01-01", 518400u, ""},
        {"0-01-01", 0u, ""},
        {"1300-04-01", 674049600u, ""},
        {"8285-01-17", 4294967040u, ""},
        {"8285-01-18", std::nullopt, "maps/m/map.toml: start_date `8285-01-18` does not fit the game clock"},
        {"99999-01-01", std::nullopt, "maps/m/map.toml: start_date `99999-01-01` does not fit the game clock"},
        {"1300-13-01", std::nullopt, "maps/m/map.toml: month 13 in `1300-13-01`: months run 1 to 12 (30-day months)"},
        {"spring", std::nullopt, "maps/m/map.toml: `spring` is not a date: write it as YYYY-MM-DD, e.g. 1300-04-01"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.date);
        auto got = pack_tools::compile::start_minutes("maps/m/map.toml", k.date);
        if (k.minutes) {
            ASSERT_TRUE(got.ok()) << got.error();
            EXPECT_EQ(*got, *k.minutes);
        } else {
            EXPECT_EQ(got.error(), k.error);
        }
    }
    auto p = package();
    p.maps["small"].map->start_date = "1-01-01";
    auto c = compile_map(p);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->scenario.header.start_value, 518400u);
    EXPECT_EQ(c->scenario.events.at(0).start_time, 518400u);
}

TEST(PackScenario, DefeatAllTakesTheFirstTwoEnemyArmies) {
    struct Case {
        std::vector<const char*> factions;
        std::array<std::uint8_t, 2> values;
    };
    const Case cases[] = {
        {{"player", "enemy", "ally", "neighbour", "enemy", "ally", "enemy"}, {2, 5}},
        {{"player", "ally"}, {0, 0}},
        {{}, {0, 0}},
    };
    for (const Case& k : cases) {
        auto p = package();
        auto& m = *p.maps["small"].map;
        for (std::size_t i = 0; i < k.factions.size(); ++i)
            m.army.push_back(placed(army("a" + std::to_string(i), k.factions[i])));
        auto c = compile_map(p);
        ASSERT_TRUE(c.ok()) << c.error().to_text();
        const auto b = event_bytes(c->scenario.events.at(0));
        EXPECT_EQ(b[66], 1);
        EXPECT_EQ(b[67], k.values[0]);
        EXPECT_EQ(b[68], k.values[1]);
    }
}

TEST(PackScenario, VictoryKindsSetTheirEventBytes) {
    auto p = package();
    auto& m = *p.maps["small"].map;
    m.army = {placed(army("x")), placed(army("boss"))};
    m.building = {placed(building("mill", "fort")), placed(building("keep", "fort"))};
    m.building[1].value.cell = {6, 5};
    m.victory.value = pack::map::Capture{"keep", "map.won"};
    auto c = compile_map(p);
    ASSERT_TRUE(c.ok()) << c.error().to_text();
    auto b = event_bytes(c->scenario.events.at(0));
    EXPECT_EQ(b[1], 1);
    EXPECT_EQ(b[29], 1);
    EXPECT_EQ(b[30], 2);
    EXPECT_EQ(b[33], 1);
    EXPECT_EQ(b[66], 0);
    EXPECT_EQ(c->scenario.events[0].title, "The Ford#VICTORY");
    EXPECT_EQ(c->scenario.events[0].message, "The ford is ours.");
    EXPECT_EQ(c->scenario.header.victory_event, 1);

    m.victory.value = pack::map::DefeatArmy{"boss", std::nullopt};
    b = event_bytes(compile_map(p)->scenario.events.at(0));
    EXPECT_EQ(b[66], 1);
    EXPECT_EQ(b[67], 2);
    EXPECT_EQ(b[68], 0);
    m.victory.value = pack::map::DefeatArmy{"nobody", std::nullopt};
    EXPECT_EQ(scenario_message(compile_map(p).error()), "maps/small/map.toml: victory: no army `nobody`");

    m.victory.value = pack::map::Reach{{7, 5}, std::nullopt};
    m.point.push_back(placed(pack::map::PointSpec{"lamp", {2, 2}, 3, true, std::nullopt}));
    c = compile_map(p);
    ASSERT_TRUE(c.ok());
    b = event_bytes(c->scenario.events.at(0));
    EXPECT_EQ(b[1], 2);
    ASSERT_EQ(c->scenario.points.size(), 2u);
    const qm::qmm::Point& goal = c->scenario.points[1];
    EXPECT_EQ(goal.id, 2);
    EXPECT_EQ(goal.model, 9);
    EXPECT_EQ(goal.x, 7);
    EXPECT_EQ(goal.events[0], 1);
    EXPECT_EQ(goal.event_count, 1);

    m.victory.value = pack::map::Qmm{};
    auto refused = compile_map(p);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().diagnostics.at(0).file, "maps/small/map.toml");
    EXPECT_EQ(refused.error().diagnostics.at(0).message,
              "victory: kind = \"qmm\" needs `events.qmm.toml` in the map folder");
}

TEST(PackScenario, AnEventsFileReplacesTheVictoryEvent) {
    auto p = package();
    auto& entry = p.maps["small"];
    // A victory naming no army is not refused with an events file.
    entry.map->victory.value = pack::map::DefeatArmy{"nobody", std::nullopt};
    entry.events = pack::qmm_events::EventFile{std::vector<pack::qmm_events::EventSpec>(2)};
    p.texts["en"]["event.1.title"] = "Dawn";
    auto c = compile_map(p);
    ASSERT_TRUE(c.ok()) << c.error().to_text();
    ASSERT_EQ(c->scenario.events.size(), 2u);
    EXPECT_EQ(c->scenario.events[0].title, "");
    EXPECT_EQ(c->scenario.events[1].title, "Dawn");
    EXPECT_EQ(c->scenario.header.victory_event, 0);

    struct Case {
        const char* ext;
        std::size_t events;
        const char* error;
    };
    const Case cases[] = {
        {"[qmm]\nvictory_event = 3\n", 2, "[ext.qmm] victory_event is 3, but the events file holds 2 events"},
        {"[qmm]\nvictory_event = 2\n", 1, "[ext.qmm] victory_event is 2, but the events file holds 1 event"},
        {"[qmm]\ndefeat_event = 1\n", 0, "[ext.qmm] defeat_event is 1, but the events file holds 0 events"},
        {"[qmm]\nvictory_event = 2\ndefeat_event = 2\n", 2, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ext);
        entry.map->ext = table(k.ext);
        entry.events = pack::qmm_events::EventFile{std::vector<pack::qmm_events::EventSpec>(k.events)};
        entry.map->victory.value = pack::map::Qmm{};
        auto got = compile_map(p);
        if (*k.error) {
            ASSERT_FALSE(got.ok());
            EXPECT_EQ(got.error().diagnostics.at(0).file, "maps/small/map.toml");
            EXPECT_EQ(scenario_message(got.error()), k.error);
        } else {
            ASSERT_TRUE(got.ok()) << got.error().to_text();
            EXPECT_EQ(got->scenario.header.victory_event, 2);
        }
    }
    // Without an events file the one event made is the victory's, whatever
    // a raw victory_event says; a raw defeat_event is still checked.
    entry.events.reset();
    entry.map->victory.value = pack::map::DefeatAll{};
    for (const char* ext : {"[qmm]\nvictory_event = 2\n", "[qmm]\nvictory_event = 0\n"}) {
        entry.map->ext = table(ext);
        auto got = compile_map(p);
        ASSERT_TRUE(got.ok()) << got.error().to_text();
        EXPECT_EQ(got->scenario.header.victory_event, 1) << ext;
    }
    entry.map->ext = table("[qmm]\ndefeat_event = 2\n");
    EXPECT_EQ(scenario_message(compile_map(p).error()),
              "[ext.qmm] defeat_event is 2, but the events file holds 1 event");
}

TEST(PackScenario, HeroClassesAreOfferedByTheirStartCell) {
    auto p = package();
    auto& hero = p.maps["small"].map->hero;
    hero.classes = {"ranger", "knight"};
    hero.troops = {{"a", 1, 5}, {"qm:knight", 0, 2}, {"c", 3, 1}, {"a", 2, 1}, {"a", 2, 1}, {"a", 2, 1}, {"c", 9, 9}};
    auto c = compile_map(p);
    ASSERT_TRUE(c.ok()) << c.error().to_text();
    const auto& h = c->scenario.header;
    EXPECT_EQ(h.offered_classes(), (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(h.hero_classes[2].gold, 500u);
    EXPECT_EQ(h.hero_classes[0].troops[0], (qm::qmm::TroopSlot{200, 0, 5}));  // level 1 -> 0
    EXPECT_EQ(h.hero_classes[0].troops[1], (qm::qmm::TroopSlot{1, 0, 2}));    // level 0 stays 0
    EXPECT_EQ(h.hero_classes[0].troops[2], (qm::qmm::TroopSlot{202, 2, 1}));
    EXPECT_EQ(h.hero_classes[0].troops[5], (qm::qmm::TroopSlot{200, 1, 1}));  // the seventh is not encoded

    hero.cell = {0, 0};
    EXPECT_EQ(compile_map(p)->scenario.header.first_offered_class(), std::nullopt);
    hero.cell = {2, 2};
    hero.classes.clear();
    EXPECT_EQ(compile_map(p)->scenario.header.first_offered_class(), std::nullopt);
    hero.classes = {"bard"};
    EXPECT_EQ(scenario_message(compile_map(p).error()), "maps/small/map.toml: hero class `bard` is unknown");
    hero.classes = {"knight"};
    hero.troops = {{"zz", 1, 1}};
    EXPECT_EQ(scenario_message(compile_map(p).error()), "maps/small/map.toml: hero: no unit `zz` in the package");
}

TEST(PackScenario, NamedCharactersHoldThirtyTwo) {
    for (const std::size_t n : {32u, 33u}) {
        auto p = package();
        auto& m = *p.maps["small"].map;
        for (std::size_t i = 0; i < n; ++i) {
            auto a = army("a" + std::to_string(i));
            a.leader = pack::map::LeaderSpec{i % 2 ? "c" : "qm:knight", 2, "map.leader"};
            m.army.push_back(placed(a));
        }
        auto c = compile_map(p);
        if (n == 33) {
            ASSERT_FALSE(c.ok());
            EXPECT_EQ(c.error().diagnostics.at(0).file, "maps/small/map.toml");
            EXPECT_EQ(scenario_message(c.error()), "33 named characters: a scenario holds 32");
            continue;
        }
        ASSERT_TRUE(c.ok()) << c.error().to_text();
        ASSERT_EQ(c->scenario.named_characters.size(), 32u);
        EXPECT_EQ(c->scenario.named_characters[1], (qm::qmm::NamedCharacter{"Olmar", 202}));
        const auto payload = c->scenario.to_payload();
        for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(payload[239 + i], i % 2 ? 202 : 1) << i;
        EXPECT_EQ(payload[238], 32);
        // Read back, it is the same scenario.
        auto again = qm::qmm::Scenario::parse_payload(payload);
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(*again, c->scenario);
    }
}

TEST(PackScenario, TerrainProblemsAreEachReportedAtThePicture) {
    auto p = package();
    // Three colours outside the palette.
    std::vector<std::uint8_t> codes(50 * 50, 5);
    auto palette = pack::terrain::Palette::defaults();
    auto odd = palette;
    odd.colours[0] = {1, 2, 3};
    odd.colours[1] = {4, 5, 6};
    odd.colours[2] = {7, 8, 9};
    codes[3] = 0;
    codes[10] = 1;
    codes[20] = 2;
    const auto png = pack::terrain::encode(pack::terrain::TerrainGrid{codes, 50, 50}, odd);
    p.files.files["maps/small/terrain.png"] = std::string(png.begin(), png.end());
    auto c = compile_map(p);
    ASSERT_FALSE(c.ok());
    ASSERT_EQ(c.error().diagnostics.size(), 3u) << c.error().to_text();
    for (const auto& d : c.error().diagnostics) {
        EXPECT_EQ(d.file, "maps/small/terrain.png");
        EXPECT_FALSE(d.line.has_value());
        EXPECT_FALSE(d.hint.has_value());
    }
    p.files.files.erase("maps/small/terrain.png");
    EXPECT_EQ(scenario_message(compile_map(p).error()), "maps/small/terrain.png is missing");
    p = package();
    p.maps["small"].map->terrain_palette["lava"] = "#ffffff";
    EXPECT_EQ(scenario_message(compile_map(p).error()).rfind("maps/small/map.toml: `lava` is not a terrain kind", 0),
              0u);
    const auto big = compile_map(package(), "big");
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(big->scenario.header.width, 100u);
    EXPECT_EQ(big->scenario.header.height, 50u);
    EXPECT_EQ(big->scenario.terrain.size(), 5000u);
}

TEST(PackScenario, RecordCountsFitTheirNumberBytes) {
    auto p = package();
    auto& m = *p.maps["big"].map;
    for (int i = 0; i < 256; ++i) m.army.push_back(placed(army("a" + std::to_string(i))));
    auto c = compile_map(p, "big");
    ASSERT_FALSE(c.ok());
    EXPECT_EQ(scenario_message(c.error()), "256 armies: a map holds 255 at most");
    m.army.resize(255);
    EXPECT_TRUE(compile_map(p, "big").ok());
    // The reach victory's point counts.
    for (int i = 0; i < 255; ++i) m.point.push_back(placed(pack::map::PointSpec{"p", {1, 1}, 0, false, std::nullopt}));
    EXPECT_TRUE(compile_map(p, "big").ok());
    m.victory.value = pack::map::Reach{{3, 3}, std::nullopt};
    EXPECT_EQ(scenario_message(compile_map(p, "big").error()), "256 points: a map holds 255 at most");
}

TEST(PackScenario, UnitIdsPastOneByteAreRefusedNotCut) {
    auto p = package();
    for (int i = 0; i < 60; ++i) add_unit(p, unit("x" + std::to_string(i), "qm:knight"));
    p.texts["en"]["unit.x57"] = "X";
    for (int i = 0; i < 60; ++i) p.texts["en"]["unit.x" + std::to_string(i)] = "X";
    auto& m = *p.maps["small"].map;  // x57 is unit 260
    auto b = building("camp", "fort");
    b.recruit = {{"x57", 1, 1}};
    m.building = {placed(b)};
    EXPECT_EQ(scenario_message(compile_map(p).error()),
              "maps/small/map.toml: building `camp`: unit 260 does not fit a troop slot");
    m.building.clear();
    auto a = army("band");
    a.leader = pack::map::LeaderSpec{"x57", 1, "map.leader"};
    m.army = {placed(a)};
    EXPECT_EQ(scenario_message(compile_map(p).error()),
              "maps/small/map.toml: army `band`: leader: unit 260 does not fit a troop slot");
    m.army[0].value.leader.reset();
    m.army[0].value.troops = {{"x57", 1, 1}};
    EXPECT_EQ(scenario_message(compile_map(p).error()),
              "maps/small/map.toml: army `band`: unit 260 does not fit a troop slot");
    m.army.clear();
    m.hero.troops = {{"x57", 1, 1}};
    EXPECT_EQ(scenario_message(compile_map(p).error()),
              "maps/small/map.toml: hero: unit 260 does not fit a troop slot");
}

}  // namespace
