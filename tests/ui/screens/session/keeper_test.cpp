// The session keeper with an injected clock and a temporary saves root: when
// it snapshots and flushes, what it writes and removes, the flush on the main
// thread beside the writer, and a writer killed at random moments.
#include "ui/screens/session/keeper.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "core/base/siphash.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/load.hpp"
#include "game/rules/save/writer.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

namespace fs = std::filesystem;
using ui::session::Keeper;

std::shared_ptr<const rules::content::Content> keeper_content() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

rules::playthrough::Game keeper_demo() {
    rules::playthrough::Game g = rules::playthrough::Game::create(keeper_content(), 0);
    g.origin = rules::save::DemoRef{};
    return g;
}

class KeeperTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The statics are the process's: every test leaves them empty.
        Keeper().end();
    }
    fs::path slot() const { return rules::save::session_path(root); }
    fs::path marker() const { return rules::save::session_marker(root); }

    morvek_test::TempDir tmp;
    fs::path root = tmp.path() / "saves";
    morvek_test::EnvVar dir{"MORVEK_SAVE_DIR", root.string()};
};

TEST(SnapshotHash, LeavesOutTheMetadataBeforeTheGameAndHashesATextWithoutItWhole) {
    const std::string a = R"({"meta":{"saved_at":1},"game":{"gold":5},"map":{}})";
    const std::string b = R"({"meta":{"saved_at":2},"game":{"gold":5},"map":{}})";
    const std::string c = R"({"meta":{"saved_at":1},"game":{"gold":6},"map":{}})";
    EXPECT_EQ(ui::session::snapshot_hash(a), ui::session::snapshot_hash(b));
    EXPECT_NE(ui::session::snapshot_hash(a), ui::session::snapshot_hash(c));
    const std::string_view part = std::string_view(a).substr(a.find(",\"game\":"));
    EXPECT_EQ(ui::session::snapshot_hash(a),
              base::siphash13_slice(0, 0, {reinterpret_cast<const uint8_t*>(part.data()), part.size()}));
    for (const std::string& whole : {std::string("{\"a\":1}"), std::string(""), std::string(",\"game\"")}) {
        EXPECT_EQ(ui::session::snapshot_hash(whole),
                  base::siphash13_slice(0, 0, {reinterpret_cast<const uint8_t*>(whole.data()), whole.size()}))
            << whole;
    }
}

TEST(SnapshotHash, SaveDocumentsOfOneGameSavedAtDifferentTimesHashTheSameAndAnotherGameNot) {
    const rules::playthrough::Game g = keeper_demo();
    auto doc = rules::save::session_json(g);
    ASSERT_TRUE(doc);
    rules::save::SaveMeta later = doc->first;
    later.saved_at += 1;
    auto again = rules::save::encode_json(later, g);
    ASSERT_TRUE(again);
    ASSERT_NE(doc->second, *again);
    EXPECT_EQ(ui::session::snapshot_hash(doc->second), ui::session::snapshot_hash(*again));
    rules::playthrough::Game richer = g;
    richer.gold += 1;
    auto changed = rules::save::encode_json(later, richer);
    ASSERT_TRUE(changed);
    EXPECT_NE(ui::session::snapshot_hash(*changed), ui::session::snapshot_hash(*again));
}

TEST(Fingerprint, FollowsEachOfItsEightValues) {
    const rules::playthrough::Game g = keeper_demo();
    const auto base = ui::session::fingerprint(g);
    using Change = void (*)(rules::playthrough::Game&);
    const Change changes[] = {
        [](rules::playthrough::Game& x) { x.clock.minutes += 1; },
        [](rules::playthrough::Game& x) { x.pos[0] += 1; },
        [](rules::playthrough::Game& x) { x.pos[1] += 1; },
        [](rules::playthrough::Game& x) { x.gold += 1; },
        [](rules::playthrough::Game& x) { x.mana += 1; },
        [](rules::playthrough::Game& x) { x.location = x.location ? std::nullopt : std::optional<uint64_t>(0); },
        [](rules::playthrough::Game& x) { x.squad[0].xp += 1; },
        [](rules::playthrough::Game& x) { x.squad.push_back(x.squad[0]); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        rules::playthrough::Game h = g;
        changes[i](h);
        const auto f = ui::session::fingerprint(h);
        EXPECT_NE(f[i], base[i]) << "value " << i;
    }
}

TEST_F(KeeperTest, SnapshotsWhenIdleAndChangedOrEveryThirtySecondsAndFlushesEveryThirty) {
    rules::playthrough::Game g = keeper_demo();
    Keeper k;
    k.tick(&g, true, 1.0);
    EXPECT_FALSE(ui::session::latest_hash()) << "the first check comes 2 s after the clock's start";
    k.tick(&g, true, 2.0);
    const auto first = ui::session::latest_hash();
    ASSERT_TRUE(first);
    EXPECT_TRUE(k.live);
    g.gold += 10;
    k.tick(&g, true, 3.0);
    EXPECT_EQ(ui::session::latest_hash(), first) << "checked at most every 2 s";
    k.tick(&g, true, 4.0);
    const auto second = ui::session::latest_hash();
    EXPECT_NE(second, first);
    ui::session::barrier();
    EXPECT_FALSE(fs::exists(slot())) << "no flush before 30 s";

    k.tick(&g, true, 30.0);
    ui::session::barrier();
    ASSERT_TRUE(fs::exists(slot()));
    EXPECT_TRUE(fs::exists(marker()));
    EXPECT_EQ(ui::session::written_hash(), second);

    // Unchanged for minutes: a snapshot every 30 s, but nothing new to write.
    fs::remove(slot());
    for (double t = 32; t <= 120; t += 2) k.tick(&g, true, t);
    ui::session::barrier();
    EXPECT_FALSE(fs::exists(slot()));
    EXPECT_DOUBLE_EQ(k.last_snapshot, 94.0);
}

TEST_F(KeeperTest, NoSnapshotWhileTheHeroWalksOrOnceTheGameIsLostButTheLastOneIsStillWritten) {
    rules::playthrough::Game g = keeper_demo();
    Keeper k;
    k.tick(&g, true, 2.0);
    const auto before = ui::session::latest_hash();
    ASSERT_TRUE(before);
    struct Case {
        const char* what;
        void (*make)(rules::playthrough::Game&);
    };
    const Case cases[] = {
        {"walking", [](rules::playthrough::Game& x) { x.path.push_back({}); }},
        {"fallen",
         [](rules::playthrough::Game& x) {
             for (auto& u : x.squad) u.hp = 0;
         }},
        {"defeat pending",
         [](rules::playthrough::Game& x) {
             x.script.emplace();
             x.script->ended = rules::events::Defeat{1};
         }},
    };
    double t = 2;
    for (const Case& c : cases) {
        rules::playthrough::Game h = g;
        h.gold += 100;
        c.make(h);
        for (int i = 0; i < 20; ++i) k.tick(&h, true, t += 2);
        EXPECT_EQ(ui::session::latest_hash(), before) << c.what;
    }
    ui::session::barrier();
    EXPECT_EQ(ui::session::written_hash(), before) << "the flush at 30 s wrote the state before";
    EXPECT_TRUE(fs::exists(slot()));
}

TEST_F(KeeperTest, AMinimisedWindowFlushesAtOnceEvenOutsideFreePlay) {
    ui::shell::HeadlessShell shell;
    ui::shell::set_active(&shell);
    rules::playthrough::Game g = keeper_demo();
    Keeper k;
    k.tick(&g, true, 2.0);
    ASSERT_TRUE(k.subscriber);
    shell.set_script(ui::shell::FrameScript().window(0, ui::shell::WindowChange::Minimized));
    shell.begin_frame();
    shell.end_frame();
    k.tick(&g, false, 3.0);
    ui::session::barrier();
    EXPECT_TRUE(fs::exists(slot()));
    EXPECT_DOUBLE_EQ(k.last_flush, 3.0);
    ui::shell::set_active(nullptr);
}

TEST_F(KeeperTest, TheEndRemovesTheMarkerWhereTheSlotWasWrittenAndKeepsTheSlot) {
    rules::playthrough::Game g = keeper_demo();
    Keeper k;
    k.save_now(g, 5.0);
    ui::session::barrier();
    ASSERT_TRUE(fs::exists(marker()));
    EXPECT_DOUBLE_EQ(k.last_check, 5.0);
    // The saves root moves (a mod switch) before the session ends.
    const fs::path other = tmp.path() / "other";
    morvek_test::EnvVar moved{"MORVEK_SAVE_DIR", other.string()};
    k.tick(nullptr, false, 6.0);
    ui::session::barrier();
    EXPECT_FALSE(k.live);
    EXPECT_FALSE(fs::exists(marker())) << "the marker in the folder of the last write is gone";
    EXPECT_TRUE(fs::exists(slot()));
    EXPECT_FALSE(ui::session::latest_hash());
    // A new game after the end writes again at its first flush.
    k.save_now(g, 7.0);
    ui::session::barrier();
    EXPECT_TRUE(fs::exists(rules::save::session_marker(other)));
}

TEST_F(KeeperTest, AMarkerThatIsAFolderAndASlotThatCannotBeWrittenArePassedOver) {
    rules::playthrough::Game g = keeper_demo();
    Keeper k;
    fs::create_directories(marker() / "inside");
    k.save_now(g, 1.0);
    ui::session::barrier();
    EXPECT_FALSE(ui::session::written_hash()) << "the marker could not be written";
    k.end();
    EXPECT_TRUE(fs::is_directory(marker()));
    // "auto" is a file: nothing can be written; the next flush tries again.
    fs::remove_all(root);
    fs::create_directories(root);
    morvek_test::write_file(root / "auto", "not a folder");
    k.save_now(g, 2.0);
    ui::session::barrier();
    EXPECT_FALSE(ui::session::written_hash());
    EXPECT_TRUE(ui::session::latest_hash());
}

TEST_F(KeeperTest, EndWithoutAWriterYetReturnsAfterTheBarrier) {
    Keeper k;
    k.end();
    EXPECT_FALSE(k.live);
    EXPECT_FALSE(fs::exists(marker()));
}

// Two snapshots of different games, as their JSON texts.
std::pair<ui::session::Snapshot, ui::session::Snapshot> two_snapshots(const fs::path& root) {
    rules::playthrough::Game a = keeper_demo(), b = keeper_demo();
    b.gold += 500;
    auto ja = rules::save::session_json(a), jb = rules::save::session_json(b);
    EXPECT_TRUE(ja && jb);
    return {ui::session::Snapshot::make(root, ja->first, ja->second),
            ui::session::Snapshot::make(root, jb->first, jb->second)};
}

TEST_F(KeeperTest, FlushesOnTheMainThreadBesideTheWriterNeverTearTheSlot) {
    auto [a, b] = two_snapshots(root);
    for (int i = 0; i < 1000; ++i) {
        ui::session::put_latest(i % 2 ? b : a);
        ui::session::queue_flush();
        ui::session::flush_now();
        const std::string bytes = morvek_test::read_file(slot());
        const auto json = rules::save::unpack(bytes);
        ASSERT_TRUE(json) << "flush " << i;
        ASSERT_TRUE(*json == a.json || *json == b.json) << "flush " << i;
    }
    ui::session::barrier();
    ASSERT_TRUE(rules::save::decode(morvek_test::read_file(slot())));
    Keeper().end();
}

TEST_F(KeeperTest, AWriterKilledAtRandomMomentsLeavesTheOldOrTheNewGame) {
    auto [a, b] = two_snapshots(root);
    ui::session::put_latest(a);
    ui::session::flush_now();
    std::mt19937 random(58);
    std::uniform_int_distribution<int> micros(0, 40000);
    for (int round = 0; round < 100; ++round) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0;; ++i) {
                ui::session::put_latest(i % 2 ? a : b);
                ui::session::flush_now();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(micros(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const auto json = rules::save::unpack(morvek_test::read_file(slot()));
        ASSERT_TRUE(json) << "round " << round;
        ASSERT_TRUE(*json == a.json || *json == b.json) << "round " << round;
    }
    ASSERT_TRUE(rules::save::decode(morvek_test::read_file(slot())));
}

}  // namespace
