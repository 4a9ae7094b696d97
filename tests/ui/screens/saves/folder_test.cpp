// The load screen's Folder button: the data folder is made and handed to
// the system's file manager as one absolute path; a refusal says where the
// folder is.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/i18n/lang.hpp"
#include "support/ui/screens/mobile/openers.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/mobile/open_folder.hpp"
#include "ui/screens/saves/screens.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"

namespace {

namespace fs = std::filesystem;

TEST(OpenFolder, OnlyAnAbsolutePathReachesTheOpener) {
    std::vector<fs::path> asked;
    morvek_test::mobile::set_folder_opener([&](const fs::path& p) {
        asked.push_back(p);
        return true;
    });
    EXPECT_FALSE(ui::mobile::open_folder("relative/saves"));
    EXPECT_FALSE(ui::mobile::open_folder("-n"));
    EXPECT_TRUE(ui::mobile::open_folder("/tmp/x y"));
    morvek_test::mobile::set_folder_opener({});
    EXPECT_EQ(asked, std::vector<fs::path>{"/tmp/x y"});
}

class FolderButton : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open();
        screen.shell.set_screen_size({1280, 800});
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
        i18n::set_lang(i18n::Lang::English);
        ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    }
    void TearDown() override {
        ui::text_probe::path::PATH().reset();
        morvek_test::mobile::set_folder_opener({});
        ui::chrome::K_OVERRIDE.slot().reset();
        screen.close();
    }
    // Frames of the load screen from the title, with the script.
    void frames(int n, ui::shell::FrameScript script) {
        screen.shell.set_script(std::move(script));
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::frame_input::begin_frame();
                ui::text_probe::begin_frame();
                (void)ui::saves::load_screen(nullptr, {}, view, pending, message);
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(screen.shell, task(screen.shell));
    }
    std::pair<float, float> folder_button() {
        frames(1, {});
        for (const auto& d : ui::text_probe::LOG.with_borrow([](const auto& l) { return l; }))
            if (d.text == "Folder") return {d.x + d.width / 2, d.y - d.size / 3};
        ADD_FAILURE() << "no Folder button drawn";
        return {};
    }

    morvek_test::TempDir tmp;
    morvek_test::EnvVar home{"HOME", tmp.path().string()};
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
    morvek_test::ArtScreen screen;
    ui::saves::LoadView view = ui::saves::LoadView::make(true);
    std::optional<std::string> pending, message;
};

TEST_F(FolderButton, TheDataFolderIsMadeAndShownOrItsPathIsSaid) {
    const fs::path data = tmp.path() / "Documents" / "Morvek";
    for (const bool shown : {true, false}) {
        std::vector<fs::path> asked;
        morvek_test::mobile::set_folder_opener([&](const fs::path& p) {
            asked.push_back(p);
            return shown;
        });
        view.notice.reset();
        const auto [x, y] = folder_button();
        const uint64_t at = screen.shell.frames_begun();
        frames(int(ui::shell::FrameScript::click_frames(1)), ui::shell::FrameScript().click(at + 1, 0, x, y));
        ASSERT_EQ(asked, std::vector<fs::path>{data}) << shown;
        EXPECT_TRUE(fs::is_directory(data));
        if (shown) {
            EXPECT_FALSE(view.notice);
        } else {
            ASSERT_TRUE(view.notice);
            EXPECT_EQ(*view.notice, "Could not open the folder. It is here: " + data.string());
        }
    }
}

}  // namespace
