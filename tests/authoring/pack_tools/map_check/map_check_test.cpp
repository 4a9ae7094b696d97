// The map rules' findings, read from map.toml texts as an author writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "authoring/pack_tools/check/check.hpp"
#include "authoring/pack_tools/map_check/map_check.hpp"
#include "support/authoring/pack_tools/compile/fixture.hpp"

namespace {

using morvek_test::pack_compile::terrain_png;

constexpr const char* HEAD =
    "title = \"map.title\"\nstart_date = \"1300-04-01\"\n"
    "relations = [[1, 0, 0, -1], [0, 1, 0, 0], [0, 0, 1, 0], [-1, 0, 0, 1]]\n"
    "victory = { kind = \"defeat_all\" }\n";
constexpr const char* HERO = "[hero]\ncell = [1, 1]\nclasses = [\"knight\"]\ngold = 10\nmana = 1\ntroops = []\n";
const std::string ENEMY =
    "[[army]]\nid = \"e\"\nname = \"map.title\"\ncell = [30, 30]\nfaction = \"enemy\"\n"
    "model = \"bandits\"\ntroops = [{ unit = \"qm:swordsman\", count = 2 }]\n";

struct Said {
    std::string text;  // "severity file:line message | hint"
};

// A package of one map `m` on ground of one kind, with the extra files.
pack::load::Package package_of(const std::string& map_toml, bool imported, std::uint8_t ground,
                               pack::files::Files extra) {
    pack::files::Files files;
    files.files = {{"package.toml", std::string("id = \"p\"\nversion = \"1.0.0\"\nformat = 1\ntitle = \"map.title\"\n"
                                                "author = \"a\"\nlicense = \"MIT\"\n") +
                                        (imported ? "imported_from = \"x.qmm\"\n" : "")},
                   {"texts/en.toml", "[map]\ntitle = \"T\"\n"},
                   {"maps/m/map.toml", map_toml},
                   {"maps/m/terrain.png", terrain_png(50, 50, ground)}};
    for (auto& [k, v] : extra.files) files.files[k] = v;
    return pack::load::Package::parse(std::move(files)).first;
}

std::vector<std::string> said(const std::string& map_toml, bool imported = false, std::uint8_t ground = 5,
                              pack::files::Files extra = {}) {
    const auto p = package_of(map_toml, imported, ground, std::move(extra));
    EXPECT_FALSE(p.report.has_errors()) << p.report.to_text();
    pack::diag::Report r;
    pack_tools::map_check::check_maps(p, r);
    std::vector<std::string> out;
    for (const auto& d : r.diagnostics)
        out.push_back(std::string(d.severity == pack::diag::Severity::Error ? "E " : "W ") + d.file + ":" +
                      (d.line ? std::to_string(*d.line) : "-") + " " + d.message + " | " + d.hint.value_or("-"));
    return out;
}

std::string building(const std::string& id, const std::string& type, const std::string& cell) {
    return "[[building]]\nid = \"" + id + "\"\ntype = \"" + type + "\"\nname = \"map.title\"\ncell = " + cell +
           "\nfaction = \"enemy\"\n";
}

TEST(PackMapCheck, ACleanMapSaysNothing) {
    EXPECT_EQ(said(std::string(HEAD) + HERO + ENEMY), std::vector<std::string>{});
}

TEST(PackMapCheck, HeaderAndHero) {
    std::string m = std::string(HEAD) + HERO + ENEMY;
    m.replace(m.find("1300-04-01"), 10, "8285-01-18");
    m.replace(m.find("[1, 0, 0, -1]"), 13, "[4, 0, 0, -4]");
    m.replace(m.find("[\"knight\"]"), 10, "[\"ranger\", \"ranger\", \"priest\", \"priest\"]");
    EXPECT_EQ(said(m), (std::vector<std::string>{
                           "E maps/m/map.toml:2 `8285-01-18` is past the last start the game can hold (8285-01-17) | "
                           "write the start as YYYY-MM-DD",
                           "E maps/m/map.toml:3 a relation is outside \u22123..3 | use whole numbers from -3 to 3",
                           "E maps/m/map.toml:5 hero class `ranger` is listed twice | -",
                           "E maps/m/map.toml:5 hero class `priest` is unknown | use knight, archmage or ranger",
                           "E maps/m/map.toml:5 hero class `priest` is unknown | use knight, archmage or ranger"}));
}

TEST(PackMapCheck, FootprintsStopAtTheEdge) {
    const auto out = said(std::string(HEAD) + HERO + ENEMY + building("keep", "castle", "[2, 10]"));
    EXPECT_EQ(out,
              (std::vector<std::string>{"E maps/m/map.toml:18 building `keep`: its footprint goes past the top or left "
                                        "edge | move the building's cell down or right, or make it smaller"}));
}

TEST(PackMapCheck, ArmyAndPointCounts) {
    std::string m = std::string(HEAD) + HERO;
    for (int i = 0; i < 256; ++i) {
        std::string a = ENEMY;
        a.replace(a.find("\"e\""), 3, "\"e" + std::to_string(i) + "\"");
        a.replace(a.find("[30, 30]"), 8, "[" + std::to_string(i % 50) + ", " + std::to_string(10 + i / 50) + "]");
        m += a;
    }
    m += ENEMY;
    m.replace(m.rfind("faction = \"enemy\""), 17, "faction = \"ally\"\ngold = 70000");
    const auto out = said(m);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "E maps/m/map.toml:- 257 armies: a map holds 255 at most | an army is one byte in the file");
    EXPECT_NE(std::find_if(out.begin(), out.end(),
                           [](const std::string& s) {
                               return s.find("army `e`: gold 70000 is above 65535") != std::string::npos;
                           }),
              out.end());
}

TEST(PackMapCheck, ImportedFindingsFold) {
    std::string m = std::string(HEAD) + HERO;
    for (int i = 0; i < 3; ++i) m += "[[object]]\nkind = \"trees\"\ncell = [" + std::to_string(5 + i) + ", 7]\n";
    const auto out = said(m, true, 1);
    const std::string want =
        "W maps/m/map.toml:11 map `m`: 3 objects stand on water, as in the original map (first at (5, 7)) | "
        "trees and hills stand on land: move it";
    EXPECT_NE(std::find(out.begin(), out.end(), want), out.end()) << ::testing::PrintToString(out);
    // Hand-made, each is its own error, and the hero on water is one too.
    const auto hand = said(m, false, 1);
    EXPECT_EQ(std::count_if(hand.begin(), hand.end(),
                            [](const std::string& s) { return s.find("an object on water") != std::string::npos; }),
              3);
    EXPECT_NE(std::find(hand.begin(), hand.end(),
                        "E maps/m/map.toml:5 the hero starts on coastal_water (no walking there) | start him on land"),
              hand.end());
}

TEST(PackMapCheck, ImportedSurfacesWarn) {
    const auto out = said(std::string(HEAD) + HERO + ENEMY, true, 9);
    EXPECT_NE(
        std::find(out.begin(), out.end(),
                  "W maps/m/map.toml:5 the hero starts on impassable_swamp (no walking there) | start him on land"),
        out.end())
        << ::testing::PrintToString(out);
}

TEST(PackMapCheck, StrayFilesAndRawObjects) {
    pack::files::Files extra;
    extra.files = {{"maps/m/notes.txt", "x"},
                   {"maps/m/old/map.toml", "x"},
                   {"maps/m/extra.DLL", "x"},
                   {"maps/s/terrain.png", "x"}};
    const auto out = said(std::string(HEAD) + HERO + ENEMY + "[[object]]\ncell = [3, 3]\n", false, 5, extra);
    EXPECT_EQ(
        out,
        (std::vector<std::string>{
            "W maps/m/notes.txt:- not read: a map folder holds map.toml and terrain.png and events.qmm.toml only | "
            "move the file or remove it",
            "W maps/m/old/map.toml:- not read: a map folder holds map.toml, terrain.png, events.qmm.toml only | "
            "move the file or remove it",
            "E maps/s:- the map has no map.toml | add maps/s/map.toml and maps/s/terrain.png",
            "E maps/m/map.toml:18 a raw object needs `object.ext.qmm` with `class` (0..255) | "
            "write class = <n> under [object.ext.qmm]",
            "E maps/m/map.toml:18 a raw object needs a sprite | write `sprite = <n>` \u2014 the qm's picture id"}));
}

// The whole package check of one map, as report lines.
std::vector<std::string> checked(const std::string& map_toml, bool imported, pack::files::Files extra = {}) {
    const auto report = pack_tools::check::check(package_of(map_toml, imported, 5, std::move(extra)));
    std::vector<std::string> out;
    for (const auto& d : report.diagnostics)
        out.push_back(d.file + ":" + (d.line ? std::to_string(*d.line) : "-") + " " + d.message);
    return out;
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(PackMapCheck, ExtTablesAndBattlesInTheWholeCheck) {
    std::string m = std::string(HEAD) + HERO + ENEMY + "battle = \"lua:siege\"\n";
    for (int i = 0; i < 3; ++i)
        m += "[[object]]\ncell = [" + std::to_string(10 + i) + ", 3]\nsprite = 4\next = { qmm = { class = 7 } }\n";
    const auto imported = checked(m, true);
    EXPECT_TRUE(has(imported, "maps/m/map.toml:- map `m` keeps raw .QMm data in 3 records: they are not editable yet"))
        << ::testing::PrintToString(imported);
    EXPECT_TRUE(has(imported, "maps/m/map.toml:- map `m`, army `e`: the package has no scripts/siege.lua"));
    pack::files::Files script;
    script.files = {{"scripts/siege.lua", "return {}"}};
    const auto with_script = checked(m, true, script);
    EXPECT_FALSE(has(with_script, "maps/m/map.toml:- map `m`, army `e`: the package has no scripts/siege.lua"));
    const auto hand = checked(m, false);
    EXPECT_EQ(std::count(hand.begin(), hand.end(), "maps/m/map.toml:- only imported packages may carry raw .QMm data"),
              1);
}

TEST(PackMapCheck, BuildingsOverlapAndBridges) {
    const auto out = said(std::string(HEAD) + HERO + ENEMY + building("a", "village", "[20, 20]") +
                          building("b", "village", "[21, 20]") + building("c", "tavern", "[20, 20]"));
    EXPECT_TRUE(
        has(out,
            "E maps/m/map.toml:24 building `b` overlaps building `a` at (20, 20) | one building per cell: move one of "
            "them or make it smaller"))
        << ::testing::PrintToString(out);
    EXPECT_TRUE(
        has(out,
            "E maps/m/map.toml:30 building `c` overlaps building `b` at (20, 20) | one building per cell: move one of "
            "them or make it smaller"));
    // A bridge on water: nothing about the water (an all-water map leaves it unreached).
    const auto wet = said(std::string(HEAD) +
                              "[hero]\ncell = [1, 1]\nclasses = [\"knight\"]\ngold = 1\nmana = 1\ntroops = []\n" +
                              building("br", "stone_bridge", "[5, 5]"),
                          false, 1);
    for (const auto& line : wet)
        EXPECT_TRUE(line.find("building `br`") == std::string::npos ||
                    line.find("cannot be reached on foot") != std::string::npos)
            << line;
}

// The reach walks map.toml as its file reads now: the reader's document
// when it is of that text, else the text parsed afresh.
TEST(PackMapCheck, ReachReadsTheFileAsItStands) {
    const auto p = package_of(std::string(HEAD) + HERO + ENEMY, false, 1, {});
    const auto report = [](const pack::load::Package& q) {
        pack::diag::Report r;
        pack_tools::map_check::check_maps(q, r);
        return r.to_text();
    };
    const std::string kept = report(p);
    EXPECT_NE(kept.find("army `e` cannot be reached on foot from the hero's start"), std::string::npos) << kept;
    auto without = p;
    without.maps.at("m").doc.reset();
    EXPECT_EQ(report(without), kept);
    auto changed = p;
    changed.files.files["maps/m/map.toml"] +=
        "[[army]]\nid = \"f\"\nname = \"map.title\"\ncell = [40, 40]\n"
        "faction = \"enemy\"\nmodel = \"bandits\"\n";
    const std::string now = report(changed);
    EXPECT_NE(now.find("army `f` cannot be reached on foot from the hero's start"), std::string::npos) << now;
}

TEST(PackMapCheck, TableLines) {
    EXPECT_EQ(pack_tools::map_check::table_line("a = 1\n  [hero]  \n", "hero"), 2u);
    EXPECT_EQ(pack_tools::map_check::table_line("[hero] # here\n", "hero"), std::nullopt);
    EXPECT_EQ(pack_tools::map_check::table_line("[[hero]]\n", "hero"), std::nullopt);
}

// Two raw keys sharing a byte: an import writes them equal; given apart, the
// later key in ascending order would overwrite the other's byte unseen.
TEST(PackMapCheck, RawBuildingKeysThatShareAByteMustAgree) {
    struct Case {
        const char* qmm;
        std::vector<std::string> want;
    };
    const std::string hint = " | both keys write that byte: give them the same value there, or drop one";
    const Case cases[] = {
        {"start_for = [1, 2, 3]\nunknown_302 = [3, 0, 0, 0, 0, 0]\n", {}},
        {"start_for = [1, 2, 3]\nunknown_302 = [4, 0, 0, 0, 0, 0]\n",
         {"E maps/m/map.toml:18 building `b`: ext.qmm fields `start_for` and `unknown_302` give byte 302 different "
          "values" +
          hint}},
        {"stale_artifacts = [0, 0, 7, 0, 0, 0]\nunknown_352 = 7\n", {}},
        {"stale_artifacts = [0, 0, 7, 0, 0, 0]\nunknown_352 = 8\n",
         {"E maps/m/map.toml:18 building `b`: ext.qmm fields `stale_artifacts` and `unknown_352` give byte 352 "
          "different values" +
          hint}},
        {"unknown_302 = [9, 9, 9, 9, 9, 9]\nunknown_352 = 8\nstart_for = [0, 0, 0]\n",
         {"E maps/m/map.toml:18 building `b`: ext.qmm fields `start_for` and `unknown_302` give byte 302 different "
          "values" +
          hint}},
        // A value that does not read is the compile's to refuse, not a clash.
        {"start_for = [1, 2, 300]\nunknown_302 = [4, 0, 0, 0, 0, 0]\n", {}},
    };
    for (const Case& c : cases) {
        const std::string m = std::string(HEAD) + HERO + ENEMY + building("b", "village", "[20, 20]") +
                              "[building.ext.qmm]\n" + c.qmm;
        std::vector<std::string> clashes;
        for (const std::string& s : said(m, true))
            if (s.find("ext.qmm fields") != std::string::npos) clashes.push_back(s);
        EXPECT_EQ(clashes, c.want) << c.qmm;
    }
}

}  // namespace
