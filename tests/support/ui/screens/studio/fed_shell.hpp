// A headless shell, active while it lives, that each toolkit frame of a test
// is given first: the same events reach the input layer as reach the
// toolkit, as the App's frame gives them, so what reads the input layer (the
// text fields' editing keys and typing) sees the keys and text a test types.
#pragma once

#include <vector>

#include "ui/kit/input/fake_touch/fake_touch.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/shell/input.hpp"

namespace studio_screen_test {

class FedShell {
public:
    explicit FedShell(ui::shell::Size screen = {1280, 800})
        : shell_(screen), was_(ui::shell::active()),
          layer_(ui::frame_input::STATE.with_borrow([](const ui::frame_input::State& s) { return s; })),
          finger_(ui::fake_touch::FINGER.slot()) {
        ui::shell::set_active(&shell_);
    }
    // The input layer as it was: where this shell's pointer went stays here.
    ~FedShell() {
        ui::shell::set_active(was_);
        ui::frame_input::STATE.with_borrow_mut([&](ui::frame_input::State& s) { s = layer_; });
        ui::fake_touch::FINGER.slot() = finger_;
    }
    FedShell(const FedShell&) = delete;
    FedShell& operator=(const FedShell&) = delete;

    // A frame with these events; the input layer's frame begins on it.
    void begin(const std::vector<ui::shell::InputEvent>& events) {
        ui::shell::FrameScript script;
        for (const ui::shell::InputEvent& e : events) script.at(shell_.frames_begun(), e);
        shell_.set_script(std::move(script));
        shell_.begin_frame();
        ui::frame_input::begin_frame();
    }
    void end() { shell_.end_frame(); }

    ui::shell::HeadlessShell& shell() { return shell_; }

private:
    ui::shell::HeadlessShell shell_;
    ui::shell::Shell* was_;
    ui::frame_input::State layer_;
    ui::fake_touch::Finger finger_;
};

}  // namespace studio_screen_test
