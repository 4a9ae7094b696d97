// The map import window over real files: the replace question's three
// answers, a write that fails, the notice's keys, and the typed-path picker.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/modal_frames.hpp"
#include "ui/screens/map_import/modal.hpp"

namespace {

namespace fs = std::filesystem;
using ui::map_import::MODAL;
using ui::map_import::Modal;
using ui::map_import::Notice;

std::optional<Modal> taken() {
    return MODAL.with_borrow_mut([](std::optional<Modal>& m) { return std::exchange(m, std::nullopt); });
}

std::optional<Notice> notice() {
    return MODAL.with_borrow([](const std::optional<Modal>& m) -> std::optional<Notice> {
        if (!m || !std::holds_alternative<Notice>(*m)) return std::nullopt;
        return std::get<Notice>(*m);
    });
}

std::string read(const fs::path& p) { return platform::read_file(p).value_or("(none)"); }

class MapImport : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(maps);
        ASSERT_TRUE(platform::replace_file(maps / "Old.QMm", "old bytes"));
    }
    void TearDown() override {
        (void)taken();
        ui::map_import::PICKER.with_borrow_mut([](auto& p) { p.reset(); });
    }
    morvek_test::TempDir tmp;
    fs::path maps = tmp.path() / "Maps_Rus";
    std::optional<std::vector<std::string>> added;
    morvek_test::ModalFrames win{[this] {
        if (auto names = ui::map_import::modal()) added = std::move(names);
    }};
};

TEST_F(MapImport, TheReplaceQuestionsAnswersWriteOrKeepTheClashingMaps) {
    struct Case {
        const char* how;
        std::string old_after;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Replace", "new bytes", {"Maps added: 2", "Old.QMm, New.qmm"}},
        {"Keep the old", "old bytes", {"Maps added: 1", "New.qmm"}},
        {"Escape", "old bytes", {"Maps added: 1", "New.qmm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(platform::replace_file(maps / "Old.QMm", "old bytes"));
        fs::remove(maps / "New.qmm");
        added.reset();
        EXPECT_FALSE(ui::map_import::add(maps, {{"old.qmm", "new bytes"}, {"New.qmm", "fresh"}}));
        win.frames(1);
        EXPECT_TRUE(win.shows("These maps are already in the game: Old.QMm. Replace them?"));
        if (c.how == std::string("Escape")) win.key(ui::shell::Key::Escape);
        else ASSERT_TRUE(win.click(c.how));
        EXPECT_EQ(read(maps / "Old.QMm"), c.old_after);
        EXPECT_FALSE(fs::exists(maps / "old.qmm") && !fs::equivalent(maps / "old.qmm", maps / "Old.QMm"));
        EXPECT_EQ(read(maps / "New.qmm"), "fresh");
        const auto n = notice();
        ASSERT_TRUE(n);
        EXPECT_EQ(n->title, "Add a map…");
        EXPECT_EQ(n->lines, c.lines);
        ASSERT_TRUE(added);
        EXPECT_EQ(added->back(), "New.qmm");
        (void)taken();
    }
}

TEST_F(MapImport, OnlyClashingMapsKeptOldAddNothing) {
    EXPECT_FALSE(ui::map_import::add(maps, {{"OLD.QMM", "other"}}));
    ASSERT_TRUE(win.click("Keep the old"));
    EXPECT_FALSE(added);
    const auto n = notice();
    ASSERT_TRUE(n);
    EXPECT_EQ(n->lines, std::vector<std::string>{"Nothing was added: the maps are already in the game."});
    EXPECT_EQ(read(maps / "Old.QMm"), "old bytes");
}

TEST_F(MapImport, AFailedWriteIsShownAsTheCopyNotice) {
    // A file where the maps folder should be: the folder cannot be made.
    const fs::path blocked = tmp.path() / "file";
    ASSERT_TRUE(platform::replace_file(blocked, "x"));
    EXPECT_FALSE(ui::map_import::add(blocked / "Maps_Rus", {{"A.qmm", "a"}}));
    const auto n = notice();
    ASSERT_TRUE(n);
    EXPECT_EQ(n->title, "Add a map…");
    ASSERT_EQ(n->lines.size(), 1u);
    EXPECT_TRUE(n->lines[0].starts_with("Cannot copy the map: ")) << n->lines[0];
    EXPECT_TRUE(n->lines[0].ends_with(".")) << n->lines[0];
}

TEST_F(MapImport, ANoticeStaysUntilAnsweredAndEscapeWaitsWhileInputIsBlocked) {
    ui::map_import::show_map_import_message("Add a map…", {"line"});
    win.frames(3);
    EXPECT_TRUE(notice());
    win.blocked = true;
    win.key(ui::shell::Key::Escape);
    EXPECT_TRUE(notice());
    win.blocked = false;
    win.key(ui::shell::Key::Escape);
    EXPECT_FALSE(notice());
    ui::map_import::show_map_import_message("Add a map…", {"line"});
    win.key(ui::shell::Key::Enter);
    EXPECT_FALSE(notice());
    ui::map_import::show_map_import_message("Add a map…", {"line"});
    ASSERT_TRUE(win.click("OK"));
    EXPECT_FALSE(notice());
}

TEST_F(MapImport, TheRequestOpensTheTypedPathPickerThatAddsAFoldersMaps) {
    const fs::path picked = tmp.path() / "picked";
    fs::create_directories(picked);
    ASSERT_TRUE(platform::replace_file(picked / "B.qmm", "b"));
    ASSERT_TRUE(platform::replace_file(picked / "A.QMM", "a"));
    ASSERT_TRUE(platform::replace_file(picked / "notes.txt", "n"));
    ui::map_import::REQUESTED.slot() = true;
    EXPECT_FALSE(ui::map_import::tick(std::nullopt, nullptr)) << "no install: no picker";
    EXPECT_FALSE(ui::map_import::open());
    ui::map_import::REQUESTED.slot() = true;
    (void)ui::map_import::tick(tmp.path(), nullptr);
    EXPECT_FALSE(ui::map_import::REQUESTED.slot());
    EXPECT_TRUE(ui::map_import::open());
    // A path that names nothing keeps the picker with its reason.
    win.frames(1);
    const auto field = win.where("The map file, or a folder of maps:");
    ASSERT_TRUE(field);
    win.click_at(field->first, field->second + 22);
    win.type((tmp.path() / "nowhere").string());
    win.key(ui::shell::Key::Enter);
    EXPECT_TRUE(ui::map_import::open());
    EXPECT_TRUE(win.shows("Cannot copy the map: ")) << ::testing::PrintToString(win.drawn());
    ui::map_import::PICKER.with_borrow_mut([&](auto& p) { p->path = picked.string(); });
    ASSERT_TRUE(win.click("Add"));
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, (std::vector<std::string>{"A.QMM", "B.qmm"}));
    EXPECT_EQ(read(maps / "A.QMM"), "a");
    EXPECT_FALSE(fs::exists(maps / "notes.txt"));
}

}  // namespace
