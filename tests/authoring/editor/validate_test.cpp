#include "authoring/editor/validate.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "authoring/editor/events.hpp"
#include "authoring/editor/palette.hpp"
#include "core/i18n/lang.hpp"
#include "support/authoring/editor/map.hpp"

namespace editor::validate {
namespace {

using qm::qmm::Scenario;
using Mut = std::function<void(Scenario&)>;
using PK = Place::Kind;
constexpr auto E = Severity::Error;
constexpr auto W = Severity::Warning;

palette::Names names() {
    palette::Names n;
    for (uint32_t i = 1; i <= 20; ++i) {
        n.units.push_back({"U" + std::to_string(i), i});
        n.items.push_back({"I" + std::to_string(i), i});
        n.spells.push_back({"S" + std::to_string(i), i});
    }
    return n;
}

palette::Palette sprites() {
    palette::Palette p;
    p.from_sprites = true;
    p.objects = {{9, 3}};
    p.buildings = {{2, 2, 2, 0}};
    return p;
}

constexpr size_t ANY = SIZE_MAX;

struct Case {
    std::string_view name;
    Mut change;
    Issue want;
    size_t count = 1;  // findings in all
};

void run(const std::vector<Case>& cases) {
    const auto n = names();
    const auto p = sprites();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        auto s = morvek_test::editor_map();
        c.change(s);
        const auto found = validate(s, &n, &p);
        if (c.count == 0) {
            EXPECT_TRUE(found.empty());
        } else {
            EXPECT_NE(std::find(found.begin(), found.end(), c.want), found.end()) << c.want.display();
            if (c.count != ANY) {
                EXPECT_EQ(found.size(), c.count);
            }
        }
        for (const auto& f : found) SCOPED_TRACE(f.display());
    }
}

Place P(PK k, uint32_t n = 0) { return {k, n}; }

TEST(Validate, TheBuilderMapIsClean) {
    const auto n = names();
    const auto p = sprites();
    const auto found = validate(morvek_test::editor_map(), &n, &p);
    for (const auto& f : found) ADD_FAILURE() << f.display();
}

TEST(Validate, MapAndTerrain) {
    run({
        {"1 size",
         [](Scenario& s) {
             s.header.width = 0;
             s.header.height = 50;
             s.terrain.assign(0, 0);
         },
         {"map size 0x50: each side must be 1-800", P(PK::Map), E},
         ANY},
        {"2 terrain length",
         [](Scenario& s) { s.terrain.pop_back(); },
         {"the terrain has 1023 cells, the size needs 1024", P(PK::Map), E}},
        {"3 not square",
         [](Scenario& s) {
             s.header.height = 40;
             s.terrain.resize(32 * 40, 0);
         },
         {"the map is not square; every shipped map is", P(PK::Map), W}},
        {"4 terrain code",
         [](Scenario& s) {
             s.terrain[5] = 16;
             s.terrain[9] = 40;
         },
         {"terrain code 16 is not one of the 16 surfaces", P(PK::Map), E}},
        {"5 object outside",
         [](Scenario& s) { s.objects[0].x = 32; },
         {"object at (32, 0) is outside the map", P(PK::Object, 0), E}},
        {"6 object picture",
         [](Scenario& s) { s.objects[2].sprite = 4; },
         {"the game has no picture for object class 9 sprite 4", P(PK::Object, 2), E}},
    });
}

TEST(Validate, ScenarioSettings) {
    run({
        {"7 NUL",
         [](Scenario& s) { s.texts[1] = std::string("a\0b", 3); },
         {"the description contains a NUL character", P(PK::Scenario), E}},
        {"7 cp1251",
         [](Scenario& s) { s.texts[0] = "a☃b€✓✓✓✓✓"; },
         {"the title has characters Windows-1251 cannot store (☃✓✓✓✓); it is saved as UTF-8, which the original game "
          "shows garbled",
          P(PK::Scenario), W}},
        {"8 next map",
         [](Scenario& s) { s.texts[3] = "next.map"; },
         {"the next map \"next.map\" should be a .QMm file name", P(PK::Scenario), W}},
        {"9 victory",
         [](Scenario& s) { s.header.victory_event = 5; },
         {"the victory event refers to event 5, which does not exist", P(PK::Scenario), E}},
        {"9 defeat",
         [](Scenario& s) { s.header.defeat_event = 9; },
         {"the defeat event refers to event 9, which does not exist", P(PK::Scenario), E}},
        {"10 relations",
         [](Scenario& s) { s.header.relations[2][1] = 4; },
         {"the faction relations must lie between -3 and 3", P(PK::Scenario), E}},
        {"11 kind",
         [](Scenario& s) { s.header.scenario_kind = 3; },
         {"scenario kind 3 is not one of 0-2", P(PK::Scenario), E}},
        {"12 too many",
         [](Scenario& s) {
             s.named_characters.assign(33, {"n", 1});
         },
         {"33 named characters; at most 32 fit", P(PK::Scenario), E}},
        {"13 unit",
         [](Scenario& s) {
             s.named_characters = {{"a", 1}, {"b", 99}};
         },
         {"named character 2: unit 99 is not in the game's unit list", P(PK::Scenario), E}},
        {"13 name",
         [](Scenario& s) {
             s.named_characters = {{std::string("a\0", 2), 1}};
         },
         {"the name of named character 1 contains a NUL character", P(PK::Scenario), E}},
    });
}

TEST(Validate, ClassStarts) {
    run({
        {"14 outside",
         [](Scenario& s) { s.header.hero_classes[1].start_x = 40; },
         {"the start (40, 16) is outside the map", P(PK::ClassStart, 1), E}},
        {"15 building",
         [](Scenario& s) { s.header.hero_classes[0].start_building = 4; },
         {"the start building refers to building 4, which does not exist", P(PK::ClassStart, 0), E}},
        {"16 troops",
         [](Scenario& s) { s.header.hero_classes[2].troops[3].unit = 30; },
         {"starting troops: unit 30 is not in the game's unit list", P(PK::ClassStart, 2), E}},
        {"17 artefacts",
         [](Scenario& s) { s.header.hero_classes[2].artefacts[1] = 30; },
         {"starting artefacts: artefact 30 is not in the game's artefact list", P(PK::ClassStart, 2), E}},
        {"18 spells",
         [](Scenario& s) { s.header.hero_classes[0].spells[5] = 21; },
         {"starting spells: spell 21 is not in the game's spell list", P(PK::ClassStart, 0), E}},
        {"19 gold",
         [](Scenario& s) {
             s.header.hero_classes[0].gold = 32768;
             s.header.hero_classes[0].mana = 40000;
         },
         {"gold and mana must be at most 32767 (the game reads 16 bits)", P(PK::ClassStart, 0), E}},
    });
}

TEST(Validate, Buildings) {
    run({
        {"20 count",
         [](Scenario& s) { s = morvek_test::editor_map({.side = 64, .buildings = 256}); },
         {"256 buildings; at most 255 can be referred to", P(PK::Map), E}},
        {"21 type",
         [](Scenario& s) { s.buildings[1].type_code = 16; },
         {"building type 16 is not one of 0-15", P(PK::Building, 2), E}},
        {"22 size",
         [](Scenario& s) { s.buildings[1].height = 0; },
         {"the footprint size must be at least 1x1", P(PK::Building, 2), E},
         2},
        {"23 outside",
         [](Scenario& s) {
             s.buildings[0].x = 1;
             s.buildings[0].width = 3;
             s.buildings[0].height = 2;
         },
         {"the footprint of the Village at (1, 2) reaches outside the map", P(PK::Building, 1), E},
         2},
        {"24 overlap", [](Scenario& s) { s.buildings[2].x = 5; }, {"overlaps building 2", P(PK::Building, 3), W}},
        {"24 bridges",
         [](Scenario& s) {
             s.buildings[2].x = 5;
             s.buildings[2].type_code = 13;
             s.buildings[1].type_code = 14;
         },
         {"overlaps building 1", P(PK::Building, 9), W},
         0},
        {"25 picture",
         [](Scenario& s) { s.buildings[0].picture_variant = 1; },
         {"the game has no picture 1 of type 2", P(PK::Building, 1), E}},
        {"26 picture size",
         [](Scenario& s) { s.buildings[0].width = 1; },
         {"footprint 1x2 differs from its picture's 2x2", P(PK::Building, 1), W}},
        {"27 local count",
         [](Scenario& s) { s.buildings[0].local_event_count = 65; },
         {"65 local events; at most 64 fit", P(PK::Building, 1), E}},
        {"28 local event",
         [](Scenario& s) { s.buildings[0].local_events[0] = 7; },
         {"a local event refers to event 7, which does not exist", P(PK::Building, 1), E}},
        {"29 owner",
         [](Scenario& s) { s.buildings[0].owner = 4; },
         {"the owner refers to army 4, which does not exist", P(PK::Building, 1), E}},
        {"30 linked",
         [](Scenario& s) { s.buildings[0].linked_building = 4; },
         {"the linked building refers to building 4, which does not exist", P(PK::Building, 1), E}},
        {"31 self",
         [](Scenario& s) { s.buildings[1].linked_building = 2; },
         {"is linked to itself", P(PK::Building, 2), W}},
        {"32 faction",
         [](Scenario& s) { s.buildings[0].faction = 0; },
         {"faction 0 is not one of 1-4 (player, ally, neighbour, enemy)", P(PK::Building, 1), E}},
        {"33 attitudes",
         [](Scenario& s) { s.buildings[0].attitudes[3] = -4; },
         {"attitudes must lie between -3 and 3", P(PK::Building, 1), E}},
        {"34 garrison",
         [](Scenario& s) { s.buildings[0].garrison[5].unit = 21; },
         {"garrison: unit 21 is not in the game's unit list", P(PK::Building, 1), E}},
        {"35 barracks",
         [](Scenario& s) {
             s.buildings[0].barracks[0] = {21, 1, 1};
         },
         {"barracks: unit 21 is not in the game's unit list", P(PK::Building, 1), E}},
        {"36 barracks most",
         [](Scenario& s) {
             s.buildings[0].barracks[0] = {2, 5, 3};
         },
         {"barracks start with 5 units but hold at most 3", P(PK::Building, 1), W}},
        {"37 goods",
         [](Scenario& s) { s.buildings[0].goods[63] = 300; },
         {"goods: artefact 300 is not in the game's artefact list", P(PK::Building, 1), E}},
        {"38 spells",
         [](Scenario& s) { s.buildings[0].spells[0] = 99; },
         {"spells for sale: spell 99 is not in the game's spell list", P(PK::Building, 1), E}},
        {"39 prices",
         [](Scenario& s) {
             auto& b = s.buildings[0];
             b.prices_in_use = 1;
             b.lowest_price = 9;
             b.highest_price = 3;
         },
         {"the lowest price 9 is above the highest 3", P(PK::Building, 1), W}},
        {"40 texts",
         [](Scenario& s) { s.buildings[2].owner_name = std::string("\0", 1); },
         {"the owner name contains a NUL character", P(PK::Building, 3), E}},
    });
}

TEST(Validate, Armies) {
    run({
        {"41 count",
         [](Scenario& s) {
             s = morvek_test::editor_map({.side = 300, .armies = 256});
             s.armies.back().id = 255;
         },
         {"256 armies; at most 255 fit", P(PK::Map), E},
         2},
        {"42 id",
         [](Scenario& s) { s.armies[1].id = 3; },
         {"stores id 3; armies must be numbered in order", P(PK::Army, 2), E}},
        {"43 outside", [](Scenario& s) { s.armies[0].y = 32; }, {"(0, 32) is outside the map", P(PK::Army, 1), E}},
        {"44 model",
         [](Scenario& s) { s.armies[0].model = 13; },
         {"map model 13 is not one of 1-12", P(PK::Army, 1), E}},
        {"45 home",
         [](Scenario& s) { s.armies[0].home_building = 4; },
         {"the home building refers to building 4, which does not exist", P(PK::Army, 1), E}},
        {"46 named",
         [](Scenario& s) { s.armies[0].unknown_53[5] = 1; },
         {"named character 1 does not exist", P(PK::Army, 1), E}},
        {"47 leader",
         [](Scenario& s) { s.armies[0].leader = 50; },
         {"the leader: unit 50 is not in the game's unit list", P(PK::Army, 1), E}},
        {"48 troops",
         [](Scenario& s) { s.armies[0].troops[2].unit = 50; },
         {"troops: unit 50 is not in the game's unit list", P(PK::Army, 1), E}},
        {"49 empty",
         [](Scenario& s) { s.armies[2].leader = 0; },
         {"has neither a leader nor troops", P(PK::Army, 3), W}},
        {"50 artefacts",
         [](Scenario& s) { s.armies[0].artefacts[2] = 50; },
         {"carried artefacts: artefact 50 is not in the game's artefact list", P(PK::Army, 1), E}},
        {"51 spell",
         [](Scenario& s) { s.armies[0].spell = 50; },
         {"the spell on the army: spell 50 is not in the game's spell list", P(PK::Army, 1), E}},
        {"52 faction",
         [](Scenario& s) { s.armies[0].faction = 5; },
         {"faction 5 is not one of 1-4 (player, ally, neighbour, enemy)", P(PK::Army, 1), E}},
        {"53 attitudes",
         [](Scenario& s) { s.armies[0].attitudes[0] = 9; },
         {"attitudes must lie between -3 and 3", P(PK::Army, 1), E}},
        {"54 target",
         [](Scenario& s) { s.armies[0].target_model = 5; },
         {"target model 5 is not one of 0-4", P(PK::Army, 1), E}},
        {"55 texts",
         [](Scenario& s) { s.armies[0].leader_name = std::string("\0", 1); },
         {"the leader name contains a NUL character", P(PK::Army, 1), E}},
    });
}

TEST(Validate, Points) {
    run({
        {"56 count",
         [](Scenario& s) {
             s = morvek_test::editor_map({.side = 300, .points = 256});
             s.points.back().id = 255;
         },
         {"256 points; at most 255 fit", P(PK::Map), E},
         2},
        {"57 id",
         [](Scenario& s) { s.points[0].id = 5; },
         {"stores id 5; points must be numbered in order", P(PK::Point, 1), E}},
        {"58 outside", [](Scenario& s) { s.points[0].x = 32; }, {"(32, 0) is outside the map", P(PK::Point, 1), E}},
        {"59 model",
         [](Scenario& s) { s.points[0].model = 7; },
         {"model 7 is neither 8 (lantern) nor 9 (event point)", P(PK::Point, 1), E}},
        {"60 count",
         [](Scenario& s) { s.points[0].event_count = 11; },
         {"11 events; at most 10 fit", P(PK::Point, 1), E}},
        {"61 beyond count",
         [](Scenario& s) {
             s.points[1].event_count = 3;
             s.points[1].events[4] = 9;
         },
         {"an attached event refers to event 9, which does not exist", P(PK::Point, 2), E}},
        {"62 radius",
         [](Scenario& s) { s.points[0].radius = 25; },
         {"radius 25 is above the original's 24", P(PK::Point, 1), W}},
    });
}

void opcode(qm::qmm::Event& e, uint8_t op, int16_t a, int16_t b, int16_t c) {
    e.results.no_meeting = 1;
    e.results.patrol_delta = op;
    e.results.experience = uint16_t(a);
    e.results.gold = uint16_t(b);
    e.results.mana = uint16_t(c);
}

TEST(Validate, Events) {
    run({
        {"63 count",
         [](Scenario& s) { s = morvek_test::editor_map({.events = 5001}); },
         {"5001 events; the original editor holds at most 5000", P(PK::Map), E}},
        {"64 type",
         [](Scenario& s) { s.events[0].kind = 5; },
         {"type 5 is not one of 1-4 (global, local, quest, rumour)", P(PK::Event, 1), E}},
        {"65 archetype",
         [](Scenario& s) { s.events[0].archetype = 4; },
         {"hero archetype 4 is not one of 0-3", P(PK::Event, 1), E}},
        {"66 building",
         [](Scenario& s) { s.events[0].conditions.buildings[2] = 4; },
         {"a building condition refers to building 4, which does not exist", P(PK::Event, 1), E}},
        {"67 condition army",
         [](Scenario& s) { s.events[0].conditions.army_at_home = 4; },
         {"a condition refers to army 4, which does not exist", P(PK::Event, 1), E}},
        {"68 result army",
         [](Scenario& s) { s.events[0].results.units_from_army = 4; },
         {"a result refers to army 4, which does not exist", P(PK::Event, 1), E}},
        {"69 patrol",
         [](Scenario& s) { s.events[0].results.patrol_army = 4; },
         {"the patrol change refers to army 4, which does not exist", P(PK::Event, 1), E}},
        {"69 opcode mode",
         [](Scenario& s) {
             opcode(s.events[0], 20, 1, 1, 0);
             s.events[0].results.patrol_army = 4;
         },
         {"", P(PK::Event, 1), E},
         0},
        {"70 link",
         [](Scenario& s) { s.events[0].conditions.happened_no[1] = 5; },
         {"a condition or result refers to event 5, which does not exist", P(PK::Event, 1), E}},
        {"71 quest",
         [](Scenario& s) { s.events[0].results.completes_quest = 2; },
         {"completes event 2, which is not a quest", P(PK::Event, 1), E}},
        {"72 lantern",
         [](Scenario& s) { s.events[0].results.light_lanterns[3] = 3; },
         {"lights point 3, which does not exist", P(PK::Event, 1), E}},
        {"73 named",
         [](Scenario& s) { s.events[0].results.units_remove_named[2] = 1; },
         {"units removed: named character 1 does not exist", P(PK::Event, 1), E}},
        {"74 owner",
         [](Scenario& s) { s.events[0].conditions.artifacts_owner[0] = 7; },
         {"owner code 7 is not one of 0-6", P(PK::Event, 1), E}},
        {"75 unit",
         [](Scenario& s) {
             s.events[0].results.units_add[3] = 21;
             s.events[0].results.units_remove[0] = 255;
         },
         {"the event: unit 21 is not in the game's unit list", P(PK::Event, 1), E}},
        {"76 picture",
         [](Scenario& s) { s.events[0].results.picture = 21; },
         {"the picture: unit 21 is not in the game's unit list", P(PK::Event, 1), E}},
        {"76 picture 200", [](Scenario& s) { s.events[0].results.picture = 200; }, {"", P(PK::Event, 1), E}, 0},
        {"77 artefact",
         [](Scenario& s) { s.events[0].results.artifacts_remove[3] = 21; },
         {"the event: artefact 21 is not in the game's artefact list", P(PK::Event, 1), E}},
        {"78 spell",
         [](Scenario& s) { s.events[0].results.cast_spell = 21; },
         {"the event: spell 21 is not in the game's spell list", P(PK::Event, 1), E}},
        {"79 flags",
         [](Scenario& s) {
             s.events[0].title = "T%+a b";
             s.events[0].flags = qm::qmm::FlagScript::from_title(s.events[0].title);
         },
         {"flag script: the flag name \"a b\" contains a space", P(PK::Event, 1), E}},
        {"80 question",
         [](Scenario& s) {
             s.events[0].conditions.confirm_question = 1;
             s.events[0].message = " ";
         },
         {"asks a question but has neither a question nor a message text", P(PK::Event, 1), W}},
        {"81 relative",
         [](Scenario& s) { opcode(s.events[1], 2, -2, 10, 0); },
         {"opcode 2 (Edit an event: set): Target event (+ down, - up) = -2 names nothing on this map", P(PK::Event, 2),
          W}},
        {"81 field",
         [](Scenario& s) { opcode(s.events[1], 1, 1, 12, 0); },
         {"opcode 1 (Edit an event: add): Field (byte offset) = 12 names nothing on this map", P(PK::Event, 2), W}},
        {"81 army or building",
         [](Scenario& s) { opcode(s.events[1], 9, -4, 1, 0); },
         {"opcode 9 (Change faction): Army (0 = player, -N = building N) = -4 names nothing on this map",
          P(PK::Event, 2), W}},
        {"81 unit",
         [](Scenario& s) { opcode(s.events[1], 7, 0, 0, 21); },
         {"opcode 7 (Replace a unit): New unit = 21 names nothing on this map", P(PK::Event, 2), W}},
        {"81 named",
         [](Scenario& s) { opcode(s.events[1], 12, 0, 0, 0); },
         {"opcode 12 (Place a named character): Named character = 0 names nothing on this map", P(PK::Event, 2), W}},
        {"82 second target",
         [](Scenario& s) {
             opcode(s.events[4 - 1], 2, 0, 1, 0);
             s.events[3].conditions.squad_count = 1;
             s.events[3].conditions.gold = uint16_t(-4);
             s.events[3].conditions.level = 1;
         },
         {"opcode 2: the second setting's target event (-4) does not exist", P(PK::Event, 4), W}},
        {"83 second field",
         [](Scenario& s) {
             opcode(s.events[3], 2, 0, 1, 0);
             s.events[3].conditions.squad_count = 1;
             s.events[3].conditions.level = 3;
         },
         {"opcode 2: the second setting's field 3 is not a field", P(PK::Event, 4), W}},
        {"84 picture",
         [](Scenario& s) { s.events[0].picture = std::vector<uint8_t>(65536); },
         {"the event picture is larger than 65535 bytes", P(PK::Event, 1), E}},
        {"85 picture size",
         [](Scenario& s) {
             s.events[0].picture = std::vector<uint8_t>{2, 0, 2, 0, 1};
         },
         {"the event picture's size does not match its data", P(PK::Event, 1), W}},
        {"86 texts",
         [](Scenario& s) { s.events[2].question = std::string("\0", 1); },
         {"the question contains a NUL character", P(PK::Event, 3), E}},
    });
}

TEST(Validate, NoNamesNoPaletteNoSuchFindings) {
    auto s = morvek_test::editor_map();
    s.armies[0].leader = 200;
    s.buildings[0].goods[0] = 300;
    s.events[0].results.cast_spell = 99;
    s.objects[0].sprite = 99;
    s.buildings[0].picture_variant = 9;
    EXPECT_TRUE(validate(s).empty());
    auto fallback = palette::Palette::fallback();
    EXPECT_TRUE(validate(s, nullptr, &fallback).empty());
}

TEST(Validate, ErrorsFirstInDetectionOrder) {
    auto s = morvek_test::editor_map();
    s.texts[3] = "next";         // warning, scenario
    s.buildings[2].faction = 0;  // error
    s.armies[1].model = 0;       // error
    s.points[0].radius = 30;     // warning
    const auto found = validate(s);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].place, P(PK::Building, 3));
    EXPECT_EQ(found[1].place, P(PK::Army, 2));
    EXPECT_EQ(found[2].place, P(PK::Scenario));
    EXPECT_EQ(found[3].place, P(PK::Point, 1));
    EXPECT_EQ(found[1].severity, E);
    EXPECT_EQ(found[2].severity, W);
}

std::vector<uint8_t> drops_a_text(const Scenario& s) {
    auto p = s.to_payload();
    uint32_t at;
    std::memcpy(&at, p.data() + 24, 4);
    p.erase(std::find(p.begin() + at, p.end(), uint8_t(0)));
    return p;
}

std::vector<uint8_t> moves_an_army(const Scenario& s) {
    auto copy = s;
    copy.armies[0].x += 1;
    return copy.to_payload();
}

TEST(Validate, SelfCheckThroughAWriterSeam) {
    const auto s = morvek_test::editor_map();
    for (auto w : {drops_a_text, moves_an_army}) {
        const auto found = validate(s, nullptr, nullptr, w);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].place, P(PK::Map));
        EXPECT_EQ(found[0].severity, E);
    }
    EXPECT_EQ(validate(s, nullptr, nullptr, moves_an_army)[0].text, "the written map reads back different");
    // A map with an error never runs the writer.
    auto bad = s;
    bad.armies[0].faction = 0;
    const auto found = validate(bad, nullptr, nullptr, drops_a_text);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].text.find("faction"), std::string::npos);
    EXPECT_TRUE(self_check(s).ok());
    // The payload the map was read from stands in for reading the written
    // bytes back only when they are those bytes: a faulty writer is still found.
    const std::vector<uint8_t> read_from = s.to_payload();
    EXPECT_EQ(self_check(s, default_writer, &read_from).value(), read_from);
    EXPECT_EQ(self_check(s, moves_an_army, &read_from).error(), "the written map reads back different");
    std::vector<uint8_t> other = read_from;
    other.push_back(0);
    EXPECT_EQ(self_check(s, default_writer, &other).value(), read_from);
}

TEST(Validate, Display) {
    EXPECT_EQ((Issue{"t", P(PK::ClassStart, 1), E}).display(), "Archmage start (error): t");
    EXPECT_EQ((Issue{"t", P(PK::ClassStart, 7), W}).display(), "Hero start (warning): t");
    EXPECT_EQ(P(PK::Object, 0).text(), "Object 1");
    EXPECT_EQ(P(PK::Scenario).text(), "Scenario settings");
}

}  // namespace
}  // namespace editor::validate

namespace editor::validate {
namespace {

TEST(Validate, FindingsInRussian) {
    i18n::set_lang(i18n::Lang::Russian);
    auto s = morvek_test::editor_map();
    s.armies[1].id = 3;
    const auto found = validate(s);
    i18n::set_lang(i18n::Lang::English);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, "хранит номер 3; армии должны быть пронумерованы по порядку");
}

}  // namespace
}  // namespace editor::validate
