// A telemetry sender that the system refuses to start: the start logs it,
// keeps the front for later sends, and the App's frames go on.
#include <gtest/gtest.h>

#include "core/diag/init.hpp"
#include "core/diag/thread.hpp"
#include "services/telemetry/hub.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/fixture.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

TEST(TelemetryStart, ASenderThatDoesNotStartIsLoggedAndTheFramesGoOn) {
    morvek_test::TempDir home("telemetry-start");
    const std::filesystem::path log = home / "run.log";
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("HOME", home.path().string());
        morvek_test::set_env("MORVEK_LOG", log.string());
        morvek_test::set_env("MORVEK_TELEMETRY", "on");
        for (const char* v : {"MORVEK_SNAPSHOT", "MORVEK_SCENE"}) morvek_test::set_env(v, std::nullopt);
        diag::init();
        {
            const diag::RefuseSpawn refused("telemetry");
            telemetry::start(std::nullopt);
        }
        if (!telemetry::hub()) return 1;
        ui::shell::HeadlessShell shell;
        ui::shell::set_active(&shell);
        ui::App app = ui::test::quiet_app();
        int frames = 0;
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < 5; ++i) {
                app.frame();
                ++frames;
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(shell, task(shell));
        ui::shell::set_active(nullptr);
        return frames == 5 ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
    const std::string text = morvek_test::read_file(log);
    EXPECT_NE(text.find("] telemetry: the sender does not start: thread telemetry: "), std::string::npos) << text;
}

}  // namespace
