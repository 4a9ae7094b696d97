// The App tests' shared start: the built-in content, an App on the title
// screen and one with the demo in play, both recording nothing.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "game/rules/save/writer.hpp"
#include "support/env.hpp"
#include "support/formats/qm/install/kept_player_copy.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/screens/recording/follow.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::test {

// The App looks for a cut-off session and keeps one, and writes its
// settings, saves and records into the saves folder, where every later App
// reads them: so each test gets a saves folder of its own, never the user's.
// Each test ends the session and the record it left, as the program's exit
// does, so the next App is offered none, and a forked child never waits on
// a record writer it has no thread for; and it waits for a save still being
// written behind it before its folder goes.
class SavesFolder : public ::testing::EmptyTestEventListener {
public:
    explicit SavesFolder(std::filesystem::path between) : between_(std::move(between)) {}

private:
    void OnTestStart(const ::testing::TestInfo&) override {
        dir_ = morvek_test::make_temp_dir("saves");
        morvek_test::set_env("MORVEK_SAVE_DIR", dir_.string());
        display_.emplace();
        player_copy_.emplace();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        session::Keeper().end();
        recording::quit(nullptr);
        rules::save::finish_pending_writes();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        morvek_test::set_env("MORVEK_SAVE_DIR", between_.string());
        // The input and widget slots the frames left (a held key, the
        // virtual pointer) as a fresh thread has them.
        testing::fresh_input_slots();
        display_.reset();
        player_copy_.reset();
    }

    std::filesystem::path between_, dir_;
    // An App takes the display values from its settings, and its frames
    // decide on the player's copy: the next test starts from neither.
    std::optional<morvek_test::KeptDisplay> display_;
    std::optional<morvek_test::KeptPlayerCopy> player_copy_;
};
// Between the tests (and at the exit) the saves go to a folder of the run.
class SavesFolders : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = morvek_test::make_temp_dir("saves");
        morvek_test::set_env("MORVEK_SAVE_DIR", dir_.string());
        ::testing::UnitTest::GetInstance()->listeners().Append(new SavesFolder(dir_));
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};
inline ::testing::Environment* const SAVES_FOLDER = ::testing::AddGlobalTestEnvironment(new SavesFolders);

inline std::shared_ptr<const rules::content::Content> builtin() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

inline App quiet_app() {
    App app = App::create({}, builtin());
    app.audio.settings.record_game = false;
    return app;
}

inline App app_with_demo() {
    App app = quiet_app();
    app.set_game(new_game::start_game_with_rules(builtin(), nullptr, nullptr, 0, "Arno", {}));
    return app;
}

// A 4 x 4 opaque PNG; false when it cannot be written.
inline bool write_png(const std::filesystem::path& path) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = 4;
    img.height = 4;
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(4 * 4 * 4, 200);
    return png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr) != 0;
}

// n frames of the App on a fresh headless shell with the script's input;
// `before` runs first in each frame. Nothing reads the shell's recorded
// draws, so each frame's are dropped: kept, ten thousand frames of the map
// held 14 GB.
inline void run_frames(App& app, int n, shell::FrameScript script = {}, const std::function<void(int)>& before = {}) {
    shell::HeadlessShell shell;
    shell.set_script(std::move(script));
    auto task = [&](shell::HeadlessShell&) -> shell::FrameTask {
        for (int i = 0; i < n; ++i) {
            if (before) before(i);
            app.frame();
            co_await shell::next_frame();
            shell.recording().clear_records();
        }
    };
    shell::drive(shell, task(shell));
}

}  // namespace ui::test
