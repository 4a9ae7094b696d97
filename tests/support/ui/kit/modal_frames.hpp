// Frames of the small modal windows on the recording backend: the window's
// frame function run under a frame script, its buttons found by their drawn
// labels and clicked.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "core/i18n/lang.hpp"
#include "support/core/i18n/kept_lang.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace morvek_test {

class ModalFrames {
public:
    explicit ModalFrames(std::function<void()> body) : body_(std::move(body)) {
        screen_.open();
        screen_.shell.set_screen_size({1280, 800});
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
        i18n::set_lang(i18n::Lang::English);
        ui::text_probe::path::PATH() = tmp_.path() / "probe.txt";
    }
    ~ModalFrames() {
        // The probe's log is kept while it is off: none of it stays for the next test.
        ui::text_probe::begin_frame();
        ui::text_probe::path::PATH().reset();
        ui::chrome::K_OVERRIDE.slot().reset();
        ui::widgets::FOCUS.with_borrow_mut([](auto& f) { f.reset(); });
        screen_.close();
    }
    void frames(int n, ui::shell::FrameScript script = {}) {
        screen_.shell.set_script(std::move(script));
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::frame_input::begin_frame();
                ui::text_probe::begin_frame();
                ui::widgets::BLOCKED.slot() = blocked;
                body_();
                ui::widgets::BLOCKED.slot() = false;
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(screen_.shell, task(screen_.shell));
    }
    // The texts drawn in the last frame.
    std::vector<std::string> drawn() const {
        std::vector<std::string> out;
        for (const auto& d : ui::text_probe::LOG.with_borrow([](const auto& l) { return l; })) out.push_back(d.text);
        return out;
    }
    bool shows(std::string_view text) const {
        for (const std::string& d : drawn())
            if (d.find(text) != std::string::npos) return true;
        return false;
    }
    // Where a label is drawn, after one frame; none when it is not.
    std::optional<std::pair<float, float>> where(std::string_view label) {
        frames(1);
        for (const auto& d : ui::text_probe::LOG.with_borrow([](const auto& l) { return l; }))
            if (d.text == label) return std::pair<float, float>{d.x + d.width / 2, d.y - d.size / 3};
        return std::nullopt;
    }
    // Clicks the button with the label; false when it is not drawn.
    bool click(std::string_view label) {
        const auto at = where(label);
        if (!at) return false;
        click_at(at->first, at->second);
        return true;
    }
    // A hand's key: down, held, up, and a frame after.
    void key(ui::shell::Key k) {
        const uint64_t f = screen_.shell.frames_begun();
        frames(int(ui::shell::HAND_HOLD_FRAMES) + 2, ui::shell::FrameScript().key(f, k));
    }
    void type(std::string_view text) {
        const uint64_t f = screen_.shell.frames_begun();
        frames(3, ui::shell::FrameScript().type(f + 1, text));
    }
    // A hand's click there: a move, the button down, held, up, and a frame after.
    void click_at(float x, float y) {
        const uint64_t f = screen_.shell.frames_begun();
        frames(int(ui::shell::FrameScript::click_end(f) - f) + 2, ui::shell::FrameScript().click(f, 0, x, y));
    }
    // Presses at a point, moves dy down in four frames, lets go.
    void drag(float x, float y, float dy) {
        const uint64_t f = screen_.shell.frames_begun();
        ui::shell::FrameScript s;
        s.mouse_move(f + 1, x, y).mouse_down(f + 2, 0, x, y);
        for (int i = 1; i <= 4; ++i) s.mouse_move(f + 2 + uint64_t(i), x, y + dy * float(i) / 4);
        s.mouse_up(f + 7, 0, x, y + dy);
        frames(9, std::move(s));
    }

    bool blocked = false;

private:
    // Put back after the destructor's body and the screen's close.
    KeptLang lang_;
    KeptDisplay display_;
    TempDir tmp_;
    ArtScreen screen_;
    std::function<void()> body_;
};

}  // namespace morvek_test
