#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "core/budget/budget.hpp"
#include "core/diag/thread.hpp"
#include "support/core/diag/refuse_spawn.hpp"
#include "game/rules/save/fixture.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/listing.hpp"
#include "game/rules/save/writer.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"

namespace rules::save {
namespace {

using namespace test;

struct Listing {
    morvek_test::TempDir dir;
    fs::path games = dir.path();
    playthrough::Game g = demo_game();

    fs::path put_file(const char* sub, const std::string& name, const std::string& bytes, int minutes_old = 0) {
        fs::create_directories(games / sub);
        const fs::path p = games / sub / name;
        morvek_test::write_file(p, bytes);
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(minutes_old));
        return p;
    }
    std::string saved(const std::string& name, std::uint64_t saved_at = 1000,
                      std::optional<recording::file::ReplayRef> replay = {}) {
        SaveMeta m = meta_for(g, SaveKind::Manual, name);
        m.saved_at = saved_at;
        m.replay = std::move(replay);
        return *encode(m, g);
    }
};

std::vector<std::string> names_of(const std::vector<SaveEntry>& es) {
    std::vector<std::string> out;
    for (const auto& e : es) out.push_back(e.path.filename().native());
    return out;
}

TEST(SaveList, OnlyMvsaveFilesInTheirOrder) {
    Listing l;
    const std::string b = l.saved("b");
    l.put_file("manual", "x.mvsave.bak", b);
    l.put_file("manual", "y.MVSAVE", b);
    l.put_file("manual", "old.mvsave", l.saved("old", 500));
    l.put_file("manual", "b.mvsave", b, 5);
    l.put_file("manual", "a.mvsave", b, 5);
    l.put_file("manual", "new.mvsave", l.saved("new", 2000), 10);
    l.put_file("manual", "broken.mvsave", "garbage");
    fs::last_write_time(l.games / "manual" / "a.mvsave", fs::last_write_time(l.games / "manual" / "b.mvsave"));
    EXPECT_EQ(names_of(by_time(l.games, SaveKind::Manual)),
              (std::vector<std::string>{"new.mvsave", "b.mvsave", "a.mvsave", "old.mvsave"}));
    ASSERT_TRUE(set_pinned(l.games / "manual" / "old.mvsave", true).ok());
    EXPECT_EQ(names_of(list(l.games, SaveKind::Manual)),
              (std::vector<std::string>{"old.mvsave", "new.mvsave", "b.mvsave", "a.mvsave"}));
    const auto rows = list_files(l.games, SaveKind::Manual);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].path.filename(), "old.mvsave");
    EXPECT_EQ(rows.size(), 5u);  // the broken one waits until a reader fails on it
}

TEST(SaveList, TheCacheFollowsTheFile) {
    Listing l;
    auto written = write(l.games, "Fresh", false, l.g);
    ASSERT_TRUE(written.ok());
    // Written and listed at once: served from the cache.
    EXPECT_TRUE(cached_meta(*written, *stamp_of(*written)));
    const auto rows = list_files(l.games, SaveKind::Manual);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].meta);
    // A changed file is read again.
    morvek_test::write_file(*written, l.saved("Changed"));
    EXPECT_EQ(read_meta(*written)->name, "Changed");
}

TEST(SaveList, ReadersFillRowsAndRememberFailures) {
    Listing l;
    const fs::path good = l.put_file("auto", "good.mvsave", l.saved("Good"));
    const fs::path bad = l.put_file("auto", "bad.mvsave", "not a save");
    auto rows = list_files(l.games, SaveKind::Auto);
    ASSERT_EQ(rows.size(), 2u);
    want_metas(rows);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto fill_all = [&] {
        bool waiting = false;
        for (auto& r : rows) waiting |= r.fill() == ListedSave::Fill::Waiting;
        return !waiting;
    };
    while (!fill_all() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (auto& r : rows)
        EXPECT_EQ(r.fill(), r.path == bad ? ListedSave::Fill::Failed : ListedSave::Fill::Ready) << r.path;
    EXPECT_EQ(list_files(l.games, SaveKind::Auto).size(), 1u);
    morvek_test::write_file(bad, l.saved("Mended"));
    EXPECT_EQ(list_files(l.games, SaveKind::Auto).size(), 2u);
    (void)good;
}

// When the system refuses every reader thread, the rows are read on the
// asking thread: the book still fills. The readers start once a process, so
// the case runs in a fresh copy of this program.
TEST(SaveList, WithoutReaderThreadsTheRowsAreReadInPlace) {
    if (std::getenv("MORVEK_TEST_NO_READERS")) {
        Listing l;
        const fs::path bad = l.put_file("auto", "bad.mvsave", "not a save");
        l.put_file("auto", "good.mvsave", l.saved("Good"));
        std::vector<std::unique_ptr<diag::RefuseSpawn>> refuse;
        for (int i = 0; i < 4; ++i)
            refuse.push_back(std::make_unique<diag::RefuseSpawn>("save metas " + std::to_string(i)));
        auto rows = list_files(l.games, SaveKind::Auto);
        ASSERT_EQ(rows.size(), 2u);
        want_metas(rows);
        for (auto& r : rows)
            EXPECT_EQ(r.fill(), r.path == bad ? ListedSave::Fill::Failed : ListedSave::Fill::Ready) << r.path;
        return;
    }
    const int code = morvek_test::in_child([] {
        ::setenv("MORVEK_TEST_NO_READERS", "1", 1);
        std::string filter = "--gtest_filter=SaveList.WithoutReaderThreadsTheRowsAreReadInPlace";
        char self[] = "/proc/self/exe";
        char* argv[] = {self, filter.data(), nullptr};
        ::execv(self, argv);
        return 97;
    });
    EXPECT_EQ(code, 0);
}

// A list reader that cannot start leaves its rows to the asking thread:
// the list is whole and nothing is thrown through the caller.
TEST(SaveList, AListReaderThatCannotStartLeavesItsRowsToTheCaller) {
    Listing l;
    l.put_file("manual", "a.mvsave", l.saved("a", 3000));
    l.put_file("manual", "b.mvsave", l.saved("b", 2000));
    l.put_file("manual", "c.mvsave", l.saved("c", 1000));
    diag::RefuseSpawn refuse("save list reader");
    std::vector<SaveEntry> rows;
    ASSERT_NO_THROW(rows = by_time(l.games, SaveKind::Manual));
    EXPECT_EQ(names_of(rows), (std::vector<std::string>{"a.mvsave", "b.mvsave", "c.mvsave"}));
}

// Under counted budgets (the interface's fixed clock) the rows are read on
// the asking thread as well: the rows a frame shows do not hang on the
// readers' pace.
TEST(SaveList, UnderCountedBudgetsTheRowsAreReadInPlace) {
    Listing l;
    const fs::path bad = l.put_file("auto", "bad.mvsave", "not a save");
    l.put_file("auto", "good.mvsave", l.saved("Good"));
    const budget::Source before = budget::follow({[] { return true; }, [] { return 0.0; }});
    auto rows = list_files(l.games, SaveKind::Auto);
    ASSERT_EQ(rows.size(), 2u);
    want_metas(rows);
    budget::follow(before);
    for (auto& r : rows)
        EXPECT_EQ(r.fill(), r.path == bad ? ListedSave::Fill::Failed : ListedSave::Fill::Ready) << r.path;
}

TEST(SaveList, NewestRequestsGoFirst) {
    auto req = [](const char* p) { return StampedPath{p, FileStamp{1, FileTime{2, 3}}}; };
    std::deque<StampedPath> q;
    push_front_requests(q, {req("A"), req("B"), req("C")});
    push_front_requests(q, {req("B"), req("D")});
    std::vector<std::string> order;
    for (const auto& r : q) order.push_back(r.first.native());
    EXPECT_EQ(order, (std::vector<std::string>{"B", "D", "A", "C"}));
}

TEST(SaveList, SortingRows) {
    std::vector<ListedSave> rows(3);
    rows[0].path = "a";
    rows[0].time = 50;
    rows[1].path = "b";
    rows[1].meta = SaveMeta{};
    rows[1].meta->saved_at = 40;
    rows[1].time = 90;
    rows[2].path = "c";
    rows[2].time = 10;
    rows[2].pinned = true;
    sort_listed(rows);
    EXPECT_EQ(rows[0].path, "c");
    EXPECT_EQ(rows[1].path, "a");
    EXPECT_EQ(rows[2].path, "b");
}

TEST(SaveList, DeletingKeepsAReplayOthersName) {
    Listing l;
    const recording::file::ReplayRef ref{"replay-17.mvreplay", 64, std::nullopt};
    const fs::path manual = l.put_file("manual", "m.mvsave", l.saved("m", 1, ref));
    const fs::path slot = l.put_file("maps", "small.mvsave", l.saved("s", 1, ref));
    const fs::path replay = l.put_file("replays", "replay-17.mvreplay", "MVRP");
    ASSERT_TRUE(set_pinned(manual, true).ok());
    ASSERT_TRUE(delete_save(manual).ok());
    EXPECT_FALSE(fs::exists(manual));
    EXPECT_EQ(morvek_test::read_file(l.games / "manual" / "pinned.txt"), "");
    EXPECT_TRUE(fs::exists(replay));  // the map slot still names it
    ASSERT_TRUE(delete_save(slot).ok());
    EXPECT_FALSE(fs::exists(replay));
    // An unreadable save: the file and its pin go, no replay is touched.
    const fs::path other = l.put_file("replays", "replay-18.mvreplay", "MVRP");
    const fs::path broken = l.put_file("auto", "x.mvsave", "broken");
    ASSERT_TRUE(delete_save(broken).ok());
    EXPECT_FALSE(fs::exists(broken));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_FALSE(delete_save(broken).ok());
}

// A pins file that cannot be rewritten: a save that was not pinned is still
// deleted and reported so, not deleted and then called a failure.
TEST(SaveList, DeletingAnUnpinnedSaveSucceedsWhenThePinsCannotBeWritten) {
    Listing l;
    const fs::path save = l.put_file("manual", "m.mvsave", l.saved("m", 1, std::nullopt));
    fs::create_directories(l.games / "manual" / "pinned.txt" / "x");
    auto done = delete_save(save);
    EXPECT_TRUE(done.ok()) << (done.ok() ? "" : done.error().text);
    EXPECT_FALSE(fs::exists(save));
}

TEST(SaveList, ReplayNamesOutsideTheFolderAreDropped) {
    Listing l;
    record::Value doc = document(l.saved("x", 1, recording::file::ReplayRef{"replay-1.mvreplay", 0, 5}));
    EXPECT_EQ(decode_meta(repack(doc))->replay, (recording::file::ReplayRef{"replay-1.mvreplay", 0, 5}));
    for (const char* bad : {"../replay-1.mvreplay", "replay-.mvreplay", "replay-1.mvreplay/x"}) {
        doc["meta"]["replay"]["file"] = bad;
        EXPECT_FALSE(decode_meta(repack(doc))->replay) << bad;
    }
}

}  // namespace
}  // namespace rules::save
