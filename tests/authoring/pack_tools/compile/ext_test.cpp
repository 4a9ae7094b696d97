#include "authoring/pack_tools/compile/ext.hpp"

#include <gtest/gtest.h>

#include "support/authoring/pack_tools/compile/fixture.hpp"

namespace {

using namespace morvek_test::pack_compile;

constexpr const char* W = "maps/m/map.toml";

std::string apply(const std::string& map_ext, const std::string& hero_ext = "",
                  std::vector<std::string> classes = {"knight"}, qm::qmm::Header* out = nullptr) {
    auto m = map_file();
    m.hero.classes = std::move(classes);
    if (!map_ext.empty()) m.ext = table(map_ext);
    if (!hero_ext.empty()) m.hero.ext = table(hero_ext);
    qm::qmm::Header h;
    std::string next, campaign;
    auto r = pack_tools::compile::apply_ext(W, m, h, next, campaign);
    if (out) *out = h;
    if (r.ok()) return "ok";
    EXPECT_EQ(r.error().diagnostics.size(), 1u);
    EXPECT_EQ(r.error().diagnostics[0].file, "");
    EXPECT_FALSE(r.error().diagnostics[0].line.has_value());
    return r.error().diagnostics[0].message;
}

constexpr const char* PRESET =
    "unknown_0 = 1\nunknown_4 = 2\ngold = 3\nmana = 4\nstart_building = 5\nunknown_17 = [6, 7]\n"
    "troops = [{ unit = 5 }, { unit = 200, level = 2, count = 9 }]\nx = 8\ny = 9\nartifacts = [1, 2, 3]\n"
    "spells = [1, 2, 3, 4, 5, 6]\n";

std::string preset_without(std::initializer_list<const char*> names) {
    std::string out;
    std::string all = PRESET;
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t end = all.find('\n', at);
        const std::string line = all.substr(at, end - at + 1);
        bool drop = false;
        for (const char* n : names) drop = drop || line.rfind(std::string(n) + " =", 0) == 0;
        if (!drop) out += line;
        at = end + 1;
    }
    return out;
}

TEST(PackExt, MapLevelKeysAndTheirMessages) {
    struct Case {
        const char* ext;
        const char* result;
    };
    const Case cases[] = {
        {"[qmm]\nstart_time = -1\n", "maps/m/map.toml: ext.qmm field `start_time` is out of range (0..=4294967295)"},
        {"[qmm]\nstart_time = 4294967296\n",
         "maps/m/map.toml: ext.qmm field `start_time` is out of range (0..=4294967295)"},
        {"[qmm]\nstart_time = 99999999999999999999999\n",
         "maps/m/map.toml: ext.qmm field `start_time` is out of range (0..=4294967295)"},
        {"[qmm]\ncarry_over = [1, 2, 3]\n", "maps/m/map.toml: ext.qmm field `carry_over` holds 3 values: 7 expected"},
        {"[qmm]\ncarry_over = \"x\"\n", "maps/m/map.toml: ext.qmm field `carry_over` is not an array of 7 integers"},
        {"[qmm]\ncarry_over = [1, 2, 3, 4, 5, 6, 256]\n",
         "maps/m/map.toml: ext.qmm field `carry_over` is out of range (0..=255)"},
        {"[qmm]\nzzz = 1\nstart_time = -1\n",
         "maps/m/map.toml: ext.qmm field `start_time` is out of range (0..=4294967295)"},
        {"[qmm]\nzzz = 1\n", "maps/m/map.toml: unknown ext.qmm field `zzz`"},
        {"qmm = 5\n", "maps/m/map.toml: ext.qmm is not a table"},
        {"[qmm]\nnext_map = 3\n", "maps/m/map.toml: ext.qmm field `next_map` is not a string"},
        {"[qmm]\nvictory_event = 1.5\n", "maps/m/map.toml: ext.qmm field `victory_event` is not an integer"},
        {"[qmm]\nvictory_event = 65536\n",
         "maps/m/map.toml: ext.qmm field `victory_event` is out of range (0..=65535)"},
        {"[qmm]\nunknown_0xd4 = [1, 2, 3]\n",
         "maps/m/map.toml: ext.qmm field `unknown_0xd4` holds 3 values: 4 expected"},
        {"[qmm]\nnamed_characters = [{ name = \"k\" }]\n", "ok"},  // read by the scenario builder, not here
        {"other = 1\n", "ok"},
        {"", "ok"},
    };
    for (const Case& k : cases) EXPECT_EQ(apply(k.ext), k.result) << k.ext;
}

TEST(PackExt, MapLevelKeysLandInTheHeader) {
    qm::qmm::Header h;
    std::string ext =
        "[qmm]\ngenerator_seed = 0x01020304\nunknown_0x34 = 4294967295\nstart_time = 77\n"
        "victory_event = 513\nunknown_0xd4 = [1, 2, 3, 4]\ndefeat_event = 2\nunknown_0xda = [5, 6, 7, 8]\n"
        "scenario_kind = 3\ncarry_over = [0, 1, 0, 1, 0, 1, 0]\nunknown_0x117 = [9, 9, 9, 9, 9]\n"
        "scenario_picture_index = 4\nunknown_0x121 = [1,2,3,4,5,6,7,8,9,10,11,12,13,14]\n"
        "named_character_slots = [";
    for (int i = 0; i < 32; ++i) ext += std::to_string(i) + (i < 31 ? "," : "]\n");
    ASSERT_EQ(apply(ext, "", {"knight"}, &h), "ok");
    EXPECT_EQ(h.unknown_20, (std::array<std::uint8_t, 4>{4, 3, 2, 1}));
    EXPECT_EQ(h.unknown_52, (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(h.start_value, 77u);
    EXPECT_EQ(h.victory_event, 513);
    EXPECT_EQ(h.defeat_event, 2);
    EXPECT_EQ(h.unknown_218[3], 8);
    EXPECT_EQ(h.scenario_kind, 3);
    EXPECT_EQ(h.unknown_272[1], 1);
    EXPECT_EQ(h.unknown_272[7], 9);
    EXPECT_EQ(h.unknown_288[0], 4);
    EXPECT_EQ(h.unknown_288[14], 14);
    EXPECT_EQ(h.character_units[31], 31);
    // In the payload, at the offsets of the format.
    qm::qmm::Scenario s;
    s.header = h;
    const auto payload = s.to_payload();
    EXPECT_EQ(payload[0x14], 4);
    EXPECT_EQ(payload[0x38], 77);
    EXPECT_EQ(payload[0xD2], 1);
    EXPECT_EQ(payload[0xD3], 2);
    EXPECT_EQ(payload[0xDD], 8);
    EXPECT_EQ(payload[0x10F], 3);
    EXPECT_EQ(payload[0x111], 1);
    EXPECT_EQ(payload[0x117], 9);
    EXPECT_EQ(payload[0x120], 4);
    EXPECT_EQ(payload[0x12E], 14);
}

TEST(PackExt, HeroPresetsAndTheirMessages) {
    const std::string one = std::string("[qmm]\n[[qmm.heroes]]\n") + PRESET;
    struct Case {
        std::string hero;
        std::vector<std::string> classes;
        const char* result;
    };
    const Case cases[] = {
        {one, {"knight"}, "ok"},
        {one + "[[qmm.heroes]]\n" + PRESET,
         {"knight"},
         "maps/m/map.toml: hero ext.qmm `heroes` holds 2 presets: 1 offered classes"},
        {one, {"bard"}, "maps/m/map.toml: hero class `bard` is unknown"},
        {"[qmm]\n[[qmm.heroes]]\n" + preset_without({"spells"}),
         {"knight"},
         "maps/m/map.toml: ext.qmm field `heroes[0]` is missing `spells`"},
        {"[qmm]\n[[qmm.heroes]]\n" + preset_without({"spells", "gold"}),
         {"knight"},
         "maps/m/map.toml: ext.qmm field `heroes[0]` is missing `gold`"},
        {"[qmm]\n[[qmm.heroes]]\n" + preset_without({"troops"}) + "troops = [{},{},{},{},{},{},{}]\n",
         {"knight"},
         "maps/m/map.toml: ext.qmm field `heroes[0].troops` holds 7 slots: 6 at most"},
        {"[qmm]\n[[qmm.heroes]]\n" + preset_without({"troops"}) + "troops = [{ unit = 1, rank = 2 }]\n",
         {"knight"},
         "maps/m/map.toml: ext.qmm field `heroes[0].troops[0]` has an unknown field `rank`"},
        {"[qmm]\n[[qmm.heroes]]\n" + preset_without({"troops"}) + "troops = [{ unit = 256 }]\n",
         {"knight"},
         "maps/m/map.toml: ext.qmm field `heroes[0].troops[0].unit` is out of range (0..=255)"},
        {"[qmm]\n[[qmm.heroes]]\n" + std::string(PRESET) + "speed = 1\n",
         {"knight"},
         "maps/m/map.toml: unknown ext.qmm field `heroes[0].speed`"},
        {"[qmm]\nheroes = 1\n", {"knight"}, "maps/m/map.toml: hero ext.qmm field `heroes` is not an array"},
        {"[qmm]\n[[qmm.unoffered]]\nslot = 0\n" + std::string(PRESET),
         {"knight"},
         "maps/m/map.toml: hero ext.qmm field `unoffered[0]`: slot 0 is offered"},
        {"[qmm]\n[[qmm.unoffered]]\n" + std::string(PRESET),
         {"knight"},
         "maps/m/map.toml: hero ext.qmm field `unoffered[0]` is missing `slot`"},
        {"[qmm]\nunoffered = [1]\n", {"knight"}, "maps/m/map.toml: hero ext.qmm field `unoffered[0]` is not a table"},
        {"[qmm]\n[[qmm.unoffered]]\nslot = 3\n",
         {"knight"},
         "maps/m/map.toml: ext.qmm field `unoffered[0].slot` is out of range (0..=2)"},
        {"[qmm]\n[[qmm.unoffered]]\nslot = 2\n" + std::string(PRESET), {"knight"}, "ok"},
        {"[qmm]\nzzz = 1\n", {"knight"}, "maps/m/map.toml: unknown hero ext.qmm field `zzz`"},
        {"qmm = 1\n", {"knight"}, "maps/m/map.toml: hero ext.qmm is not a table"},
    };
    for (const Case& k : cases) EXPECT_EQ(apply("", k.hero, k.classes), k.result) << k.hero;

    qm::qmm::Header h;
    ASSERT_EQ(apply("", "[qmm]\n[[qmm.unoffered]]\nslot = 2\n" + std::string(PRESET), {"knight"}, &h), "ok");
    const qm::qmm::HeroClass& r = h.hero_classes[2];
    EXPECT_EQ(r.unknown_0, (std::array<std::uint8_t, 4>{1, 0, 0, 0}));
    EXPECT_EQ(r.gold, 3u);
    EXPECT_EQ(r.start_building, 5);
    EXPECT_EQ(r.troops[0], (qm::qmm::TroopSlot{5, 0, 0}));
    EXPECT_EQ(r.troops[1], (qm::qmm::TroopSlot{200, 2, 9}));
    EXPECT_EQ(r.start_x, 8);
    EXPECT_EQ(r.spells[5], 6);
}

TEST(PackExt, SlotAndCharacterReaders) {
    using pack_tools::compile::Plain;
    const auto value = [](const std::string& toml) { return table("v = " + toml + "\n").at("v"); };
    const auto troop_message = [&](const std::string& toml) {
        auto r = pack_tools::compile::ext_troop_slots(W, "army[0].troops", value(toml));
        return r.ok() ? std::string("ok") : r.error().diagnostics.at(0).message;
    };
    EXPECT_EQ(troop_message("[{},{},{},{},{}]"),
              "maps/m/map.toml: ext.qmm field `army[0].troops` holds 5 slots: 6 expected");
    EXPECT_EQ(troop_message("3"), "maps/m/map.toml: ext.qmm field `army[0].troops` is not an array");
    EXPECT_EQ(troop_message("[{},{},1,{},{},{}]"), "maps/m/map.toml: ext.qmm field `army[0].troops[2]` is not a table");
    EXPECT_EQ(troop_message("[{},{},{},{},{},{ unit = 1, level = 2, count = 3 }]"), "ok");
    auto slots =
        pack_tools::compile::ext_troop_slots(W, "k", value("[{},{},{},{},{},{ unit = 1, level = 2, count = 3 }]"));
    EXPECT_EQ((*slots)[15], 1);
    EXPECT_EQ((*slots)[17], 3);

    const auto named = [&](const std::string& toml) {
        auto r = pack_tools::compile::ext_named_characters(W, value(toml));
        return r.ok() ? std::string("ok") : r.error().diagnostics.at(0).message;
    };
    EXPECT_EQ(named("[{ name = \"k\" }]"), "maps/m/map.toml: ext.qmm field `named_characters[0]` is missing `unit`");
    EXPECT_EQ(named("[{ unit = 1 }]"), "maps/m/map.toml: ext.qmm field `named_characters[0]` is missing `name`");
    EXPECT_EQ(named("[{ name = \"k\", unit = 1, age = 3 }]"),
              "maps/m/map.toml: ext.qmm field `named_characters[0]` has an unknown field `age`");
    EXPECT_EQ(named("{ a = 1 }"), "maps/m/map.toml: ext.qmm field `named_characters` is not an array");
    auto list =
        pack_tools::compile::ext_named_characters(W, value("[{ name = \"k\", unit = 7 }, { name = \"j\", unit = 0 }]"));
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0], (std::pair<std::string, std::uint8_t>{"k", 7}));

    auto i8 = pack_tools::compile::ext_i8_array(W, "r", value("[-128, 127, 0, -1]"));
    ASSERT_TRUE(i8.ok());
    EXPECT_EQ((*i8)[0], -128);
    EXPECT_FALSE(pack_tools::compile::ext_i8_array(W, "r", value("[-129, 0, 0, 0]")).ok());
    EXPECT_FALSE(pack_tools::compile::ext_u16_array(W, "r", value("[1, 2]")).ok());
    EXPECT_TRUE((pack_tools::compile::ext_bytes<5>(W, "r", value("[1, 2, 3, 4, 5]")).ok()));
}

}  // namespace
