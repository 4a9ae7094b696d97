// Repairs from the recorded sources, updates decided by digests, the
// languages of installed map files, and removal that spares what others use.
#include "services/hub/repair.hpp"

#include <gtest/gtest.h>

#include "services/hub/guards.hpp"
#include "services/hub/hub.hpp"
#include "services/hub/maps.hpp"
#include "services/hub/mods/manifest.hpp"
#include "support/child.hpp"
#include "support/services/hub/tree.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace th = morvek_test::hub;
using hub::Kind;
using V = std::vector<std::string>;

struct HubRepair : ::testing::Test {
    morvek_test::TempDir dir{"hub-rep"};
    fs::path src = dir.path() / "src";
    fs::path home = dir.path() / "hub";
    hub::Hub hub{hub::Source{hub::Source::Folder{src}}, home};
    hub::Catalog c;

    hub::Entry& map(const std::string& id, const std::string& name, const std::string& bytes, V requires_ = {}) {
        th::put(src / "maps" / name, bytes);
        c.entries.push_back(
            th::entry(id, Kind::Map, {th::file_ref("maps/" + name, name, bytes)}, std::move(requires_)));
        th::put(src / "index.json", record::to_text(c));
        return c.entries.back();
    }
};

TEST_F(HubRepair, DamagedMapsAreFetchedAgainAndAFailureStopsOnlyItsEntry) {
    map("a", "a.qmm", "aaaa");
    map("b", "b.qmm", "bbbb");
    ASSERT_TRUE(hub.install(c, "a", true));
    ASSERT_TRUE(hub.install(c, "b", true));
    EXPECT_TRUE(hub::damaged_map_files(home).empty());
    th::put(home / "maps" / "a.qmm", "aa");
    fs::remove(home / "maps" / "b.qmm");
    fs::remove(src / "maps" / "a.qmm");
    EXPECT_EQ(hub::damaged_map_files(home), (std::vector<fs::path>{home / "maps" / "a.qmm", home / "maps" / "b.qmm"}));
    const auto r = hub.repair_maps();
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_TRUE(r.failed[0].starts_with("a: maps/a.qmm: ")) << r.failed[0];
    EXPECT_EQ(r.repaired, V{"b"});
    EXPECT_EQ(morvek_test::read_file(home / "maps" / "b.qmm"), "bbbb");
}

TEST_F(HubRepair, AMapWithoutSourcesGetsThemFromTheCatalog) {
    map("a", "a.qmm", "aaaa");
    hub::Installed list;
    list.entries["a"] = {"1", Kind::Map, "", {}, {}, {"maps/a.qmm"}, {}};
    ASSERT_TRUE(hub::save_installed(home, list));
    EXPECT_EQ(hub.repair_maps().repaired, V{"a"});
    EXPECT_EQ(hub::read_installed(home).entries.at("a").sources, c.entries[0].files);
}

TEST_F(HubRepair, ADamagedModIsWrittenAgainWhole) {
    th::put(src / "m" / "x.txt", "x");
    c.entries.push_back(th::entry("m", Kind::Mod, {th::file_ref("m/x.txt", "x.txt", "x")}));
    ASSERT_TRUE(hub.install(c, "m", true));
    EXPECT_EQ(*hub.repair_mod("m"), false);
    th::put(home / "mods" / "m" / "files" / "x.txt", "y");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(*hub.repair_mod("m"), true);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("hub: restored the damaged files of mod m: x.txt"),
              std::string::npos);
    EXPECT_EQ(morvek_test::read_file(home / "mods" / "m" / "files" / "x.txt"), "x");
}

TEST_F(HubRepair, UpdatesFollowTheDigests) {
    auto e = th::entry("e", Kind::Map, {th::file_ref("p", "a", "1"), th::file_ref("p", "b", "2")});
    const std::vector<hub::FileRef> same{e.files[1], e.files[0]};
    EXPECT_FALSE(hub::entry_needs_update(e, "ru", same));
    e.files.push_back(th::file_ref("p", "c", "3"));
    EXPECT_TRUE(hub::entry_needs_update(e, "ru", same));
    EXPECT_TRUE(hub::entry_needs_update(e, "ru", std::nullopt));

    hub::Installed list;
    list.entries["e"] = {"1", Kind::Map, "", {}, {}, {"maps/a"}, {}};
    hub::Catalog cat;
    cat.entries = {e};
    EXPECT_TRUE(hub::update_available(home, cat, list, "e", "ru"));
    cat.entries.clear();
    EXPECT_FALSE(hub::update_available(home, cat, list, "e", "ru"));
}

TEST_F(HubRepair, RemovalRespectsNeedsAndSharedMaps) {
    map("b", "b.qmm", "b");
    map("a", "a.qmm", "a", {"b"});
    ASSERT_TRUE(hub.install(c, "a", true));
    EXPECT_EQ(hub.remove(c, "b").error(), "b: needed by a");
    EXPECT_TRUE(fs::exists(home / "maps" / "b.qmm"));
    EXPECT_TRUE(hub.remove(c, "nothing"));

    // Another entry listing the same path keeps the file.
    hub::Installed list = hub::read_installed(home);
    list.entries["twin"] = list.entries.at("a");
    list.entries["twin"].requires_.clear();
    ASSERT_TRUE(hub::save_installed(home, list));
    ASSERT_TRUE(hub.remove(c, "a"));
    EXPECT_TRUE(fs::exists(home / "maps" / "a.qmm"));
    ASSERT_TRUE(hub.remove(c, "twin"));
    EXPECT_FALSE(fs::exists(home / "maps" / "a.qmm"));
    EXPECT_EQ(hub::read_installed(home).entries.size(), 1u);

    th::put(src / "m" / "x.txt", "x");
    c.entries.push_back(th::entry("m", Kind::Mod, {th::file_ref("m/x.txt", "x.txt", "x")}));
    ASSERT_TRUE(hub.install(c, "m", true));
    th::put(home / "mods" / "m" / "game" / "stamp.json", "{}");
    ASSERT_TRUE(hub.remove(c, "m"));
    EXPECT_FALSE(fs::exists(home / "mods" / "m"));
}

}  // namespace
