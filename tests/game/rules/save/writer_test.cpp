#include <atomic>

#include <gtest/gtest.h>

#include "core/diag/thread.hpp"
#include "core/platform/read_file.hpp"
#include "game/rules/save/fixture.hpp"
#include "game/rules/save/listing.hpp"
#include "game/rules/save/writer.hpp"
#include "support/core/diag/refuse_spawn.hpp"
#include "support/temp_dir.hpp"

namespace rules::save {
namespace {

using namespace test;

// A games folder and save files copied into it with chosen ages, so
// rotation orders are fixed without writing each save anew.
struct Games {
    morvek_test::TempDir dir;
    fs::path games = dir.path();
    playthrough::Game g = demo_game();
    int age = 0;

    fs::path place(const char* sub, const std::string& file, const std::string& bytes) {
        fs::create_directories(games / sub);
        const fs::path p = games / sub / file;
        morvek_test::write_file(p, bytes);
        // Each placed file is a minute older than the one before.
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(++age));
        return p;
    }
    std::string bytes(SaveKind kind, const std::string& name, std::optional<std::string> foe = {},
                      std::string title = "") {
        SaveMeta m = meta_for(g, kind, name);
        m.saved_at = 1000;  // equal: file age decides
        m.battle_foe = std::move(foe);
        if (!title.empty()) m.title = title;
        return *encode(m, g);
    }
    std::set<std::string> names(const char* sub) const {
        std::set<std::string> out;
        for (const auto& [p, s] : files_in(games / sub)) out.insert(p.filename().native());
        return out;
    }
};

TEST(SaveWrite, ManualSavesAndTheirLimit) {
    Games w;
    auto first = write(w.games, "My game", false, w.g);
    ASSERT_TRUE(first.ok()) << first.error().text();
    EXPECT_EQ(*first, w.games / "manual" / "My_game.mvsave");
    EXPECT_EQ(read_meta(*first)->kind, SaveKind::Manual);
    // "Quick save" typed on the save screen is a quick save.
    EXPECT_EQ(*write(w.games, "Quick save", false, w.g), w.games / "manual" / "Quick_save-1.mvsave");

    const std::string b = w.bytes(SaveKind::Manual, "other");
    for (int i = 0; i < 49; ++i) w.place("manual", "s" + std::to_string(i) + ".mvsave", b);
    auto refused = write(w.games, "One more", false, w.g);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().is<SaveError::TooMany>());
    EXPECT_FALSE(fs::exists(w.games / "manual" / "One_more.mvsave"));
    EXPECT_TRUE(write(w.games, "s3", false, w.g).ok());  // over an existing one
    ASSERT_TRUE(set_pinned(w.games / "manual" / "s0.mvsave", true).ok());
    EXPECT_TRUE(write(w.games, "One more", false, w.g).ok());
}

TEST(SaveWrite, PinnedManualSaveIsNeverWrittenOver) {
    Games w;
    const fs::path p = w.place("manual", "Keep.mvsave", "old bytes");
    ASSERT_TRUE(set_pinned(p, true).ok());
    auto r = write(w.games, "Keep", false, w.g);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().is<SaveError::Pinned>());
    EXPECT_EQ(morvek_test::read_file(p), "old bytes");
}

TEST(SaveWrite, ManualNameOfTheQuickFormStaysApart) {
    Games w;
    const fs::path quick = w.place("manual", "Quick_save-2.mvsave", w.bytes(SaveKind::Manual, "Quick save"));
    const std::string before = morvek_test::read_file(quick);
    auto r = write(w.games, "Quick save-2", false, w.g);
    ASSERT_TRUE(r.ok());
    EXPECT_NE(*r, quick);
    EXPECT_EQ(morvek_test::read_file(quick), before);
    // Rotation counts and deletes only files of its own form.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(quick_save(w.games, w.g).ok());
    EXPECT_TRUE(fs::exists(*r));
    EXPECT_EQ(w.names("manual").size(), 6u);
}

TEST(SaveWrite, QuickSaveNumbersAndRotation) {
    Games w;
    EXPECT_EQ(*quick_save(w.games, w.g), w.games / "manual" / "Quick_save-1.mvsave");
    fs::remove(w.games / "manual" / "Quick_save-1.mvsave");
    const std::string q = w.bytes(SaveKind::Manual, "Quick save");
    w.place("manual", "Quick_save-1.mvsave", q);
    w.place("manual", "Quick_save-3.mvsave", q);
    EXPECT_EQ(*quick_save(w.games, w.g), w.games / "manual" / "Quick_save-2.mvsave");

    Games r;
    // Seven unpinned (1 newest ... 7 oldest) and a pinned old one.
    for (int i = 1; i <= 7; ++i) r.place("manual", "Quick_save-" + std::to_string(i) + ".mvsave", q);
    const fs::path pinned = r.place("manual", "Quick_save-9.mvsave", q);
    ASSERT_TRUE(set_pinned(pinned, true).ok());
    EXPECT_EQ(*quick_save(r.games, r.g), r.games / "manual" / "Quick_save-5.mvsave");
    EXPECT_EQ(r.names("manual"),
              (std::set<std::string>{"Quick_save-1.mvsave", "Quick_save-2.mvsave", "Quick_save-3.mvsave",
                                     "Quick_save-4.mvsave", "Quick_save-5.mvsave", "Quick_save-9.mvsave"}));
    EXPECT_EQ(newest_quick_save(r.games)->path, r.games / "manual" / "Quick_save-5.mvsave");
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(quick_save(r.games, r.g).ok());
    EXPECT_TRUE(fs::exists(pinned));
    EXPECT_EQ(morvek_test::read_file(pinned), q);
}

// F9's quick save: the newest readable one, unless an unreadable file of the
// quick saves' form is newer; other unreadable files do not count.
TEST(SaveWrite, TheNewestQuickSaveNamesANewerUnreadableOne) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, bool>> files;  // newest first: name, readable
        std::optional<std::string> want;
        bool unreadable;
    };
    const Case cases[] = {
        {"none", {}, std::nullopt, false},
        {"only a damaged one", {{"Quick_save-1.mvsave", false}}, "Quick_save-1.mvsave", true},
        {"a damaged one newer",
         {{"Quick_save-2.mvsave", false}, {"Quick_save-1.mvsave", true}},
         "Quick_save-2.mvsave",
         true},
        {"a damaged one older",
         {{"Quick_save-2.mvsave", true}, {"Quick_save-1.mvsave", false}},
         "Quick_save-2.mvsave",
         false},
        {"a damaged manual save",
         {{"Mine.mvsave", false}, {"Quick_save-1.mvsave", true}},
         "Quick_save-1.mvsave",
         false},
    };
    for (const Case& c : cases) {
        Games w;
        const std::string q = w.bytes(SaveKind::Manual, "Quick save");
        for (const auto& [name, readable] : c.files) w.place("manual", name, readable ? q : "damaged");
        const auto got = newest_quick_save(w.games);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
        if (!got) continue;
        EXPECT_EQ(got->path, w.games / "manual" / *c.want) << c.what;
        EXPECT_EQ(got->unreadable.has_value(), c.unreadable) << c.what;
    }
}

TEST(SaveWrite, FailedQuickSaveDeletesNothing) {
    Games w;
    const std::string q = w.bytes(SaveKind::Manual, "Quick save");
    for (int i = 1; i <= 7; ++i) w.place("manual", "Quick_save-" + std::to_string(i) + ".mvsave", q);
    playthrough::Game unsaveable = w.g;
    unsaveable.origin.reset();
    EXPECT_FALSE(quick_save(w.games, unsaveable).ok());
    EXPECT_EQ(w.names("manual").size(), 7u);
}

TEST(SaveWrite, AutosaveRotation) {
    Games w;
    // Same name and title: written over (the oldest such); the session never.
    const fs::path session = w.place("auto", "session.mvsave", w.bytes(SaveKind::Auto, "Last session"));
    const fs::path older = w.place("auto", "a.mvsave", w.bytes(SaveKind::Auto, "Noon"));
    const fs::path oldest = w.place("auto", "b.mvsave", w.bytes(SaveKind::Auto, "Noon"));
    EXPECT_EQ(*write_autosave(w.games, "Noon", w.g, std::nullopt), oldest);
    (void)older;
    // A battle save: over one without a foe or the same foe, never another foe.
    Games b;
    const fs::path other_foe = b.place("auto", "c.mvsave", b.bytes(SaveKind::Auto, "Raiders", "army:7"));
    const fs::path same_foe = b.place("auto", "d.mvsave", b.bytes(SaveKind::Auto, "Raiders", "army:300"));
    EXPECT_EQ(*write_autosave(b.games, "Raiders", b.g, "army:300"), same_foe);
    EXPECT_EQ(*write_autosave(b.games, "Raiders", b.g, "army:300"), same_foe);
    EXPECT_EQ(read_meta(other_foe)->battle_foe, "army:7");
    // Thirty others without a match: the 30th newest; the older stay.
    Games full;
    full.place("auto", "session.mvsave", full.bytes(SaveKind::Auto, "Last session"));
    std::vector<fs::path> rotating;
    for (int i = 0; i < 31; ++i)
        rotating.push_back(full.place("auto", "r" + std::to_string(100 + i) + ".mvsave",
                                      full.bytes(SaveKind::Auto, "n" + std::to_string(i))));
    const std::string oldest_bytes = morvek_test::read_file(rotating[30]);
    EXPECT_EQ(*write_autosave(full.games, "New", full.g, std::nullopt), rotating[29]);
    EXPECT_EQ(morvek_test::read_file(rotating[30]), oldest_bytes);
    EXPECT_TRUE(fs::exists(session));
    // With room, a new file named by the clock.
    Games fresh;
    const std::string name = write_autosave(fresh.games, "First", fresh.g, std::nullopt)->filename().native();
    EXPECT_EQ(name.size(), std::string("000001700000000-00.mvsave").size()) << name;
    EXPECT_TRUE(name.ends_with("-00.mvsave")) << name;
}

TEST(SaveWrite, MapGamesAlsoFillTheirSlot) {
    Games w;
    const playthrough::Game g = map_file_game();
    ASSERT_TRUE(write_autosave(w.games, "Noon", g, std::nullopt).ok());
    auto slot = map_slot(w.games, "small");
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->second.name, "Noon");
    EXPECT_TRUE(write_map_slot(w.games, "Slot", g).ok());
    EXPECT_EQ(map_slot(w.games, "small")->second.name, "Slot");
    auto pack = w.g;
    pack.origin = PackRef{"p", "1", 1, "/p", "m"};
    auto refused = write_map_slot(w.games, "Slot", pack);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().is<SaveError::UnknownScenario>());
}

TEST(SaveWrite, SessionSaveAndMarker) {
    Games w;
    auto doc = session_json(w.g);
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(doc->first.name, "Last session");
    auto p = write_session(w.games, doc->first, doc->second);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(*p, w.games / "auto" / "session.mvsave");
    EXPECT_TRUE(fs::exists(w.games / "session.live"));
    EXPECT_FALSE(fs::exists(w.games / "auto" / "session.live"));
    EXPECT_EQ(read_meta(*p)->kind, SaveKind::Auto);
}

TEST(SaveWrite, TwoThreadsWritingTheSessionLeaveADecodableFile) {
    MemoryDir memory;
    Games w;
    w.games = memory.path();
    auto doc = session_json(w.g);
    ASSERT_TRUE(doc.ok());
    // A small document keeps a thousand writes quick; the race is the same.
    const std::string json = "{\"game\":{},\"meta\":" + record::to_text(record::to_value(doc->first)) + "}";
    std::atomic<bool> failed{false};
    auto writer = [&] {
        for (int i = 0; i < 1000 && !failed; ++i)
            if (!write_session(w.games, doc->first, json).ok()) failed = true;
    };
    diag::Thread a = diag::spawn("session a", writer), b = diag::spawn("session b", writer);
    std::atomic<int> reads{0};
    while (a.joinable() && reads < 200) {
        if (auto bytes = platform::read_file(session_path(w.games)))
            if (!decode_meta(*bytes).ok()) failed = true;
        ++reads;
    }
    a.join();
    b.join();
    EXPECT_FALSE(failed);
    EXPECT_TRUE(decode_meta(morvek_test::read_file(session_path(w.games))).ok());
    EXPECT_EQ(w.names("auto"), (std::set<std::string>{"session.mvsave"}));
}

TEST(SaveWrite, BackgroundAutosaves) {
    Games w;
    ASSERT_TRUE(write_autosave_in_background(w.games, "Noon one", w.g).ok());
    ASSERT_TRUE(write_autosave_in_background(w.games, "Noon two", w.g).ok());
    const auto listed = list(w.games, SaveKind::Auto);  // waits for the writer
    ASSERT_EQ(listed.size(), 2u);

    // A thread that cannot start: the save is written at once, not lost.
    const bool written = [&] {
        diag::RefuseSpawn refused("autosave");
        return write_autosave_in_background(w.games, "Noon three", w.g).ok();
    }();
    EXPECT_TRUE(written);
    EXPECT_EQ(by_time(w.games, SaveKind::Auto).size(), 3u);
}

}  // namespace
}  // namespace rules::save
