#include <gtest/gtest.h>

#include "core/diag/thread.hpp"
#include "core/i18n/lang.hpp"
#include "game/rules/save/fixture.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/listing.hpp"
#include "game/rules/save/writer.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"

namespace rules::save {
namespace {

using namespace test;

TEST(SaveFolders, Slugs) {
    struct Case {
        std::string name, want;
    };
    const Case cases[] = {{"Quick save", "Quick_save"},
                          {"Поход 1", "Поход_1"},
                          {" a ", "_a_"},
                          {"!!", "save"},
                          {"", "save"},
                          {"   ", "save"},
                          {std::string(100, 'x'), std::string(60, 'x')},
                          {"a-b_c", "a-b_c"},
                          // Letters and digits of every script stay, by the program's own tables.
                          {"x²½", "x²½"},
                          {"Ⅻ ٣ Ἀθῆναι", "Ⅻ_٣_Ἀθῆναι"},
                          {"a·b€", "a_b_"}};
    for (const Case& c : cases) EXPECT_EQ(slug(c.name), c.want) << c.name;
    EXPECT_EQ(map_slot_key_of_file("ΣΟΦΊΑ x²"), "σοφία_x²");
}

TEST(SaveFolders, DateNames) {
    const auto before = i18n::override_lang();
    i18n::set_override(i18n::Lang::English);
    EXPECT_EQ(date_name(59.9), "Less than an hour");
    EXPECT_EQ(date_name(60), "0.01.00, 1 h");
    EXPECT_EQ(date_name(1500), "0.01.01, 1 h");
    EXPECT_EQ(date_name(518400.0 + 43200 * 2 + 1440 * 5 + 13 * 60), "1.03.05, 13 h");
    i18n::set_override(i18n::Lang::Russian);
    EXPECT_EQ(date_name(1500), "0.01.01, 1 ч");
    i18n::set_override(before);
}

TEST(SaveFolders, GamesFolderNames) {
    EXPECT_EQ(saves_dir_of("/saves", "/data/My Game!"), fs::path("/saves/My Game_-04e16158"));
    EXPECT_TRUE(saves_dir_of("/saves", "/data/ x²½ Ünï·\u3000").filename().native().starts_with("x²½ Ünï__-"));
    morvek_test::TempDir dir;
    fs::create_directories(dir / "real" / "Quel");
    fs::create_directory_symlink(dir / "real" / "Quel", dir / "Link");
    const fs::path via_link = saves_dir_of("/s", dir / "Link"), direct = saves_dir_of("/s", dir / "real" / "Quel");
    EXPECT_TRUE(via_link.filename().native().starts_with("Link-"));
    EXPECT_EQ(via_link.filename().native().substr(5), direct.filename().native().substr(5));
}

TEST(SaveFolders, RootFromTheEnvironment) {
    {
        morvek_test::EnvVar v("MORVEK_SAVE_DIR", "/tmp/somewhere");
        EXPECT_EQ(default_dir(), fs::path("/tmp/somewhere"));
    }
    morvek_test::EnvVar v("MORVEK_SAVE_DIR", "");
    morvek_test::TempDir u;
    morvek_test::EnvVar home("HOME", u.path().string());
    EXPECT_EQ(default_dir(), u / "Documents/Morvek/saves");
}

TEST(SaveFolders, SlotKeysAndPaths) {
    EXPECT_EQ(map_slot_key_of_file("Big Isle"), "big_isle");
    EXPECT_EQ(map_slot_key_of_file("Остров"), "остров");
    EXPECT_EQ(map_slot_key(map_file_game()), "small");
    EXPECT_EQ(map_slot_key(demo_game()), std::nullopt);
    EXPECT_EQ(map_slot_path("/g", "small"), fs::path("/g/maps/small.mvsave"));
    EXPECT_EQ(session_path("/g"), fs::path("/g/auto/session.mvsave"));
    EXPECT_EQ(session_marker("/g"), fs::path("/g/session.live"));
}

TEST(SaveFolders, PinsFollowTheFiles) {
    morvek_test::TempDir dir;
    morvek_test::write_file(dir / "a.mvsave", "x");
    morvek_test::write_file(dir / "b.mvsave", "x");
    morvek_test::write_file(dir / "pinned.txt", "  b.mvsave \r\ngone.mvsave\n\n");
    EXPECT_EQ(pins(dir.path()), (std::set<std::string>{"b.mvsave"}));
    ASSERT_TRUE(set_pinned(dir / "a.mvsave", true).ok());
    EXPECT_TRUE(is_pinned(dir / "a.mvsave"));
    EXPECT_EQ(morvek_test::read_file(dir / "pinned.txt"), "a.mvsave\nb.mvsave\n");
    ASSERT_TRUE(set_pinned(dir / "b.mvsave", false).ok());
    EXPECT_EQ(morvek_test::read_file(dir / "pinned.txt"), "a.mvsave\n");
    fs::remove(dir / "a.mvsave");
    EXPECT_FALSE(is_pinned(dir / "a.mvsave"));
}

TEST(SaveFolders, PinsFromManyThreadsAreAllKept) {
    morvek_test::TempDir dir;
    std::vector<diag::Thread> threads;
    for (int i = 0; i < 8; ++i) {
        morvek_test::write_file(dir / (std::to_string(i) + ".mvsave"), "x");
        threads.push_back(
            diag::spawn("pin", [&, i] { (void)set_pinned(dir / (std::to_string(i) + ".mvsave"), true); }));
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(pins(dir.path()).size(), 8u);
}

// A save root of the flat layout, with a demo save, a save of the install's
// map, a save of a changed map and a package save.
struct Flat {
    morvek_test::TempDir dir;
    fs::path root = dir / "saves";
    fs::path install = dir / "Quel";
    Flat() {
        install_with_map(install, "Small", map_file_bytes());
        fs::create_directories(root / "manual");
        playthrough::Game changed = map_file_game();
        std::get<MapRef>(*changed.origin).hash ^= 1;
        playthrough::Game pack = demo_game();
        pack.origin = PackRef{"p", "1", 1, "/p", "m"};
        morvek_test::write_file(root / "manual" / "demo.mvsave", save_bytes(demo_game()));
        morvek_test::write_file(root / "manual" / "map.mvsave", save_bytes(map_file_game()));
        morvek_test::write_file(root / "manual" / "changed.mvsave", save_bytes(changed));
        morvek_test::write_file(root / "manual" / "pack.mvsave", save_bytes(pack));
        EXPECT_TRUE(set_pinned(root / "manual" / "map.mvsave", true).ok());
    }
    std::set<std::string> names(const fs::path& folder) const {
        std::set<std::string> out;
        for (const auto& [p, s] : files_in(folder)) out.insert(p.filename().native());
        return out;
    }
};

TEST(SaveFolders, FirstUseClaimsTheInstallsSaves) {
    Flat f;
    morvek_test::EnvVar v("MORVEK_SAVE_DIR", f.root.string());
    EXPECT_EQ(games_dir(), f.root);  // no install yet
    set_install(f.install);
    const auto games = games_dir();
    set_install(std::nullopt);
    ASSERT_TRUE(games);
    EXPECT_EQ(*games, saves_dir_of(f.root, f.install));
    EXPECT_EQ(f.names(*games / "manual"), (std::set<std::string>{"demo.mvsave", "map.mvsave"}));
    EXPECT_EQ(f.names(f.root / "manual"), (std::set<std::string>{"changed.mvsave", "pack.mvsave"}));
    EXPECT_TRUE(is_pinned(*games / "manual" / "map.mvsave"));
}

TEST(SaveFolders, WaitingFoldersAreAdoptedAndTidied) {
    Flat f;
    const fs::path games = f.root / "mine";
    fs::create_directories(games / "manual");
    fs::create_directories(f.root / "away" / "auto");
    morvek_test::write_file(f.root / "away" / "auto" / "x.mvsave", save_bytes(demo_game(), "x"));
    // Same name, other bytes in place: numbered; same bytes: a duplicate.
    morvek_test::write_file(games / "manual" / "demo.mvsave", "other bytes");
    fs::create_directories(f.root / "dup" / "manual");
    const std::string dup = save_bytes(demo_game(), "dup");
    morvek_test::write_file(games / "manual" / "dup.mvsave", dup);
    morvek_test::write_file(f.root / "dup" / "manual" / "dup.mvsave", dup);
    morvek_test::write_file(f.root / "moved.txt", "\naway\nmine\ndup\n");
    adopt_moved(f.root, games, f.install);
    // The root itself ("") keeps the saves that do not belong; "mine" is the games folder.
    EXPECT_EQ(morvek_test::read_file(f.root / "moved.txt"), "\nmine\n");
    EXPECT_EQ(f.names(games / "manual"),
              (std::set<std::string>{"demo.mvsave", "demo (2).mvsave", "map.mvsave", "dup.mvsave"}));
    EXPECT_TRUE(is_pinned(games / "manual" / "map.mvsave"));
    EXPECT_EQ(f.names(games / "auto"), (std::set<std::string>{"x.mvsave"}));
    EXPECT_FALSE(fs::exists(f.root / "away"));
    EXPECT_FALSE(fs::exists(f.root / "dup"));
    EXPECT_TRUE(write_waiting(f.root, {}).ok());
    EXPECT_FALSE(fs::exists(f.root / "moved.txt"));
}

}  // namespace
}  // namespace rules::save
