#include "authoring/pack_tools/compile/compile.hpp"

#include <gtest/gtest.h>

#include "packages/pack/aliases/table.hpp"
#include "support/authoring/pack_tools/compile/fixture.hpp"

namespace {

using namespace morvek_test::pack_compile;
using pack_tools::compile::compile_map;

std::string only_message(const pack::diag::Report& r) {
    EXPECT_EQ(r.diagnostics.size(), 1u) << r.to_text();
    return r.diagnostics.empty() ? std::string() : r.diagnostics[0].message;
}

const qm::data::UnitDef& base_unit(std::uint32_t index) {
    for (const auto& u : tables().units)
        if (u.global_index == index) return u;
    throw std::runtime_error("no base unit");
}

TEST(PackCompile, UnitAndItemRowsCopyTheirBasesAndTakePackageIds) {
    auto p = package();
    add_unit(p, unit("a", "qm:knight"));  // repeats a: skipped, its number 203 stays used
    add_unit(p, unit("d", "qm:knight"));
    const auto ids = pack_tools::compile::unit_ids(p);
    EXPECT_EQ(ids.at("a"), 200u);
    EXPECT_EQ(ids.at("b"), 201u);
    EXPECT_EQ(ids.at("c"), 202u);
    EXPECT_EQ(ids.at("d"), 204u);
    EXPECT_EQ(pack_tools::compile::item_ids(p).at("sword2"), 201u);

    auto c = compile_map(p, tables(), "en", "small");
    ASSERT_TRUE(c.ok()) << c.error().to_text();
    ASSERT_EQ(c->units.size(), 4u);  // no two rows share an id
    const qm::data::UnitDef& militia = base_unit(pack::aliases::table().unit.at("militiaman"));
    const qm::data::UnitDef& a = c->units[0];
    EXPECT_EQ(a.global_index, 200u);
    EXPECT_EQ(a.name, "T:unit.a");
    EXPECT_EQ(a.hits, 30);
    EXPECT_EQ(a.descript, militia.descript);  // a qm: base with only hits keeps the description
    EXPECT_EQ(a.cost, militia.cost);
    // b is a copy of a: a's overrides under its own, the root's frame.
    EXPECT_EQ(c->units[1].global_index, 201u);
    EXPECT_EQ(c->units[1].hits, 30);
    EXPECT_EQ(c->units[3].global_index, 204u);
    const std::uint64_t root_frame = 10ull * militia.global_index;
    ASSERT_EQ(c->unit_frames.size(), 4u);
    EXPECT_EQ(c->unit_frames[1].first, 201u);
    EXPECT_EQ(c->unit_frames[1].second, root_frame);
    ASSERT_EQ(c->items.size(), 2u);
    EXPECT_EQ(c->items[1].global_index, 201u);
    EXPECT_EQ(c->items[1].name, "T:item.sword2");
    EXPECT_TRUE(c->order.sorted);

    // compile_drawn skips the repeat the same way.
    auto drawn = pack_tools::compile::compile_drawn(p, tables(), "en", "small");
    ASSERT_TRUE(drawn.ok());
    EXPECT_EQ(drawn->units.size(), 4u);
}

TEST(PackCompile, SpecFailuresAreCollectedIntoOneReport) {
    struct Case {
        const char* name;
        std::vector<pack::content::UnitSpec> units;
        std::vector<pack::content::ItemSpec> items;
        std::vector<std::string> messages;
    };
    auto cyc_p = unit("p", "q");
    auto cyc_q = unit("q", "p");
    auto nameless = unit("n", "qm:knight");
    nameless.name = "no.such.key";
    const Case cases[] = {
        {"cycle", {cyc_p, cyc_q}, {}, {"base cycle through `p`", "base cycle through `q`"}},
        {"item as unit", {unit("x", "qm:item/sword_winner")}, {}, {"base `qm:item/sword_winner` is not a unit"}},
        {"unit as item", {}, {item("i", "qm:knight")}, {"base `qm:knight` is not an item"}},
        {"unknown alias", {unit("x", "qm:dragonfly")}, {}, {"unknown base `qm:dragonfly`"}},
        {"not in install", {unit("x", "qm:swordsman")}, {}, {"the install has no unit 12 (`qm:swordsman`)"}},
        {"other package", {unit("x", "elves:archer")}, {}, {"base `elves:archer` is not a unit"}},
        {"missing key", {nameless}, {}, {"text key `no.such.key` has no text"}},
        {"three at once",
         {unit("x", "qm:dragonfly"), unit("y", "qm:item/sword_winner")},
         {item("i", "qm:knight")},
         {"unknown base `qm:dragonfly`", "base `qm:item/sword_winner` is not a unit",
          "base `qm:knight` is not an item"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        pack::load::Package p = package();
        p.units.clear();
        p.items.clear();
        for (const auto& u : k.units) add_unit(p, u);
        for (const auto& i : k.items) add_item(p, i);
        p.maps.clear();  // no map is looked at
        auto c = compile_map(p, tables(), "en", "small");
        ASSERT_FALSE(c.ok());
        const auto& d = c.error().diagnostics;
        ASSERT_EQ(d.size(), k.messages.size()) << c.error().to_text();
        for (std::size_t i = 0; i < d.size(); ++i) {
            EXPECT_EQ(d[i].message, k.messages[i]);
            EXPECT_FALSE(d[i].file.empty());
            EXPECT_TRUE(d[i].line.has_value());
        }
    }
    // Each failure stands at its spec's file and line.
    pack::load::Package p = package();
    p.items.clear();
    add_item(p, item("i", "qm:knight"));
    auto c = compile_map(p, tables(), "en", "small");
    ASSERT_FALSE(c.ok());
    EXPECT_EQ(c.error().diagnostics[0].file, "items/i.toml");
    EXPECT_EQ(c.error().diagnostics[0].line, p.items[0].line);
}

TEST(PackCompile, TextsFallBackToTheFirstLanguageByCode) {
    auto p = package();
    p.texts["ru"]["only.ru"] = "Только";
    p.texts["de"]["only.ru"] = "Nur";
    p.texts["ru"]["map.title"] = "Брод";
    const pack_tools::compile::Texts en{p, "en"};
    EXPECT_EQ(*en.get("only.ru"), "Nur");  // "de" sorts first
    EXPECT_EQ(*en.get("map.title"), "The Ford");
    const pack_tools::compile::Texts ru{p, "ru"};
    EXPECT_EQ(*ru.get("map.title"), "Брод");
    p.texts.erase("de");
    EXPECT_EQ(*en.get("only.ru"), "Только");
    EXPECT_EQ(en.get("nowhere").error(), "text key `nowhere` has no text");
}

TEST(PackCompile, MissingMapsNameThePackagesMaps) {
    auto p = package();
    p.maps.clear();
    add_map(p, "west", 50, 50, map_file());
    add_map(p, "east", 50, 50, map_file());
    EXPECT_EQ(only_message(compile_map(p, tables(), "en", "north").error()),
              "no map `north` in the package: its maps are east, west");
    p.maps.clear();
    EXPECT_EQ(only_message(compile_map(p, tables(), "en", "north").error()),
              "no map `north` in the package: its maps are none");
    add_map(p, "torn", 50, 50, map_file());
    p.maps["torn"].map.reset();
    EXPECT_EQ(only_message(compile_map(p, tables(), "en", "torn").error()), "maps/torn/map.toml does not parse");
}

TEST(PackCompile, UnitReferencesOfTroops) {
    const auto ids = pack_tools::compile::unit_ids(package());
    struct Case {
        const char* text;
        std::optional<std::uint32_t> id;
        const char* error;
    };
    const Case cases[] = {
        {"qm:knight", 1u, ""},
        {"qm:unit/knight", 1u, ""},
        {"b", 201u, ""},
        {"qm:spell/healing", std::nullopt, "`qm:spell/healing` is not a unit: a spell cannot be a troop"},
        {"qm:item/sword_winner", std::nullopt, "`qm:item/sword_winner` is not a unit: a item cannot be a troop"},
        {"qm:dragonfly", std::nullopt, "unknown unit `qm:dragonfly`"},
        {"zz", std::nullopt, "no unit `zz` in the package"},
        {"elves:archer", std::nullopt,
         "units of other packages are not loaded yet (slice 1): use a qm: unit or a unit of this package"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        auto got = pack_tools::compile::unit_of(k.text, ids);
        if (k.id) {
            ASSERT_TRUE(got.ok()) << got.error();
            EXPECT_EQ(*got, *k.id);
        } else {
            EXPECT_EQ(got.error(), k.error);
        }
    }
}

TEST(PackCompile, MapNamesResolveTheStorysNames) {
    auto p = package();
    auto& m = *p.maps["small"].map;
    m.army = {placed(army("wolves")), placed(army("crows")), placed(army("wolves"))};
    m.army[1].value.battle = "battles/crows.toml";
    m.building = {placed(building("mill", "fort")), placed(building("keep", "castle"))};
    m.building[1].value.cell = {7, 5};
    auto c = compile_map(p, tables(), "en", "small");
    ASSERT_TRUE(c.ok()) << c.error().to_text();
    const pack::resolve::Resolve& r = c->names;
    EXPECT_EQ(r.unit("c"), 202u);
    EXPECT_EQ(r.item("sword"), 200u);
    EXPECT_EQ(r.army("wolves"), 3u);  // the last of a repeated id
    EXPECT_EQ(r.army("crows"), 2u);
    EXPECT_EQ(r.building("keep"), 2u);
    EXPECT_EQ(r.unit("zz"), std::nullopt);
    EXPECT_EQ(r.building("zz"), std::nullopt);
    EXPECT_EQ(c->names.battles, (std::map<std::uint8_t, std::string>{{2, "battles/crows.toml"}}));
}

TEST(PackCompile, TheStudioBuildMeasuresFootprintsFirst) {
    struct Case {
        std::optional<std::array<std::uint32_t, 2>> size;
        const char* error;
    };
    const Case cases[] = {
        {std::array<std::uint32_t, 2>{10, 2}, "building `mill`: its footprint 10×2 cannot be laid out"},
        {std::array<std::uint32_t, 2>{0, 3}, "building `mill`: its footprint 0×3 cannot be laid out"},
        {std::array<std::uint32_t, 2>{9, 9}, ""},
        {std::nullopt, ""},
    };
    for (const Case& k : cases) {
        auto p = package();
        auto b = building("mill", "town");
        b.cell = {9, 9};
        b.size = k.size;
        p.maps["big"].map->building = {placed(b)};
        auto c = pack_tools::compile::compile_drawn(p, tables(), "en", "big");
        if (*k.error) {
            ASSERT_FALSE(c.ok());
            EXPECT_EQ(only_message(c.error()), k.error);
        } else {
            EXPECT_TRUE(c.ok()) << c.error().to_text();
        }
    }
}

TEST(PackCompile, KeptObjectTextIsTheMapFileAsUtf8) {
    auto p = package();
    auto c = compile_map(p, tables(), "en", "small");
    ASSERT_TRUE(c.ok());
    p.files.files["maps/small/map.toml"] = "a = \"\xff\"\n";
    pack_tools::compile::keep_object_text(p, *c, "small");
    EXPECT_EQ(c->order.text, "a = \"\xEF\xBF\xBD\"\n");
    pack_tools::compile::keep_object_text(p, *c, "elsewhere");
    EXPECT_EQ(c->order.text, "a = \"\xEF\xBF\xBD\"\n");
    p.files.files.erase("maps/small/map.toml");
    pack_tools::compile::keep_object_text(p, *c, "small");
    EXPECT_EQ(c->order.text, "");
}

}  // namespace
