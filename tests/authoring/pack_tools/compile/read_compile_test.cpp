// A package read from its files and compiled: the map reader's records go
// through the compiler unchanged.
#include <gtest/gtest.h>

#include "authoring/pack_tools/compile/compile.hpp"
#include "support/authoring/pack_tools/compile/fixture.hpp"

namespace {

using namespace morvek_test::pack_compile;

constexpr const char* MAP = R"(title = "map.title"
start_date = "1-01-01"
relations = [[1, 0, 0, -1], [0, 1, 0, 0], [0, 0, 1, 0], [-2, 0, 0, 3]]
victory = { kind = "capture", building = "keep" }
hero = { cell = [1, 1], classes = ["knight", "ranger"], gold = 500, troops = [{ unit = "a", count = 3 }] }

[[object]]
kind = "trees"
cell = [3, 4]

[[building]]
id = "keep"
type = "castle"
name = "map.title"
cell = [9, 9]
faction = "enemy"
income = 100
recruit = [{ unit = "a", start = 1, max = 3 }]
ext = { qmm = { price_min = 5 } }

[[army]]
id = "band"
name = "map.title"
cell = [5, 5]
faction = "enemy"
model = "bandits"
gold = GOLD
leader = { unit = "a", name = "map.title" }

[[point]]
cell = [2, 2]
radius = 3
active = true

[ext.qmm]
carry_over = [1, 0, 1, 0, 1, 0, 1]
)";

pack::load::Package read(std::string gold) {
    std::string map = MAP;
    map.replace(map.find("GOLD"), 4, gold);
    pack::files::Files files;
    files.files = {{"package.toml",
                    "id = \"p\"\nversion = \"1.0.0\"\nformat = 1\ntitle = \"P\"\nauthor = \"a\"\nlicense = \"MIT\"\n"},
                   {"units/u.toml", "[[unit]]\nid = \"a\"\nbase = \"qm:knight\"\nname = \"map.title\"\n"},
                   {"texts/en.toml", "[map]\ntitle = \"The Ford\"\n"},
                   {"maps/m/map.toml", map},
                   {"maps/m/terrain.png", terrain_png(50, 50)}};
    return pack::load::Package::parse(std::move(files)).first;
}

TEST(PackReadCompile, AReadPackageCompiles) {
    const auto p = read("300");
    ASSERT_FALSE(p.report.has_errors()) << p.report.to_text();
    auto c = pack_tools::compile::compile_map(p, tables(), "en", "m");
    ASSERT_TRUE(c.ok()) << c.error().to_text();
    const auto& s = c->scenario;
    EXPECT_EQ(s.header.width, 50u);
    EXPECT_EQ(s.header.start_value, 518400u);
    EXPECT_EQ(s.header.relations[3], (std::array<std::int8_t, 4>{-2, 0, 0, 3}));
    EXPECT_EQ(s.header.offered_classes(), (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(s.header.unknown_272[1], 0);  // the raw carry_over
    ASSERT_EQ(s.buildings.size(), 1u);
    EXPECT_EQ(s.buildings[0].lowest_price, 5);
    EXPECT_EQ(s.buildings[0].attitudes, (std::array<std::int8_t, 4>{-2, 0, 0, 3}));
    EXPECT_EQ(s.armies.at(0).leader, 200);
    EXPECT_EQ(s.named_characters, (std::vector<qm::qmm::NamedCharacter>{{"The Ford", 200}}));
    EXPECT_EQ(s.points.at(0).model, 8);
    EXPECT_EQ(s.objects.at(0).object_class, 9);
    EXPECT_EQ(s.events.at(0).title, "The Ford#VICTORY");
    EXPECT_EQ(c->names.buildings.at("keep"), 1);
    auto again = qm::qmm::Scenario::parse_payload(s.to_payload());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, s);
}

TEST(PackReadCompile, ArmyGoldPastSixteenBitsIsRefused) {
    auto c = pack_tools::compile::compile_map(read("70000"), tables(), "en", "m");
    ASSERT_FALSE(c.ok());
    EXPECT_EQ(c.error().diagnostics.at(0).message, "maps/m/map.toml: army `band`: gold 70000 does not fit 16 bits");
}

}  // namespace
