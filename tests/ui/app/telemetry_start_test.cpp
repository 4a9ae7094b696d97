// Telemetry at the program's start: the first start's question, only in a
// build with somewhere to send to; a sender that the system refuses to
// start is logged, the front stays for later sends and the frames go on.
#include <gtest/gtest.h>

#include "core/diag/init.hpp"
#include "core/diag/thread.hpp"
#include "support/core/diag/refuse_spawn.hpp"
#include "services/mirror/identity.hpp"
#include "services/telemetry/hub.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/services/mirror/use_identity.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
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

// The first start as the program makes it, then the title's frames: a
// build naming the project asks, the player's build (no project account,
// so no service to send to) starts with no front and never asks.
TEST(TelemetryStart, OnlyABuildWithAServiceAsksTheFirstStartForConsent) {
    for (const bool project : {true, false}) {
        morvek_test::TempDir home("telemetry-ask");
        const int code = morvek_test::in_child([&] {
            morvek_test::set_env("HOME", home.path().string());
            for (const char* v : {"MORVEK_TELEMETRY", "MORVEK_SNAPSHOT", "MORVEK_SCENE"})
                morvek_test::set_env(v, std::nullopt);
            std::optional<morvek_test::UseIdentity> none;
            if (!project) none.emplace(mirror::Identity{});
            telemetry::start(std::nullopt);
            ui::text_probe::path::PATH() = home / "probe.txt";
            ui::App app = ui::test::quiet_app();
            ui::test::run_frames(app, 3);
            bool asked = false;
            ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
                for (const auto& d : log) asked = asked || d.text == "Help Morvek?";
            });
            return (telemetry::hub() ? 2 : 0) + (asked ? 1 : 0);
        });
        EXPECT_EQ(code, project ? 3 : 0) << (project ? "the developer's build" : "the player's build")
                                         << " (2: a front, 1: asked)";
    }
}

}  // namespace
