// The options window's frames on the headless shell for its tests: a
// desktop of 1280 x 800 at scale 1 in English, the window's state cleared
// before and after, and frames run with a hand's script.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "support/ui/kit/draw/chrome/desktop.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/screens/options/options.hpp"
#include "ui/screens/options/slots.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/frame_task.hpp"

namespace ui::main_menu {

class OptionsFrames : public ::testing::Test {
protected:
    static shell::Vec2 mid(shell::Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    void SetUp() override {
        morvek_test::open_desktop(screen);
        keymap::reset_bindings();
        reset();
    }
    void TearDown() override {
        reset();
        keymap::reset_bindings();
        display::WINDOW_K = 0;
        morvek_test::close_desktop(screen);
    }
    static void reset() {
        close_options_kept();
        keymap::LISTENING.slot() = keymap::NONE;
        HELP_PINNED.slot().reset();
        frame_input::SWALLOWED.slot() = false;
    }
    // Runs n frames of the window with a script whose frames count from the
    // next one; answers what each frame returned. A frame that closes the
    // window leaves the next to open it afresh, as a player who opens it again
    // at once finds it: what is left of the hand's click or key reaches that
    // window, so an input that would close it twice shows. A window opened
    // again so is closed at the end, as the App leaves the first.
    std::vector<bool> frames(int n, const std::function<shell::FrameScript(uint64_t)>& script = {}) {
        const uint64_t b = screen.shell.frames_begun();
        screen.shell.set_script(script ? script(b) : shell::FrameScript());
        std::vector<bool> out;
        auto task = [&](shell::HeadlessShell&) -> shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                frame_input::begin_frame();
                frame_input::SWALLOWED.slot() = false;
                text_probe::begin_frame();
                out.push_back(options_window(s, true, false));
                co_await shell::next_frame();
            }
        };
        shell::drive(screen.shell, task(screen.shell));
        if (std::count(out.begin(), out.end(), true) > 0 && !out.back()) {
            // Its snapshot alone: what the close left stays to be read.
            OPENED_WITH.with_borrow_mut([](std::optional<settings::Settings>& o) { o.reset(); });
            OPENED_LANGUAGE.slot().reset();
        }
        return out;
    }
    // A hand's click on the middle of r from frame f, and the frames it takes
    // with one after its release; a hand's key's frames the same way.
    static shell::FrameScript click_at(uint64_t f, shell::Rect r) {
        const auto m = mid(r);
        return shell::FrameScript().click(f, 0, m.x, m.y);
    }
    static constexpr int CLICK_FRAMES = int(shell::FrameScript::click_frames(0));
    static constexpr int KEY_FRAMES = int(shell::HAND_HOLD_FRAMES) + 2;
    // Whether the window closed once in the frames run, and only once.
    static bool closed(const std::vector<bool>& r) { return std::count(r.begin(), r.end(), true) == 1; }
    settings::Settings s;
    morvek_test::ArtScreen screen;
};

}  // namespace ui::main_menu
