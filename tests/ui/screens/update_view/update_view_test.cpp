// The update window on the recording backend: when it opens, its status
// lines, its buttons and keys, and the notes list.
#include "ui/screens/update_view/update_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

#include "core/i18n/lang.hpp"
#include "support/services/net/use_transport.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "services/update/net/transport.hpp"
#include "support/project_version.hpp"

namespace {

using namespace ui::update_view;
using update::Mode;

// No network: a started check ends at once.
struct Offline : update::net::Transport {
    bool resumes() const override { return false; }
    base::Result<update::net::Answer, std::string> get(const update::net::Get&) override {
        return base::err(std::string("offline"));
    }
    base::Result<std::uint16_t, std::string> stream(const update::net::Stream&) override {
        return base::err(std::string("offline"));
    }
};

update::Release release(std::size_t bullets) {
    update::Release r;
    r.version = {9, 0, 0};
    r.page = "https://site.test/r/v9.0.0";
    if (bullets) r.notes.push_back({update::Note::Version, {9, 0, 0}, ""});
    for (std::size_t i = 0; i < bullets; ++i)
        r.notes.push_back({update::Note::Bullet, {}, "change " + std::to_string(i)});
    return r;
}

class UpdateView : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open();
        screen.shell.set_screen_size({1280, 800});
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
        i18n::set_lang(i18n::Lang::English);
        for (auto* s : {&STARTED, &BY_HAND, &LATER, &TOLD, &ASKED}) s->slot() = false;
        SCROLL.slot() = 0;
        update::set(update::Idle{});
        fixed = ui::clock::fixed::FIXED.exchange(false);
        update::set_enabled(true);
    }
    void TearDown() override {
        for (int i = 0; i < 400 && std::holds_alternative<update::Checking>(update::status()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        update::set(update::Idle{});
        update::set_enabled(false);
        ui::clock::fixed::FIXED.store(fixed);
        ui::chrome::K_OVERRIDE.slot().reset();
        // The touches and swipes given leave no input state behind.
        ui::testing::fresh_input_slots();
        screen.close();
    }
    // The frame's answers over n frames of the script.
    std::vector<bool> frames(int n, const std::function<ui::shell::FrameScript(uint64_t)>& script) {
        screen.shell.set_script(script(screen.shell.frames_begun()));
        std::vector<bool> out;
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::frame_input::begin_frame();
                ui::widgets::track_held_key();
                out.push_back(frame(true));
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(screen.shell, task(screen.shell));
        return out;
    }
    morvek_test::ArtScreen screen;
    morvek_test::net::UseTransport offline{std::make_shared<Offline>()};
    bool fixed = false;
};

TEST_F(UpdateView, TickStartsOneAutomaticCheckUnlessOffOrCapturing) {
    struct Case {
        Mode mode;
        bool capture;
        bool checks;
        bool enabled;
    } cases[] = {{Mode::Ask, false, true, true},
                 {Mode::Always, false, true, true},
                 {Mode::Off, false, false, true},
                 {Mode::Ask, true, false, true},
                 {Mode::Ask, false, false, false}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        ui::clock::fixed::FIXED.store(c.capture);
        update::set_enabled(c.enabled);
        tick(c.mode);
        EXPECT_EQ(!std::holds_alternative<update::Idle>(update::status()), c.checks) << int(c.mode) << c.capture;
        EXPECT_TRUE(STARTED.slot());
        for (int i = 0; i < 400 && std::holds_alternative<update::Checking>(update::status()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        update::set(update::Idle{});
        tick(c.mode);
        EXPECT_TRUE(std::holds_alternative<update::Idle>(update::status())) << "once per run";
    }
}

TEST_F(UpdateView, WantedOverModeStateAndFlags) {
    struct Case {
        update::Status status;
        Mode mode;
        bool later, by_hand, asked, told;
        bool wanted;
    } cases[] = {
        {update::Available{release(1)}, Mode::Ask, false, false, false, false, true},
        {update::Available{release(1)}, Mode::Always, false, false, false, false, true},
        {update::Available{release(1)}, Mode::Ask, true, false, false, false, false},
        {update::Available{release(1)}, Mode::Off, false, false, false, false, false},
        {update::Available{release(1)}, Mode::Off, false, true, false, false, true},
        {update::Available{release(1)}, Mode::Off, true, true, false, false, false},
        {update::Staged{release(0)}, Mode::Ask, false, false, false, false, false},
        {update::Staged{release(0)}, Mode::Ask, false, false, true, false, true},
        {update::InstallFailed{release(0), "disk"}, Mode::Off, false, false, true, false, true},
        {update::WaitingForInstall{release(0)}, Mode::Ask, false, false, true, true, false},
        {update::CheckFailed{"x"}, Mode::Ask, false, true, true, false, false},
        {update::UpToDate{}, Mode::Ask, false, true, false, false, false},
    };
    for (const auto& c : cases) {
        update::set(c.status);
        LATER.slot() = c.later, BY_HAND.slot() = c.by_hand, ASKED.slot() = c.asked, TOLD.slot() = c.told;
        EXPECT_EQ(wanted(c.mode, true), c.wanted) << c.status.index() << " " << int(c.mode);
        EXPECT_FALSE(wanted(c.mode, false));
    }
}

TEST_F(UpdateView, TheNineStatusLines) {
    const std::pair<update::Status, std::string> cases[] = {
        {update::Idle{}, ""},
        {update::Checking{}, "Checking…"},
        {update::CheckFailed{"x"}, "Could not check"},
        {update::Available{release(0)}, "Morvek 9.0.0 is out"},
        {update::Downloading{release(0)}, "Downloading 9.0.0…"},
        {update::Staged{release(0)}, "9.0.0 starts next time"},
        {update::WaitingForInstall{release(0)}, "Morvek 9.0.0 waits for its install"},
        {update::InstallFailed{release(0), "x"}, "Could not update"},
    };
    for (const auto& [s, text] : cases) {
        update::set(s);
        EXPECT_EQ(status_label(), text);
    }
    // The Options row also says why a check or an install failed.
    update::set(update::CheckFailed{"no release feed in this build"});
    EXPECT_EQ(status_line(), "Could not check: no release feed in this build");
    update::set(update::CheckFailed{""});
    EXPECT_EQ(status_line(), "Could not check");
    update::set(update::InstallFailed{release(0), "disk full"});
    EXPECT_EQ(status_line(), "Could not update: disk full");
    update::set(update::UpToDate{});
    EXPECT_EQ(status_line(), status_label());
    EXPECT_EQ(status_label(), "Up to date (" + update::current().text() + ")");
    // Captured runs show "0.0.0", as their title does.
    ui::clock::fixed::FIXED.store(true);
    EXPECT_EQ(status_label(), "Up to date (0.0.0)");
}

TEST_F(UpdateView, LaterHidesTheOfferAndACheckByHandShowsItAgain) {
    update::set(update::Available{release(2)});
    EXPECT_EQ(frames(2, [](uint64_t b) { return ui::shell::FrameScript().key(b + 1, ui::shell::Key::Escape); }),
              (std::vector<bool>{false, false}));
    EXPECT_TRUE(LATER.slot());
    EXPECT_FALSE(wanted(Mode::Ask, true));
    check_by_hand();
    EXPECT_FALSE(LATER.slot());
    EXPECT_TRUE(BY_HAND.slot());
}

// The title screen's update row worked each way a hand gives a click
// (support/ui/kit/hand_ways.hpp): a press released on it checks again.
// With an update staged the check itself starts nothing that runs on.
TEST_F(UpdateView, TheTitlesUpdateRowChecksOnTheReleaseOfAPressOnIt) {
    ui::text_probe::path::PATH() = "unused-probe.txt";
    update::set(update::Staged{release(0)});
    std::optional<ui::shell::Vec2> row;
    const auto title_frames = [&](int n, ui::shell::FrameScript script) {
        screen.shell.set_script(std::move(script));
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::frame_input::begin_frame();
                // As the App's frame: a press the last frame swallowed is over.
                ui::frame_input::SWALLOWED.slot() = false;
                ui::text_probe::begin_frame();
                title_line();
                ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
                    for (const auto& d : log)
                        if (d.text == "9.0.0 starts next time")
                            row = ui::shell::Vec2{d.x + d.width / 2, d.y - d.size / 3};
                });
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(screen.shell, task(screen.shell));
    };
    title_frames(1, {});
    ASSERT_TRUE(row) << "the row shows the staged update";
    const ui::shell::Vec2 at = *row;
    const char* after[] = {"checked", "checked", "not checked", "not checked", "not checked"};
    for (size_t i = 0; i < std::size(morvek_test::WAYS); ++i) {
        SCOPED_TRACE(morvek_test::name_of(morvek_test::WAYS[i]));
        BY_HAND.slot() = false;
        // The middle of the screen: on no control.
        title_frames(morvek_test::WAY_FRAMES,
                     morvek_test::way_script(morvek_test::WAYS[i], screen.shell.frames_begun() + 1, at, {640, 400}));
        EXPECT_EQ(BY_HAND.slot() ? "checked" : "not checked", std::string(after[i]));
    }
    ui::text_probe::path::PATH().reset();
}

TEST_F(UpdateView, RestartNowAsksForTheRestart) {
    update::set(update::Staged{release(0)});
    // Restart now is the left one of two buttons, right-aligned at the bottom.
    const ui::shell::Rect box = desktop_rect(1280, 800, false, 1, 1);
    const float x = box.x + box.w - 24 - 150 - 12 - 150 + 20, y = box.y + box.h - 16 - 14;
    const auto got = frames(int(ui::shell::FrameScript::click_frames(1)),
                            [&](uint64_t b) { return ui::shell::FrameScript().click(b + 1, 0, x, y); });
    EXPECT_TRUE(std::find(got.begin(), got.end(), true) != got.end());
}

TEST_F(UpdateView, DownScrollsThreeRowsAPressAndNeverPastTheEnd) {
    update::set(update::Available{release(40)});
    frames(1, [](uint64_t) { return ui::shell::FrameScript(); });
    EXPECT_EQ(SCROLL.slot(), 0);
    frames(4, [](uint64_t b) {
        return ui::shell::FrameScript()
            .key(b + 1, ui::shell::Key::Down)
            .key(b + 2, ui::shell::Key::Down)
            .key(b + 3, ui::shell::Key::Down);
    });
    const float row = std::round(1.3f * 14);
    EXPECT_FLOAT_EQ(SCROLL.slot(), 9 * row);
    frames(60, [](uint64_t b) {
        ui::shell::FrameScript s;
        for (uint64_t i = 1; i < 60; ++i) s.key(b + i, ui::shell::Key::Down);
        return s;
    });
    const float end = SCROLL.slot();
    EXPECT_GT(end, 9 * row);
    EXPECT_LT(end, 41 * row) << "never past the last row";
    frames(2, [](uint64_t b) { return ui::shell::FrameScript().key(b + 1, ui::shell::Key::Down); });
    EXPECT_EQ(SCROLL.slot(), end);
}

TEST_F(UpdateView, TheWheelAndASwipeOverTheNotesScrollThreeRowsAStep) {
    update::set(update::Available{release(40)});
    const float row = std::round(1.3f * 14);
    frames(3, [](uint64_t b) { return ui::shell::FrameScript().mouse_move(b + 1, 640, 420).wheel(b + 2, 0, -1); });
    EXPECT_FLOAT_EQ(SCROLL.slot(), 3 * row) << "one wheel step down";
    // A finger drawn up over the panel by six rows' height pulls the list two steps on.
    using ui::shell::TouchPhase;
    frames(12, [&](uint64_t b) {
        ui::shell::FrameScript s;
        s.touch(b + 1, 7, TouchPhase::Started, 640, 500);
        for (int i = 1; i <= 6; ++i) s.touch(b + 1 + uint64_t(i), 7, TouchPhase::Moved, 640, 500 - float(i) * row);
        s.touch(b + 8, 7, TouchPhase::Ended, 640, 500 - 6 * row);
        return s;
    });
    EXPECT_FLOAT_EQ(SCROLL.slot(), 9 * row);
}

TEST(UpdateViewLayout, SizesAndWrappedNoteRows) {
    EXPECT_EQ(desktop_rect(1280, 800, false, 1, 1).w, 600);
    EXPECT_EQ(desktop_rect(1280, 800, false, 1, 1).h, 190);
    EXPECT_EQ(desktop_rect(1280, 800, true, 1, 1).w, 680);
    EXPECT_EQ(desktop_rect(1280, 800, true, 1, 1).h, 520);
    EXPECT_EQ(desktop_rect(1280, 800, true, 1, 2).w, 1130);
    EXPECT_EQ(desktop_rect(1280, 800, true, 1, 3).w, 1264) << "a larger text size stays on the screen";
    const std::vector<update::Note> notes{{update::Note::Version, {9, 0, 0}, ""},
                                          {update::Note::Bullet, {}, std::string(30, 'w') + " " + std::string(30, 'w')},
                                          {update::Note::Version, {8, 0, 0}, ""}};
    const auto wide = note_rows(notes, 2000, 14),
               narrow = note_rows(notes, ui::widgets::measure(std::string(34, 'w'), 14).width, 14);
    EXPECT_EQ(wide.size(), 3u);
    EXPECT_EQ(narrow.size(), 4u);
    EXPECT_EQ(wide[0].text, "Morvek 9.0.0");
    EXPECT_FALSE(wide[0].gap);
    EXPECT_TRUE(wide[2].gap);
    EXPECT_TRUE(narrow[1].text.starts_with("•  "));
    EXPECT_GT(narrow[2].indent, 0);
}

}  // namespace
