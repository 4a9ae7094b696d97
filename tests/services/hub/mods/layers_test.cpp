// The layered game folder of a mod over a synthetic install: the layer
// chain, reuse and rebuild by the stamp, names matched ignoring case, one
// form of a picture, the base game left as it was; the active mod's
// fallbacks, the switch's folder and the pruning of prepared folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>
#include <tuple>

#include "core/diag/init.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/mods/active.hpp"
#include "services/hub/mods/folders.hpp"
#include "services/hub/mods/layers.hpp"
#include "services/hub/mods/map_gate.hpp"
#include "services/hub/mods/manifest.hpp"
#include "formats/qm/install/synthetic.hpp"
#include "formats/qm/stored/convert.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/services/hub/tree.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace th = morvek_test::hub;
using hub::Kind;
using V = std::vector<std::string>;

hub::Installed listed(const std::vector<std::tuple<std::string, Kind, V>>& entries) {
    hub::Installed list;
    for (const auto& [id, kind, req] : entries) {
        hub::InstalledEntry e;
        e.version = "1";
        e.kind = kind;
        e.requires_ = req;
        list.entries[id] = e;
    }
    return list;
}

TEST(LayerChain, RequirementsComeFirstOnceAndFailuresNameTheMods) {
    const auto list = listed({{"A", Kind::Mod, {"B", "C"}},
                              {"B", Kind::Mod, {"C"}},
                              {"C", Kind::Mod, {}},
                              {"L", Kind::Mod, {"M"}},
                              {"M", Kind::Mod, {"L"}},
                              {"S", Kind::Mod, {"S"}},
                              {"N", Kind::Mod, {"gone"}},
                              {"P", Kind::Map, {}}});
    EXPECT_EQ(*hub::mods::layer_chain(list, "A"), (V{"C", "B", "A"}));
    EXPECT_EQ(*hub::mods::layer_chain(list, "C"), V{"C"});
    struct Case {
        const char* id;
        const char* error;
    };
    for (const Case& c :
         {Case{"L", "L: mods need each other in a circle"}, Case{"S", "S: mods need each other in a circle"},
          Case{"N", "N needs gone, which is not installed"}, Case{"gone", "gone: not installed"},
          Case{"P", "P: not installed"}})
        EXPECT_EQ(hub::mods::layer_chain(list, c.id).error(), c.error) << c.id;
}

TEST(MapGates, HubMapsListedByTheModsTheyNeedAndBaseMapsByTheirBytes) {
    morvek_test::TempDir dir{"hub-gates"};
    const fs::path hub = dir.path();
    auto list = listed({{"A", Kind::Mod, {}},
                        {"B", Kind::Mod, {"A"}},
                        {"C", Kind::Mod, {}},
                        {"M1", Kind::Map, {"A"}},
                        {"M2", Kind::Campaign, {"C"}},
                        {"M3", Kind::Map, {}},
                        {"M4", Kind::Map, {"C"}},
                        {"M5", Kind::Map, {"M3"}}});
    list.entries["M1"].files = {"maps/one.qmm"};
    list.entries["M2"].files = {"maps/One.QMM", "notes/one.qmm"};
    list.entries["M3"].files = {"maps/free.qmm"};
    list.entries["M4"].files = {"maps/c.qmm"};
    list.entries["M5"].files = {"maps/second.qmm"};
    ASSERT_TRUE(hub::save_installed(hub, list));
    auto gate = hub::mods::MapGate::read(hub);
    EXPECT_EQ(gate.needs["one"], (V{"A", "C"})) << "two entries naming one stem collect both";
    EXPECT_TRUE(gate.active_chain.empty());
    struct Case {
        const char* file;
        bool duplicate;
        int without, with_b;
    };
    ASSERT_TRUE(hub::mods::write_active(hub, "B"));
    const auto active = hub::mods::MapGate::read(hub);
    EXPECT_EQ(active.active_chain, (V{"A", "B"}));
    for (const Case& c : {Case{"one.qmm", false, 2, 0}, Case{"ONE.qmm", false, 2, 0}, Case{"c.qmm", false, 2, 2},
                          Case{"free.qmm", false, 0, 1}, Case{"second.qmm", false, 0, 1}, Case{"free.qmm", true, 2, 2},
                          Case{"one.qmm", true, 2, 2}}) {
        EXPECT_EQ(gate.group(c.file, c.duplicate), c.without) << c.file;
        EXPECT_EQ(active.group(c.file, c.duplicate), c.with_b) << c.file;
    }
    // A chain that cannot be formed is no active mod.
    list.entries.erase("A");
    ASSERT_TRUE(hub::save_installed(hub, list));
    EXPECT_TRUE(hub::mods::MapGate::read(hub).active_chain.empty());

    th::put(hub / "base" / "Map.qmm", "abcd");
    th::put(hub / "game" / "MAP.QMM", "abcd");
    th::put(hub / "game" / "map.qmm.other", "abce");
    th::put(hub / "other" / "map.qmm", "abce");
    const hub::mods::BaseMaps base({hub / "base" / "Map.qmm", hub / "base" / "gone.qmm"});
    EXPECT_FALSE(base.origin(hub / "game" / "MAP.QMM"));
    EXPECT_TRUE(base.origin(hub / "other" / "map.qmm")) << "one byte differs";
    EXPECT_TRUE(base.origin(hub / "game" / "gone.qmm"));
    const hub::mods::InstallMaps installed({hub / "game" / "MAP.QMM"});
    EXPECT_TRUE(installed.has_same(hub / "base" / "Map.qmm"));
    EXPECT_FALSE(installed.has_same(hub / "other" / "map.qmm"));
}

// The output of the shell's own walk of the folder, hashed.
std::string shell_fingerprint(const fs::path& dir) {
    const std::string cmd =
        "cd '" + dir.string() +
        "' && find -L . -type f -printf '%P\\t%s\\t%Ts\\n' | LC_ALL=C sort | head -c -1 | sha256sum";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out.substr(0, 64);
}

struct Layered : ::testing::Test {
    morvek_test::TempDir dir{"hub-layers"};
    fs::path base = dir.path() / "base";
    fs::path hubdir = dir.path() / "hub";
    hub::Installed list;

    void SetUp() override {
        testtree::SyntheticInstall s;
        s.write_to(base);
        th::put(base / "data" / "units.ini", "base units");
        th::put(base / "Pics" / "X.UGS", std::string(3000, 'b'));
    }
    // A mod's files as they lie in its folder, listed as installed.
    void mod(const std::string& id, const std::map<std::string, std::string>& files, V requires_ = {},
             const std::string& version = "1") {
        for (const auto& [name, bytes] : files) th::put(hub::mods::mod_files_dir(hubdir, id) / name, bytes);
        hub::InstalledEntry e;
        e.version = version;
        e.kind = Kind::Mod;
        e.requires_ = std::move(requires_);
        list.entries[id] = e;
        ASSERT_TRUE(hub::save_installed(hubdir, list));
    }
    fs::path game(const std::string& id) { return hub::mods::mod_game_dir(hubdir, id); }
    // A rebuild renames a new folder into place; a reuse keeps the folder.
    ino_t game_inode(const std::string& id) {
        struct stat st {};
        return ::stat(game(id).c_str(), &st) == 0 ? st.st_ino : 0;
    }
    fs::path prepare(const std::string& id) {
        auto r = hub::mods::prepare_mod(hubdir, base, id);
        EXPECT_TRUE(r) << r.error();
        return r ? *r : fs::path();
    }
    // Every base file's bytes, mode and time.
    std::map<std::string, std::tuple<std::string, unsigned, int64_t>> base_state() {
        std::map<std::string, std::tuple<std::string, unsigned, int64_t>> out;
        for (const auto& e : fs::recursive_directory_iterator(base)) {
            if (!e.is_regular_file()) continue;
            struct stat st {};
            ::stat(e.path().c_str(), &st);
            out[e.path().string()] = {morvek_test::read_file(e.path()), unsigned(st.st_mode), int64_t(st.st_mtime)};
        }
        return out;
    }
};

TEST_F(Layered, ModsLieOverTheBaseInChainOrderAndTheBaseStaysAsItWas) {
    const auto before = base_state();
    mod("C", {{"Data/Units.ini", "from C"}, {"c.txt", "c"}});
    mod("B", {{"data/UNITS.INI", "from B"}}, {"C"});
    mod("A", {{"a.txt", "a"}}, {"B"});
    const fs::path g = prepare("A");
    EXPECT_EQ(g, game("A"));
    // The base's letter case wins; the top layer's bytes win.
    EXPECT_EQ(morvek_test::read_file(g / "data" / "units.ini"), "from B");
    EXPECT_FALSE(fs::exists(g / "Data"));
    EXPECT_EQ(morvek_test::read_file(g / "c.txt"), "c");
    EXPECT_EQ(morvek_test::read_file(g / "a.txt"), "a");
    EXPECT_TRUE(fs::exists(g / "Maps_Rus" / "Map0.qmm"));
    EXPECT_FALSE(fs::exists(hub::mods::mod_dir(hubdir, "A") / "game.tmp"));
    const auto stamp = hub::mods::read_stamp(g);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->layout, 2u);
    EXPECT_EQ(stamp->base, base.string());
    ASSERT_EQ(stamp->layers.size(), 3u);
    EXPECT_EQ(stamp->layers[0].id, "C");
    EXPECT_EQ(stamp->game, *hub::mods::game_fingerprint(g));
    EXPECT_EQ(stamp->base_files, shell_fingerprint(base));
    EXPECT_EQ(base_state(), before);

    hub::mods::keep_recent_game_folders(hubdir, 0);
    hub::mods::drop_game_folder(hubdir, "A");
    EXPECT_FALSE(fs::exists(g));
    EXPECT_EQ(base_state(), before);
}

TEST_F(Layered, AnUnchangedFolderIsReusedAndEachChangeRebuildsIt) {
    mod("A", {{"a.txt", "a"}});
    prepare("A");
    struct Case {
        const char* what;
        std::function<void()> change;
        bool rebuilt;
    };
    const std::vector<Case> cases{
        {"nothing", [] {}, false},
        {"a base file's time",
         [&] {
             fs::last_write_time(base / "data" / "units.ini",
                                 fs::last_write_time(base / "data" / "units.ini") - std::chrono::hours(1));
         },
         true},
        {"a resized game file", [&] { th::put(game("A") / "a.txt", "longer"); }, true},
        {"a deleted game file", [&] { fs::remove(game("A") / "a.txt"); }, true},
        {"a base file's link deleted from the game", [&] { fs::remove(game("A") / "Pics" / "X.UGS"); }, true},
        {"a base file's link replaced by a longer file",
         [&] {
             fs::remove(game("A") / "data" / "units.ini");
             th::put(game("A") / "data" / "units.ini", "longer than the base units");
         },
         true},
        {"another digest", [&] { th::put(hub::mods::mod_files_dir(hubdir, "A") / "a.txt", "b"); }, true},
        {"another version", [&] { mod("A", {}, {}, "2"); }, true},
        {"a stamp without its game value",
         [&] {
             auto s = *hub::mods::read_stamp(game("A"));
             s.game.clear();
             ASSERT_TRUE(hub::mods::write_fresh(game("A") / "stamp.json", record::to_pretty(s)));
         },
         false},
    };
    for (const Case& c : cases) {
        c.change();
        const ino_t before = game_inode("A");
        prepare("A");
        EXPECT_EQ(game_inode("A") != before, c.rebuilt) << c.what;
        EXPECT_EQ(hub::mods::read_stamp(game("A"))->game, *hub::mods::game_fingerprint(game("A"))) << c.what;
    }
}

TEST_F(Layered, OneFormOfAPictureIsLeftAndCaseTwinsOfOneModAreRefused) {
    th::put(hub::mods::mod_files_dir(hubdir, "P") / "pics" / "x.ugs", std::string(3000, 'm'));
    ASSERT_TRUE(qm::stored::compress_file(hub::mods::mod_files_dir(hubdir, "P") / "pics" / "x.ugs"));
    fs::remove(hub::mods::mod_files_dir(hubdir, "P") / "pics" / "x.ugs");
    mod("P", {});
    const fs::path g = prepare("P");
    V names;
    for (const auto& e : fs::directory_iterator(g / "Pics")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, V{"x.ugs.lz4"});
    EXPECT_EQ(morvek_test::read_file(base / "Pics" / "X.UGS"), std::string(3000, 'b'));

    mod("T", {{"a.ini", "1"}, {"A.ini", "2"}});
    const auto twins = hub::mods::prepare_mod(hubdir, base, "T");
    ASSERT_FALSE(twins);
    EXPECT_EQ(twins.error(), "a.ini: two files of one mod differ only in case");
    EXPECT_FALSE(fs::exists(game("T")));

    // A failed build keeps the folder that played before.
    const ino_t kept = game_inode("P");
    th::put(hub::mods::mod_files_dir(hubdir, "P") / "Q.ini", "1");
    th::put(hub::mods::mod_files_dir(hubdir, "P") / "q.ini", "2");
    EXPECT_FALSE(hub::mods::prepare_mod(hubdir, base, "P"));
    EXPECT_EQ(game_inode("P"), kept);
    EXPECT_FALSE(fs::exists(hub::mods::mod_dir(hubdir, "P") / "game.tmp"));

    for (const char* bad : {"a/b", "a b", ""})
        EXPECT_EQ(hub::mods::prepare_mod(hubdir, base, bad).error(), std::string(bad) + ": not a mod id");
}

TEST_F(Layered, TheActiveModFallsBackToTheBaseGameAndPruningKeepsTheRecentOnes) {
    const auto [code, log] = [&] {
        const fs::path log = dir.path() / "run.log";
        const int code = morvek_test::in_child([&] {
            morvek_test::set_env("MORVEK_LOG", log.string());
            morvek_test::set_env("MORVEK_HUB_DIR", hubdir.string());
            diag::init();
            const auto fail = [](const char* why) {
                std::fprintf(stderr, "%s\n", why);
                return 1;
            };
            // No choice: the base game, silently.
            if (hub::mods::active_install_dir(base) != base) return fail("no choice");
            mod("A", {{"a.txt", "a"}});
            mod("B", {{"b.txt", "b"}});
            mod("C", {{"c.txt", "c"}});
            for (const char* id : {"A", "B", "C"}) {
                auto used = hub::mods::use_mod(hubdir, base, std::string(id));
                if (!used || *used != game(id)) return fail("use");
                if (morvek_test::read_file(hub::mods::mod_dir(hubdir, id) / "last_played") != "") return fail("stamp");
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (hub::mods::active_mod(hubdir) != "C" || hub::mods::active_install_dir(base) != game("C"))
                return fail("active");
            hub::mods::keep_recent_game_folders(hubdir, 2);
            if (fs::exists(game("A")) || !fs::exists(game("B")) || !fs::exists(game("C"))) return fail("pruned");
            if (!fs::exists(hub::mods::mod_files_dir(hubdir, "A") / "a.txt")) return fail("files");
            // The active mod keeps its folder however many were played after it.
            (void)hub::mods::write_active(hubdir, "A");
            hub::mods::keep_recent_game_folders(hubdir, 0);
            if (!fs::exists(hub::mods::mod_dir(hubdir, "A") / "files") || fs::exists(game("B"))) return fail("kept");
            // An active mod no longer installed: one line, the choice cleared.
            list.entries.erase("A");
            (void)hub::save_installed(hubdir, list);
            if (hub::mods::active_install_dir(base) != base || hub::mods::active_mod(hubdir)) return fail("gone");
            if (hub::mods::active_install_dir(base) != base) return fail("again");
            // No mod: the base game, no choice left.
            (void)hub::mods::write_active(hubdir, "B");
            auto none = hub::mods::use_mod(hubdir, base, std::nullopt);
            if (!none || *none != base || fs::exists(hubdir / "active.json")) return fail("none");
            return 0;
        });
        return std::pair{code, morvek_test::read_file(log)};
    }();
    EXPECT_EQ(code, 0) << log;
    const std::string line = "hub: the active mod A is not installed; the base game is played\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
}

}  // namespace
