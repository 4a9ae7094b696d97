// The consent question, the crash question and the data panel on the
// recording backend: every answer, Escape, and what each does to the front.
#include "ui/screens/telemetry_view/telemetry_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/i18n/lang.hpp"
#include "support/child.hpp"
#include "support/services/telemetry/crash_question.hpp"
#include "support/services/telemetry/use_hub.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "services/telemetry/crash.hpp"
#include "services/telemetry/hub.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace {

using namespace ui::telemetry_view;
using telemetry::Consent;
using ui::shell::FrameScript;
using ui::shell::Key;

// The i-th of `count` buttons of a desktop window, as the update window's
// buttons place them.
ui::shell::Rect button_rect(const ui::shell::Rect& box, std::size_t count, std::size_t i) {
    const float k = ui::chrome::k(), ts = std::max(ui::display::TEXT_SIZE, 1.0f);
    const float bw = 150 * k * ts, bh = 28 * k * ts, gap = 12 * k;
    const float x = box.x + box.w - 24 * k - bw * float(count) - gap * float(count - 1);
    return {x + float(i) * (bw + gap), box.y + box.h - 16 * k - bh, bw, bh};
}

class TelemetryWindows : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open();
        screen.shell.set_screen_size({1280, 800});
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
        i18n::set_lang(i18n::Lang::English);
        PANEL.store(CLOSED);
        DISMISSED.store(false);
        morvek_test::set_crash_question(std::nullopt);
        hub = *telemetry::Hub::open(dir.path(), 5242880);
        use.emplace(hub);
    }
    void TearDown() override {
        use.reset();
        morvek_test::set_crash_question(std::nullopt);
        PANEL.store(CLOSED);
        DISMISSED.store(false);
        ui::chrome::K_OVERRIDE.slot().reset();
        screen.close();
    }
    void frames(int n, const std::function<FrameScript(uint64_t)>& script) {
        screen.shell.set_script(script(screen.shell.frames_begun()));
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::frame_input::begin_frame();
                ui::widgets::track_held_key();
                ui::frame_input::SWALLOWED.slot() = false;
                if (showing(false)) modal(false);
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(screen.shell, task(screen.shell));
    }
    // A hand's click on the i-th button of the page shown now, its release
    // and a frame after.
    void press(const Page& p, std::size_t i) {
        const auto b = button_rect(layout(p, 1280, 800).box, p.buttons.size(), i);
        frames(int(FrameScript::click_frames(1)),
               [&](uint64_t f) { return FrameScript().click(f + 1, 0, b.x + b.w / 2, b.y + b.h / 2); });
    }
    // A hand's Escape, held and let go.
    void escape() {
        frames(int(ui::shell::HAND_HOLD_FRAMES) + 2, [](uint64_t f) { return FrameScript().key(f + 1, Key::Escape); });
    }
    std::vector<std::string> paths() {
        std::lock_guard lock(hub->queue_mutex());
        std::vector<std::string> out;
        for (const auto& i : hub->queue().items()) out.push_back(i.meta.path);
        return out;
    }
    morvek_test::ArtScreen screen;
    morvek_test::TempDir dir{"telemetry-view"};
    std::shared_ptr<telemetry::Hub> hub;
    std::optional<morvek_test::UseHub> use;
};

TEST_F(TelemetryWindows, TheConsentQuestionTakesYesNoOrGoesAwayForTheRun) {
    ASSERT_TRUE(showing(false));
    press(consent_page(), 0);
    EXPECT_EQ(hub->consent(), Consent::Yes);
    EXPECT_EQ(paths(), std::vector<std::string>{"/v1/ping"}) << "a yes pings at once";
    EXPECT_FALSE(showing(false));

    hub->set_consent(Consent::Unknown, "1.7.1");
    press(consent_page(), 1);
    EXPECT_EQ(hub->consent(), Consent::No);
    EXPECT_TRUE(paths().empty()) << "a no drops what waited under consent";

    hub->set_consent(Consent::Unknown, "1.7.1");
    escape();
    EXPECT_EQ(hub->consent(), Consent::Unknown);
    EXPECT_TRUE(DISMISSED.load());
    EXPECT_FALSE(showing(false)) << "not again in this run";
}

TEST_F(TelemetryWindows, TheCrashQuestionSendsTheSaveOnlyOnSend) {
    hub->set_consent(Consent::Yes, "1.7.1");
    morvek_test::write_file(dir / "last.mvsave", "SAVE");
    const auto ask = [&](const char* token) {
        morvek_test::set_crash_question(telemetry::crash::Ask{token, dir / "last.mvsave"});
    };
    ask("T1");
    ASSERT_TRUE(showing(false));
    press(crash_page(true), 1);
    EXPECT_FALSE(telemetry::crash::question());
    EXPECT_TRUE(paths().empty());
    ask("T2");
    escape();
    EXPECT_FALSE(telemetry::crash::question());
    EXPECT_TRUE(paths().empty());
    ask("T3");
    press(crash_page(true), 0);
    EXPECT_EQ(paths(), std::vector<std::string>{"/v1/crash/save"});
    morvek_test::set_crash_question(telemetry::crash::Ask{"T4", std::nullopt});
    press(crash_page(false), 0);
    EXPECT_FALSE(telemetry::crash::question()) << "without a save, Send only ends the question";
    EXPECT_EQ(paths().size(), 1u);
    EXPECT_NE(crash_page(false).lines.front().find("so the developer can look into it?"), std::string::npos);
}

TEST_F(TelemetryWindows, TheDataPanelCopiesDeletesAndRenews) {
    hub->set_consent(Consent::Yes, "1.7.1");
    const std::string id = hub->install_id();
    open(0);
    EXPECT_EQ(panel_page(0).lines.front(), id);
    press(panel_page(0), 0);
    EXPECT_EQ(screen.shell.clipboard(), id);
    EXPECT_EQ(PANEL.load(), CLOSED);

    open(2);
    press(panel_page(2), 1);
    EXPECT_EQ(hub->install_id(), id) << "Cancel changes nothing";
    open(2);
    press(panel_page(2), 0);
    EXPECT_NE(hub->install_id(), id);
    EXPECT_EQ(PANEL.load(), CLOSED);

    const std::string second = hub->install_id();
    open(1);
    escape();
    EXPECT_EQ(PANEL.load(), CLOSED);
    EXPECT_TRUE(paths().empty());
    open(1);
    press(panel_page(1), 0);
    EXPECT_EQ(paths(), std::vector<std::string>{"/v1/install/delete"});
    EXPECT_NE(hub->install_id(), second);
}

TEST_F(TelemetryWindows, WithoutAFrontThereIsNoIdAndNoQuestion) {
    use.reset();
    EXPECT_FALSE(showing(false));
    EXPECT_EQ(panel_page(0).lines.front(), "No id yet");
    EXPECT_FALSE(consent_yes());
    toggle_consent();
    open(1);
    press(panel_page(1), 0);
    EXPECT_EQ(PANEL.load(), CLOSED);
    EXPECT_TRUE(paths().empty());
}

TEST_F(TelemetryWindows, TheOptionsSwitchFlipsTheConsent) {
    EXPECT_FALSE(consent_yes());
    toggle_consent();
    EXPECT_TRUE(consent_yes());
    toggle_consent();
    EXPECT_EQ(hub->consent(), Consent::No);
}

}  // namespace
