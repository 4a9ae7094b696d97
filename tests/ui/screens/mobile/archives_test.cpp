// The copied game archives: the scan every five seconds and at once when
// asked, the unpacking's states, an archive whose member leaves the folder,
// the install found afterwards and however else it comes or goes; and the
// link opener's checks.
#include "ui/screens/mobile/archives.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/diag/init.hpp"
#include "formats/qm/stored/convert.hpp"
#include "formats/qm/unpack/archives.hpp"
#include "support/ui/screens/mobile/openers.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/screens/mobile/open_url.hpp"
#include "ui/screens/mobile/recheck.hpp"

namespace {

namespace fs = std::filesystem;
namespace mobile = ui::mobile;

// A home of its own with a Documents folder; the slots start empty.
struct Home {
    morvek_test::TempDir tmp;
    fs::path docs = tmp.path() / "Documents";
    Home() {
        fs::create_directories(docs);
        morvek_test::set_env("HOME", tmp.path().string());
        mobile::ARCHIVES.slot().clear();
        mobile::NEXT_SCAN.slot() = 0;
        mobile::UNPACK.slot() = mobile::Idle{};
        mobile::RECHECK.slot() = false;
    }
    // A zip of the smallest game, with extra members.
    void zip(const std::string& name, const std::string& extra = "") {
        std::string members;
        for (const auto& [rel, bytes] : unpacktest::Files{{"Maps_Rus/Map1.qmm", "map"}, {"Rus_Units.ini", "[U]\r\n"}})
            members += "('Game/" + rel + "', b'" + bytes.substr(0, 3) + "'),";
        ASSERT_TRUE(unpacktest::python(tmp.path(), std::string(unpacktest::PY_HELPERS) + "zip(" +
                                                       unpacktest::quoted(docs / name).replace(0, 1, "r'") + ", [" +
                                                       members + extra + "])\n"));
    }
};

void finish() {
    for (int i = 0; i < 2000 && mobile::unpacking(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        mobile::unpack_tick();
    }
}

TEST(Archives, AScanEveryFiveSecondsAndAtOnceWhenAsked) {
    Home home;
    mobile::look_for_archives(false, 0);
    EXPECT_TRUE(mobile::ARCHIVES.slot().empty());
    home.zip("game.zip");
    mobile::look_for_archives(false, 4.9);
    EXPECT_FALSE(mobile::unpack_offered()) << "no scan before five seconds";
    mobile::look_for_archives(false, 5);
    ASSERT_EQ(mobile::ARCHIVES.slot().size(), 1u);
    EXPECT_EQ(mobile::ARCHIVES.slot()[0].name, "game.zip");
    EXPECT_TRUE(mobile::unpack_offered());
    home.zip("second.zip");
    mobile::ask_recheck();
    mobile::look_for_archives(mobile::take_recheck(), 5.1);
    EXPECT_EQ(mobile::ARCHIVES.slot().size(), 2u) << "asked: at once";
    EXPECT_FALSE(mobile::RECHECK.slot());
}

TEST(Archives, UnpackingRunsThenAsksForTheInstallWhichIsThenListed) {
    Home home;
    home.zip("game.zip");
    mobile::look_for_archives(true, 0);
    EXPECT_FALSE(mobile::install_listed());
    mobile::start_unpack();
    EXPECT_TRUE(mobile::unpacking());
    EXPECT_FALSE(mobile::unpack_offered()) << "not while unpacking";
    finish();
    EXPECT_TRUE(std::holds_alternative<mobile::Idle>(mobile::UNPACK.slot()));
    EXPECT_TRUE(mobile::take_recheck());
    EXPECT_TRUE(mobile::install_listed());
    // Unpacked as Morvek's own copy, which later starts convert.
    EXPECT_TRUE(fs::is_regular_file(home.docs / "Quelmarch" / std::string(qm::stored::OWNED_MARKER)));
}

// The answer stands while nothing moves in the folders it searched; every
// way an install arrives or leaves shows at the next look.
TEST(Archives, AnInstallIsListedAtTheNextLookHoweverItArrivesOrLeaves) {
    Home home;
    const auto make_install = [](const fs::path& dir) {
        fs::create_directories(dir / "Maps_Rus");
        morvek_test::write_file(dir / "Rus_Units.ini", "[U]\r\n");
    };
    fs::create_directories(home.docs / "Empty");
    morvek_test::TempDir elsewhere;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool listed;
    };
    const Step steps[] = {
        {"nothing yet", [] {}, false},
        {"copied into a folder already there", [&] { make_install(home.docs / "Empty"); }, true},
        {"its unit table removed", [&] { fs::remove(home.docs / "Empty" / "Rus_Units.ini"); }, false},
        {"its unit table back", [&] { morvek_test::write_file(home.docs / "Empty" / "Rus_Units.ini", "[U]\r\n"); },
         true},
        {"its folder replaced by an empty one of the same name",
         [&] {
             fs::remove_all(home.docs / "Empty");
             fs::create_directories(home.docs / "Empty");
         },
         false},
        {"copied into the new folder", [&] { make_install(home.docs / "Empty"); }, true},
        {"its maps folder replaced by a file",
         [&] {
             fs::remove_all(home.docs / "Empty" / "Maps_Rus");
             morvek_test::write_file(home.docs / "Empty" / "Maps_Rus", "x");
         },
         false},
        {"an install two folders deep", [&] { make_install(home.docs / "Deep" / "Inner"); }, false},
        {"moved in whole",
         [&] {
             make_install(elsewhere.path() / "Game");
             fs::rename(elsewhere.path() / "Game", home.docs / "Game");
         },
         true},
        {"moved out again", [&] { fs::rename(home.docs / "Game", elsewhere.path() / "Game"); }, false},
        {"in the game's own folder, which came later", [&] { make_install(home.docs / "Quelmarch" / "Game"); }, true},
        {"the game's own folder removed", [&] { fs::remove_all(home.docs / "Quelmarch"); }, false},
        {"the documents folder itself an install", [&] { make_install(home.docs); }, true},
        {"the documents folder moved away", [&] { fs::rename(home.docs, elsewhere.path() / "Documents"); }, false},
        {"a new documents folder holding an install", [&] { make_install(home.docs / "Copied"); }, true},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(mobile::install_listed(), s.listed) << s.what;
        EXPECT_EQ(mobile::install_listed(), s.listed) << s.what << ", asked again";
    }
    // Another home is searched afresh.
    Home other;
    EXPECT_FALSE(mobile::install_listed());
}

TEST(Archives, AMemberThatLeavesTheFolderIsRefusedAndTheGameStillUnpacks) {
    Home home;
    home.zip("evil.zip", "('Game/../../outside.txt', b'x'), ('../outside.txt', b'x'),");
    mobile::look_for_archives(true, 0);
    ASSERT_EQ(mobile::ARCHIVES.slot().size(), 1u);
    mobile::start_unpack();
    finish();
    EXPECT_TRUE(std::holds_alternative<mobile::Idle>(mobile::UNPACK.slot()));
    for (const fs::path& p :
         {home.tmp.path() / "outside.txt", home.docs / "outside.txt", home.docs / "Quelmarch" / "outside.txt"})
        EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::exists(home.docs / "Quelmarch" / "Rus_Units.ini"));
}

TEST(Archives, NoFolderToUnpackInto) {
    morvek_test::set_env("HOME", "/no/such/home");
    qm::unpack::Found f;
    f.path = "/x/game.zip";
    f.name = "game.zip";
    mobile::ARCHIVES.slot() = {f};
    mobile::start_unpack();
    const auto* failed = std::get_if<mobile::Failed>(&mobile::UNPACK.slot());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error.text(), "no folder to unpack into");
    mobile::UNPACK.slot() = mobile::Idle{};
}

TEST(Archives, AWorkerThatEndsWithoutAResultFailsTheUnpacking) {
    Home home;
    mobile::Job job;
    job.outcome = std::make_shared<mobile::Job::Outcome>();
    // As the worker's guard leaves it when the unpacking panics: finished, no result.
    job.worker = std::make_shared<diag::Thread>(diag::spawn("unpack", [out = job.outcome] {
        {
            std::lock_guard lock(out->mu);
            out->finished = true;
        }
        throw std::runtime_error("the archive reader gave up");
    }));
    mobile::UNPACK.slot() = std::move(job);
    finish();
    const auto* failed = std::get_if<mobile::Failed>(&mobile::UNPACK.slot());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error.text(), "the unpacking stopped unexpectedly");
    EXPECT_FALSE(mobile::take_recheck());
    mobile::UNPACK.slot() = mobile::Idle{};
}

TEST(Archives, AStagedListWithProgressIsKept) {
    Home home;
    mobile::snapshot_archives("a.zip,b.7z", true, 42);
    mobile::look_for_archives(true, 100);
    ASSERT_EQ(mobile::ARCHIVES.slot().size(), 2u);
    const auto* job = std::get_if<mobile::Job>(&mobile::UNPACK.slot());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->done->load() * 100 / job->total->load(), 42u);
    mobile::unpack_tick();
    EXPECT_TRUE(mobile::unpacking()) << "a staged job has no thread to end";
    mobile::FAKED.slot() = false;
    mobile::UNPACK.slot() = mobile::Idle{};
}

TEST(OpenLink, OnlyAPlainHttpsLinkReachesTheOpenerAsOneArgument) {
    morvek_test::TempDir tmp;
    const auto log = tmp.path() / "run.log";
    std::string long_link = "https://example.org/" + std::string(5000, 'a');
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.string());
        diag::init();
        std::vector<std::string> opened;
        morvek_test::mobile::set_opener([&](const std::string& l) {
            opened.push_back(l);
            return true;
        });
        const std::string with_nul("https://example.org/a\0b", 23);
        for (const std::string& l : {std::string("https://example.org/a b"), std::string("ftp://example.org/x"),
                                     with_nul, long_link, std::string("https://example.org/x;rm'-rf")})
            (void)mobile::open_url(l);
        return opened == std::vector<std::string>{"https://example.org/x;rm'-rf"} ? 0 : 3;
    });
    const std::string text = morvek_test::read_file(log);
    EXPECT_EQ(code, 0) << text;
    for (const char* line : {"could not open \"ftp://example.org/x\"", "could not open \"https://example.org/a b\"",
                             "could not open \"https://example.org/a\\u{0}b\"", "(4096 bytes)"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Only refusals are logged: the link that opened leaves no line.
    EXPECT_EQ(text.find("x;rm"), std::string::npos) << text;
}

}  // namespace
