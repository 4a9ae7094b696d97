// The maps step of package reading: each maps/<id>/map.toml makes one entry
// with its events, and a failing file leaves the rest of its entry.
#include <gtest/gtest.h>

#include "packages/pack/load/package.hpp"

namespace {

using pack::load::Package;

const std::string MAP =
    "title = \"t\"\nstart_date = \"1300-04-01\"\nrelations = [[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]]\n"
    "[hero]\ncell = [1, 2]\nclasses = [\"knight\"]\ngold = 5\n[victory]\nkind = \"qmm\"\n";
const std::string EVENTS = "[[event]]\nkind = 2\n[[event]]\nonce = 1\n";

pack::files::Files files_of(std::initializer_list<std::pair<const char*, std::string>> files) {
    pack::files::Files f;
    for (const auto& [p, b] : files) f.insert(p, b);
    return f;
}

TEST(PackLoadMaps, MapAndEventsMakeOneEntry) {
    auto [p, report] = Package::parse(files_of({{"maps/m1/map.toml", MAP},
                                                {"maps/m1/events.qmm.toml", EVENTS},
                                                {"maps/m1/terrain.png", "png"},
                                                {"maps/m2/map.toml", MAP}}));
    EXPECT_TRUE(report.diagnostics.empty()) << report.to_text();
    ASSERT_EQ(p.maps.size(), 2u);
    const auto& m1 = p.maps.at("m1");
    EXPECT_EQ(m1.id, "m1");
    EXPECT_EQ(m1.file, "maps/m1/map.toml");
    ASSERT_TRUE(m1.map);
    EXPECT_EQ(m1.map->victory.value, pack::map::Victory{pack::map::Qmm{}});
    ASSERT_TRUE(m1.events);
    ASSERT_EQ(m1.events->event.size(), 2u);
    EXPECT_EQ(m1.events->event[0].kind, 2);
    EXPECT_EQ(m1.events->event[1].once, 1);
    EXPECT_FALSE(p.maps.at("m2").events);
    EXPECT_EQ(p.files.files.count("maps/m1/terrain.png"), 1u) << "pictures stay in the file set";
}

TEST(PackLoadMaps, AFailingFileLeavesTheRestOfItsEntry) {
    auto [p, report] =
        Package::parse(files_of({{"maps/a/map.toml", MAP},
                                 {"maps/a/events.qmm.toml", "[[event]]\n[event.results]\nexprience = 3\n"},
                                 {"maps/b/map.toml", MAP + "zzz = 1\n"},
                                 {"maps/b/events.qmm.toml", EVENTS},
                                 {"maps/c/map.toml", "\xff"},
                                 {"maps/d/terrain.png", "png"}}));
    ASSERT_EQ(report.diagnostics.size(), 3u) << report.to_text();
    const auto& ev = report.diagnostics[0];
    EXPECT_EQ(ev.file, "maps/a/events.qmm.toml");
    EXPECT_EQ(ev.line, 3u);
    EXPECT_TRUE(ev.message.starts_with("unknown field `exprience`, expected one of `patrol_army`"));
    EXPECT_EQ(ev.hint, "did you mean `experience`?");
    const auto& bad = report.diagnostics[1];
    EXPECT_EQ(bad.file, "maps/b/map.toml");
    EXPECT_EQ(bad.line, 10u);
    EXPECT_EQ(bad.message, "unknown field `zzz`, expected one of `kind`, `army`, `building`, `cell`, `message`");
    EXPECT_EQ(report.diagnostics[2].file, "maps/c/map.toml");
    EXPECT_EQ(report.diagnostics[2].message, "not UTF-8 text");

    ASSERT_EQ(p.maps.size(), 3u) << "a lone terrain.png makes no entry";
    EXPECT_TRUE(p.maps.at("a").map);
    EXPECT_FALSE(p.maps.at("a").events);
    EXPECT_FALSE(p.maps.at("b").map);
    EXPECT_TRUE(p.maps.at("b").events);
    EXPECT_FALSE(p.maps.at("c").map);
    EXPECT_EQ(p.report, report);
}

TEST(PackLoadMaps, DeeperMapFilesAreNotMaps) {
    auto [p, report] = Package::parse(files_of({{"maps/m1/old/map.toml", MAP}, {"maps/map.toml", MAP}}));
    EXPECT_TRUE(p.maps.empty());
    ASSERT_EQ(report.diagnostics.size(), 2u);
    EXPECT_EQ(report.diagnostics[0].message, "not read: a map's files sit directly in its folder");
    EXPECT_EQ(report.diagnostics[1].message, "not read: a map is maps/<id>/map.toml with maps/<id>/terrain.png");
}

}  // namespace
