#include "ui/screens/saves/book.hpp"
#include "ui/screens/saves/screens.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "core/i18n/lang.hpp"
#include "game/rules/save/listing.hpp"
#include "game/rules/save/folders.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/screens/saves/cloud_tab.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::saves::caret_window;
using ui::saves::rows_per_page;
using ui::saves::time_line;
using ui::saves::time_line_at;

TEST(SaveBook, TimeLinesAtOffsetsAndInTimeZones) {
    struct Case {
        uint64_t t;
        int64_t offset;
        const char* want;
    };
    for (const Case& c :
         {Case{1749988800, 0, "Time: 2025 y, 6 m, 15 d, 12:00"},
          Case{1749988800, 3 * 3600, "Time: 2025 y, 6 m, 15 d, 15:00"},
          Case{1749988800, -13 * 3600, "Time: 2025 y, 6 m, 14 d, 23:00"},
          Case{1714727220, 0, "Time: 2024 y, 5 m, 3 d, 09:07"}, Case{60, -3600, "Time: 1970 y, 1 m, 1 d, 00:00"}})
        EXPECT_EQ(time_line_at(c.t, c.offset), c.want) << c.t << " " << c.offset;

    // The platform's zone while the interface clock runs free; none while fixed.
    const char* old = std::getenv("TZ");
    const std::string kept = old ? old : "";
    const bool fixed = ui::clock::fixed::FIXED.load();
    ui::clock::fixed::FIXED.store(false);
    for (const auto& [zone, want] :
         {std::pair{"UTC0", "Time: 2025 y, 6 m, 15 d, 12:00"}, std::pair{"MSK-3", "Time: 2025 y, 6 m, 15 d, 15:00"},
          std::pair{"HST10", "Time: 2025 y, 6 m, 15 d, 02:00"}}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        EXPECT_EQ(time_line(1749988800), want) << zone;
    }
    ui::clock::fixed::FIXED.store(true);
    EXPECT_EQ(time_line(1749988800), "Time: 2025 y, 6 m, 15 d, 12:00");
    ui::clock::fixed::FIXED.store(fixed);
    if (old) ::setenv("TZ", kept.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

TEST(SaveBook, RowsAPageByListHeightAndTextSize) {
    // The load screen's list height is 418.8125 - 21.6 - 60 - 16; the save screen's 350.
    const float load = 418.8125f - 21.6f - 60 - 16;
    EXPECT_EQ(rows_per_page(load, 1), 11u);
    EXPECT_EQ(rows_per_page(load, 2), 5u);
    EXPECT_EQ(rows_per_page(350, 1), 12u);
    EXPECT_EQ(rows_per_page(2000, 1), 12u);
    EXPECT_EQ(rows_per_page(0, 1), 1u);
}

// The book's geometry for each kind of screen: the desktop layout on a
// desktop and on a phone held sideways (its tab strip from the display
// unit), the phone form on an upright phone.
TEST(SaveBook, TheGeometryFollowsTheDisplayUnitAndThePhoneForm) {
    const float dp_before = ui::display::DP;
    {
        ui::shell::HeadlessShell shell({1280, 800});
        ui::shell::set_active(&shell);
        ui::display::DP = 0;
        const auto load = ui::saves::Book::place(false, false, true);
        EXPECT_EQ(load.layout, 2);
        EXPECT_FLOAT_EQ(load.list_height, 418.8125f - 21.6f - 60 - 16);
        EXPECT_FLOAT_EQ(load.tab_line, 418.8125f - 21.6f);
        EXPECT_TRUE(load.tabbed);
        // From the title menus: centred across, its top at most 190k down.
        EXPECT_FLOAT_EQ(load.x, std::round((1280 - 594 * load.k) / 2));
        EXPECT_FLOAT_EQ(load.y, std::min(190 * load.k, 800 - load.height));
        EXPECT_EQ(load.per_page(), 11u);
        EXPECT_FLOAT_EQ(load.row_rect(1).y - load.row_rect(0).y, 29 * load.k);
        const auto save = ui::saves::Book::place(true, true, false);
        EXPECT_FLOAT_EQ(save.list_height, 350);
        EXPECT_FLOAT_EQ(save.tab_line, 426);
        EXPECT_FALSE(save.tabbed);
        ui::shell::set_active(nullptr);
    }
    {
        ui::shell::HeadlessShell shell({2400, 1080});
        ui::shell::set_active(&shell);
        ui::display::DP = 2.5f;
        const auto load = ui::saves::Book::place(false, false, true);
        EXPECT_EQ(load.layout, 2) << "a phone held sideways keeps the book's desktop layout";
        const float t = 14 * 2.5f / load.k;
        EXPECT_FLOAT_EQ(load.list_height, 418.8125f - t - 60 - 16);
        EXPECT_FLOAT_EQ(load.tab_line, 418.8125f - t);
        ui::shell::set_active(nullptr);
    }
    {
        ui::shell::HeadlessShell shell({1170, 2532});
        ui::shell::set_active(&shell);
        ui::display::DP = 3;
        const auto r = ui::window_layout::portrait_game_now(594, 482);
        ASSERT_TRUE(r.placed);
        const float u = 3 / r.k;
        for (const bool load_screen : {false, true}) {
            const auto b = ui::saves::Book::place(true, !load_screen, load_screen);
            EXPECT_EQ(b.layout, load_screen ? 1 : 0);
            EXPECT_FLOAT_EQ(b.unit, r.k);
            EXPECT_NEAR(b.height, (60 + 436 * u) * b.k, 1e-3);
            EXPECT_FLOAT_EQ(b.button_y, 60 + 378 * u);
            EXPECT_FLOAT_EQ(b.button_height, 46 * u);
            const float f = load_screen ? 356 * u - 24.1875f : 360 * u;
            EXPECT_FLOAT_EQ(b.list_height, f);
            EXPECT_FLOAT_EQ(b.tab_line, load_screen ? 60 + 364 * u - 24.1875f : 60 + 368 * u);
            EXPECT_EQ(b.per_page(), size_t(std::floor((f - 6 * u) / (36 * u))));
            EXPECT_NEAR(b.row_rect(0).y, b.y + (60 + 4 * u) * b.k, 1e-3);
            EXPECT_NEAR(b.row_rect(1).y - b.row_rect(0).y, 36 * u * b.k, 1e-3);
            EXPECT_NEAR(b.row_rect(0).h, 34 * u * b.k, 1e-3);
        }
        ui::shell::set_active(nullptr);
    }
    ui::display::DP = dp_before;
}

TEST(SaveBook, CaretWindowShowsAllHeadOrTail) {
    const std::string text = "abcdefghij";
    std::vector<float> xs;
    for (int i = 0; i <= 10; ++i) xs.push_back(float(10 * i));
    EXPECT_EQ(caret_window(text, 10, xs, 100), text);
    EXPECT_EQ(caret_window(text, 10, xs, 35), "hij");
    EXPECT_EQ(caret_window(text, 0, xs, 35), "abc");
    EXPECT_EQ(caret_window(text, 5, xs, 35), "def");
    EXPECT_EQ(caret_window("", 0, std::vector<float>{0}, 35), "");
}

// Listed saves of a folder, each with metadata already in the store's cache.
struct Listed {
    morvek_test::TempDir dir{"book"};
    std::vector<rules::save::ListedSave> rows;
    const std::filesystem::file_time_type base = std::filesystem::file_time_type::clock::now();

    void add(const std::string& file, uint64_t saved_at, int64_t mtime, const std::string& name, bool pinned = false) {
        const auto path = dir.path() / file;
        std::ofstream(path) << file;
        std::filesystem::last_write_time(path, base + std::chrono::seconds(mtime));
        rules::save::ListedSave s;
        s.path = path;
        s.stamp = *rules::save::stamp_of(path);
        s.time = uint64_t(mtime);
        s.pinned = pinned;
        rules::save::SaveMeta m;
        m.name = name;
        m.saved_at = saved_at;
        rules::save::remember_meta(path, s.stamp, m);
        rows.push_back(std::move(s));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.meta ? r.meta->name : "?");
        return out;
    }
};

TEST(SaveBook, FillMetasSortsPinnedThenTimeThenFileTimeThenPathAndKeepsTheSelection) {
    Listed l;
    l.add("a.mvsave", 100, -50, "old");
    l.add("b.mvsave", 300, -40, "tie, older file");
    l.add("c.mvsave", 300, -10, "tie, newer file");
    l.add("d.mvsave", 50, -90, "pinned", true);
    l.add("e.mvsave", 200, -20, "middle");
    std::optional<size_t> requested;
    bool filled = false;
    size_t selected = 4;  // "middle"
    ui::saves::fill_metas(l.rows, requested, filled, 0, &selected);
    EXPECT_TRUE(filled);
    EXPECT_EQ(l.names(), (std::vector<std::string>{"pinned", "tie, newer file", "tie, older file", "middle", "old"}));
    EXPECT_EQ(selected, 3u);

    // Equal save and file times: the greater path first.
    Listed same;
    same.add("x.mvsave", 300, -10, "x");
    same.add("y.mvsave", 300, -10, "y");
    requested.reset();
    filled = false;
    ui::saves::fill_metas(same.rows, requested, filled, 0, nullptr);
    EXPECT_EQ(same.names(), (std::vector<std::string>{"y", "x"}));
}

TEST(SaveBook, RowsTranslateOnlyTheStoresOwnNames) {
    i18n::set_override(i18n::Lang::Russian);
    rules::save::ListedSave s;
    s.meta = rules::save::SaveMeta{};
    s.meta->title = "Demo";
    for (const auto& [name, want] :
         {std::pair{"Quick save", "Быстрое сохранение"}, std::pair{"quick save", "quick save"},
          std::pair{"Last session", "Последний сеанс"}}) {
        s.meta->name = name;
        EXPECT_EQ(ui::saves::row_of(s).name, want);
    }
    s.meta->cheats = true;
    EXPECT_EQ(ui::saves::row_of(s).detail, "Demo (читы)");
    i18n::set_override(std::nullopt);
    s.meta.reset();
    s.time = 1749988800;
    const ui::saves::Row unread = ui::saves::row_of(s);
    EXPECT_EQ(unread.name, "\u2026");
    EXPECT_TRUE(unread.dim);
}

}  // namespace

namespace {

TEST(SaveScreenRow, ATypedNameSelectsTheSaveItsTrimmedFormWritesOver) {
    std::vector<rules::save::ListedSave> saves(3);
    saves[0].meta = rules::save::SaveMeta{};
    saves[0].meta->name = "Border watch";
    saves[2].meta = rules::save::SaveMeta{};
    saves[2].meta->name = "Ford";
    struct Case {
        std::string typed;
        size_t row;
    };
    for (const Case& c : {Case{"Border watch", 1}, Case{"  Border watch  ", 1}, Case{"Ford\t", 3}, Case{"Border", 0},
                          Case{"   ", 0}, Case{"", 0}})
        EXPECT_EQ(ui::saves::typed_row(saves, c.typed), c.row) << "«" << c.typed << "»";
}

}  // namespace

namespace {

TEST(LoadScreenRecord, OnlyAWellNamedRecordInTheSavesOwnReplaysFolderIsOffered) {
    morvek_test::TempDir tmp;
    const std::filesystem::path games = tmp.path() / "games", replays = games / "replays";
    std::filesystem::create_directories(replays);
    std::ofstream(replays / "replay-7.mvreplay") << "x";
    std::ofstream(replays / "notes.mvreplay") << "x";
    std::filesystem::create_directories(replays / "replay-9.mvreplay");  // a folder, not a record
    struct Case {
        std::optional<std::string> file;
        bool cloud;
        bool offered;
    };
    const Case cases[] = {{"replay-7.mvreplay", false, true},  {"replay-7.mvreplay", true, false},
                          {"notes.mvreplay", false, false},    {"replay-8.mvreplay", false, false},
                          {"replay-9.mvreplay", false, false}, {"../replays/replay-7.mvreplay", false, false},
                          {std::nullopt, false, false}};
    for (const Case& c : cases) {
        ui::saves::LoadView v;
        v.cloud = c.cloud;
        v.saves.resize(1);
        v.saves[0].path = games / "manual" / "a.mvsave";
        v.saves[0].meta = rules::save::SaveMeta{};
        if (c.file) v.saves[0].meta->replay = rules::recording::file::ReplayRef{*c.file, 0, std::nullopt};
        const auto r = ui::saves::record_of(v);
        EXPECT_EQ(r.has_value(), c.offered) << c.file.value_or("none");
        if (r) {
            EXPECT_EQ(*r, replays / "replay-7.mvreplay");
        }
    }
}

TEST(LoadScreenCloud, ADownloadedSaveIsSelectedOnThePrivateTabOnTheLastRowOfItsPage) {
    morvek_test::TempDir tmp;
    const morvek_test::EnvVar dir{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
    const std::filesystem::path manual = *rules::save::games_dir() / "manual";
    std::filesystem::create_directories(manual);
    for (int i = 0; i < 21; ++i) std::ofstream(manual / ("s" + std::to_string(100 + i) + ".mvsave")) << "x";
    ui::saves::LoadView listed;
    listed.tab = rules::save::SaveKind::Manual;
    listed.refresh();
    ASSERT_EQ(listed.saves.size(), 21u);
    struct Case {
        size_t index, per_page, first;
    };
    for (const Case& c : {Case{20, 11, 10}, Case{20, 5, 16}, Case{3, 11, 0}, Case{0, 11, 0}}) {
        ui::saves::LoadView v;
        v.cloud = true;
        v.tab = rules::save::SaveKind::Auto;
        v.downloading = "key";
        ui::cloud_view::CloudTab tab;
        tab.downloaded = std::pair{std::string("key"), listed.saves[c.index].path.string()};
        ui::saves::follow_download(v, tab, c.per_page);
        EXPECT_FALSE(v.cloud);
        EXPECT_EQ(v.tab, rules::save::SaveKind::Manual);
        EXPECT_FALSE(v.downloading);
        EXPECT_EQ(v.selected, c.index);
        EXPECT_EQ(v.first, c.first) << c.index << " at " << c.per_page << " a page";
    }
    // Another save's answer is not this one's; a failed download says so.
    ui::saves::LoadView v;
    v.cloud = true;
    v.downloading = "key";
    ui::cloud_view::CloudTab tab;
    tab.downloaded = std::pair{std::string("other"), listed.saves[1].path.string()};
    tab.download_failed = "other";
    ui::saves::follow_download(v, tab, 11);
    EXPECT_TRUE(v.cloud);
    EXPECT_EQ(v.downloading, "key");
    tab.download_failed = "key";
    i18n::set_lang(i18n::Lang::English);
    ui::saves::follow_download(v, tab, 11);
    EXPECT_FALSE(v.downloading);
    EXPECT_EQ(v.cloud_notice, "The save did not download. Try again later.");
}

}  // namespace
