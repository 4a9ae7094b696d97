// Installs from a folder hub and from the loopback server: the plan's
// order, files that must match the catalog before they take their names,
// archives unpacked into a mod, wrapped files, and the installed list kept
// whole when installs run together.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "services/hub/guards.hpp"
#include "services/hub/hub.hpp"
#include "services/hub/mods/folders.hpp"
#include "services/hub/mods/manifest.hpp"
#include "support/child.hpp"
#include "support/services/hub/tree.hpp"
#include "support/services/net/loopback.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace th = morvek_test::hub;
using hub::Kind;
using morvek_test::net::Loopback;
using morvek_test::net::Route;
using V = std::vector<std::string>;

struct HubFolder : ::testing::Test {
    morvek_test::TempDir dir{"hub-inst"};
    fs::path src = dir.path() / "src";
    fs::path home = dir.path() / "hub";
    hub::Hub hub{hub::Source{hub::Source::Folder{src}}, home};

    // A map entry with one file served from the folder.
    hub::Entry map(const std::string& id, const std::string& name, const std::string& bytes, V requires_ = {}) {
        th::put(src / "maps" / name, bytes);
        return th::entry(id, Kind::Map, {th::file_ref("maps/" + name, name, bytes)}, std::move(requires_));
    }
    hub::Catalog catalog(std::vector<hub::Entry> entries) {
        hub::Catalog c;
        c.entries = std::move(entries);
        return c;
    }
};

TEST_F(HubFolder, RequirementsComeFirstAndEachIsListed) {
    const auto c = catalog({map("A", "a.qmm", "a", {"B", "C"}), map("B", "b.qmm", "b", {"D"}),
                            map("C", "c.qmm", "c", {"D"}), map("D", "d.qmm", "d")});
    auto r = hub.install(c, "A", true);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, (V{"D", "B", "C", "A"}));
    const auto list = hub::read_installed(home);
    ASSERT_EQ(list.entries.size(), 4u);
    EXPECT_EQ(list.entries.at("A").files, V{"maps/a.qmm"});
    EXPECT_EQ(list.entries.at("A").sources, c.entries[0].files);
    EXPECT_EQ(morvek_test::read_file(home / "maps" / "d.qmm"), "d");
    EXPECT_FALSE(fs::exists(home / "downloads"));
    // Installed requirements are not fetched again.
    EXPECT_EQ(*hub.install(c, "A", true), V{"A"});
}

TEST_F(HubFolder, AFileThatDoesNotMatchNeverTakesItsNameAndTheFirstEntryStays) {
    auto bad = map("A", "a.qmm", "a", {"B"});
    bad.files[0].size = 2;
    const auto c = catalog({bad, map("B", "b.qmm", "b")});
    EXPECT_EQ(hub.install(c, "A", false).error(), "maps/a.qmm: the file does not match the catalog");
    EXPECT_FALSE(fs::exists(home / "maps" / "a.qmm"));
    EXPECT_FALSE(fs::exists(home / "downloads"));
    const auto list = hub::read_installed(home);
    EXPECT_TRUE(list.has("B"));
    EXPECT_FALSE(list.has("A"));
}

TEST_F(HubFolder, MapsOfOthersAndArchivesInMapsAreRefused) {
    const auto first = map("X", "a.qmm", "one");
    ASSERT_TRUE(hub.install(catalog({first}), "X", true));
    auto other = map("Y", "a.qmm", "two");
    EXPECT_EQ(hub.install(catalog({first, other}), "Y", true).error(), "maps/a.qmm: belongs to X");
    EXPECT_EQ(morvek_test::read_file(home / "maps" / "a.qmm"), "one");

    auto archive = map("Z", "z.zip", th::zip({{"x", "x"}}));
    archive.files[0].archive = true;
    EXPECT_EQ(hub.install(catalog({archive}), "Z", true).error(), "maps/z.zip: only a mod may be an archive");
    EXPECT_FALSE(hub::read_installed(home).has("Z"));
    EXPECT_FALSE(fs::exists(home / "downloads"));
}

TEST_F(HubFolder, LanguagesChooseTheFiles) {
    auto e = map("L", "ru.qmm", "r");
    e.files[0].lang = "ru";
    e.files.push_back(map("L", "en.qmm", "e").files[0]);
    e.files.back().lang = "en";
    e.files.push_back(map("L", "all.qmm", "x").files[0]);
    ASSERT_TRUE(hub.install(catalog({e}), "L", false));
    const auto rec = hub::read_installed(home).entries.at("L");
    EXPECT_EQ(rec.files, (V{"maps/en.qmm", "maps/all.qmm"}));
    EXPECT_EQ(rec.lang, "en");
}

TEST_F(HubFolder, TheModInPlayIsNotRemoved) {
    th::put(src / "r.txt", "r");
    const auto c = catalog({th::entry("m", Kind::Mod, {th::file_ref("r.txt", "r.txt", "r")})});
    ASSERT_TRUE(hub.install(c, "m", true));
    ASSERT_TRUE(hub::mods::write_active(home, "m"));
    EXPECT_EQ(hub.remove(c, "m").error(), "m: played now; choose another mod first");
    EXPECT_TRUE(hub::read_installed(home).has("m"));
    ASSERT_TRUE(hub::mods::write_active(home, std::nullopt));
    EXPECT_TRUE(hub.remove(c, "m"));
    EXPECT_FALSE(fs::exists(home / "mods" / "m"));
}

TEST_F(HubFolder, AnArchiveModIsUnpackedIntoItsOwnFolder) {
    const std::string z = th::zip({{"Data/", ""}, {"Data/a.txt", "aa"}, {"Data\\b.txt", "bbb"}});
    th::put(src / "m.zip", z);
    auto f = th::file_ref("m.zip", "m.zip", z);
    f.archive = true;
    const auto c = catalog({th::entry("m", Kind::Mod, {f, th::file_ref("x/readme.txt", "readme.txt", "r")})});
    th::put(src / "x" / "readme.txt", "r");
    auto r = hub.install(c, "m", true);
    ASSERT_TRUE(r) << r.error();
    const auto rec = hub::read_installed(home).entries.at("m");
    EXPECT_EQ(rec.files, (V{"mods/m/files/Data/a.txt", "mods/m/files/Data/b.txt", "mods/m/files/readme.txt"}));
    EXPECT_TRUE(rec.sources.empty());
    const auto m = hub::mods::read_manifest(home, "m");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->files.size(), 3u);
    EXPECT_EQ(m->files[1].path, "Data/b.txt");
    EXPECT_EQ(m->files[1].size, 3u);
    EXPECT_EQ(m->sources, c.entries[0].files);
    EXPECT_EQ(hub::installed_sources(home, hub::read_installed(home), "m"), c.entries[0].files);
    EXPECT_FALSE(fs::exists(home / "mods" / "m" / "files.tmp"));

    // A refused archive leaves the installed mod as it was.
    const std::string evil = th::zip({{"../x", "x"}});
    th::put(src / "m.zip", evil);
    auto g = th::file_ref("m.zip", "m.zip", evil);
    g.archive = true;
    EXPECT_EQ(hub.install(catalog({th::entry("m", Kind::Mod, {g})}), "m", true).error(),
              "../x: not a file name a mod may use");
    EXPECT_EQ(morvek_test::read_file(home / "mods" / "m" / "files" / "Data" / "a.txt"), "aa");
    EXPECT_EQ(hub::mods::read_manifest(home, "m"), m);
    EXPECT_FALSE(fs::exists(home / "mods" / "m" / "files.tmp"));
    EXPECT_FALSE(fs::exists(dir.path() / "x"));
}

TEST_F(HubFolder, AModWithNoChosenFilesGetsAnEmptyFolderAndManifest) {
    auto f = th::file_ref("x/en.txt", "en.txt", "e");
    f.lang = "en";
    th::put(src / "x" / "en.txt", "e");
    ASSERT_TRUE(hub.install(catalog({th::entry("m", Kind::Mod, {f})}), "m", true));
    EXPECT_TRUE(hub::read_installed(home).entries.at("m").files.empty());
    EXPECT_TRUE(fs::is_directory(home / "mods" / "m" / "files"));
    const auto m = hub::mods::read_manifest(home, "m");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->files.empty());
}

TEST_F(HubFolder, InstallsRunTogetherLoseNoEntry) {
    std::vector<hub::Entry> entries;
    for (int i = 0; i < 8; ++i)
        entries.push_back(map("e" + std::to_string(i), std::to_string(i) + ".qmm", std::to_string(i)));
    const auto c = catalog(entries);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { (void)hub.install(c, "e" + std::to_string(i), true); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(hub::read_installed(home).entries.size(), 8u);
}

struct HubServer : ::testing::Test {
    Loopback net;
    morvek_test::TempDir dir{"hub-net"};
    hub::Hub hub{hub::Source{hub::Source::Address{"https://other.test/h"}}, dir.path()};
};

TEST_F(HubServer, AWrappedFileComesFromItsArchiveWhenTheBareMirrorFails) {
    const std::string map = "the map";
    const std::string z = th::zip({{"inner.qmm", map}});
    auto f = th::file_ref("https://other.test/w.zip", "a.qmm", map);
    f.wrapped = "zip", f.member = "inner.qmm", f.archive_size = z.size(), f.archive_sha256 = digest::sha256(z);
    f.mirrors = {"https://own.test/hub/bare/a.qmm"};
    net.server.route("/w.zip", Route::text(z));
    net.server.route("/hub/bare/a.qmm", Route::text("nope", 404));
    hub::Catalog c;
    c.entries = {th::entry("w", Kind::Map, {f})};
    ::testing::internal::CaptureStderr();
    auto r = hub.install(c, "w", true);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r) << r.error() << log;
    EXPECT_EQ(morvek_test::read_file(dir.path() / "maps" / "a.qmm"), map);
    EXPECT_NE(log.find("https://other.test/w.zip: https://own.test/hub/bare/a.qmm: "), std::string::npos) << log;
    EXPECT_NE(log.find("https://other.test/w.zip: from https://other.test/w.zip"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(dir.path() / "downloads"));

    // A member other than the file listed is read whole and refused as
    // not the catalog's file.
    f.size = map.size() - 1;
    f.mirrors.clear();
    c.entries = {th::entry("w", Kind::Map, {f})};
    EXPECT_EQ(hub.install(c, "w", true).error(),
              "https://other.test/w.zip: the file in the archive does not match the catalog");
}

TEST_F(HubServer, AFileOverMirrorsIsCheckedAtEachAddress) {
    auto f = th::file_ref("https://other.test/a.qmm", "a.qmm", "good");
    f.mirrors = {"https://u:secret@own.test/hub/a.qmm"};
    net.server.route("/hub/a.qmm", Route::text("evil"));
    net.server.route("/a.qmm", Route::text("good"));
    hub::Catalog c;
    c.entries = {th::entry("a", Kind::Map, {f})};
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(hub.install(c, "a", true));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("https://other.test/a.qmm: https://own.test/hub/a.qmm: https://other.test/a.qmm: the file does "
                       "not match the catalog"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("https://other.test/a.qmm: from https://other.test/a.qmm"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    EXPECT_EQ(net.server.count("/a.qmm"), 1);
}

// A hub archive that never ends: the download stops once it passes the
// catalog's size, nothing on disk ever grows past that, and the log says why.
TEST_F(HubServer, AnArchiveThatNeverEndsStopsAtItsCatalogSize) {
    Route endless = Route::text(std::string(65536, 'z'));
    endless.endless = true;
    // Paced, so the watch below sees the file grow.
    endless.pace = std::chrono::milliseconds(20);
    net.server.route("/h/mods/big.zip", endless);
    const std::uint64_t size = 300000;
    auto f = th::file_ref("mods/big.zip", "big.zip", std::string(size, 'z'));
    f.archive = true;
    hub::Catalog c;
    c.entries = {th::entry("big", Kind::Mod, {f})};
    std::atomic<bool> done{false};
    std::atomic<std::uint64_t> most{0};
    std::thread watch([&] {
        while (!done) {
            std::error_code ec;
            for (auto it = fs::recursive_directory_iterator(dir.path(), ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                std::error_code sec;
                if (it->is_regular_file(sec)) most = std::max<std::uint64_t>(most, it->file_size(sec));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    ::testing::internal::CaptureStderr();
    auto r = hub.install(c, "big", true);
    const std::string log = ::testing::internal::GetCapturedStderr();
    done = true;
    watch.join();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "mods/big.zip: the file does not match the catalog");
    EXPECT_NE(log.find("\"mods/big.zip\": \"https://other.test/h/mods/big.zip\": the download stopped, the file is "
                       "over 300000 bytes (the catalog's size)"),
              std::string::npos)
        << log;
    EXPECT_LE(most.load(), size) << "the disk never holds more than the catalog's size";
    EXPECT_GT(most.load(), 0u) << "the watch saw the download";
    EXPECT_FALSE(fs::exists(dir.path() / "downloads"));
    EXPECT_FALSE(hub::read_installed(dir.path()).has("big"));
}

}  // namespace
