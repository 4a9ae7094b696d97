// Scripted frames of the immediate-mode toolkit with no renderer: each frame
// takes its input events (with the held modifiers worked out by the host),
// lets the caller take what it matches from the queue before the toolkit
// reads it, runs the widgets and ends the frame. The text probe is on, so a
// test finds where a text was drawn and clicks it as a user would.
#pragma once

#include <imgui.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/input.hpp"

namespace morvek_test {

class GuiFrames {
public:
    using Events = std::vector<ui::shell::InputEvent>;

    GuiFrames() {
        was_ = ui::text_probe::path::PATH();
        ui::text_probe::path::PATH() = "gui-frames-probe.txt";
    }
    ~GuiFrames() {
        // The probe's log is kept while it is off: none of it stays for the next test.
        ui::text_probe::begin_frame();
        ui::text_probe::path::PATH() = was_;
    }
    GuiFrames(const GuiFrames&) = delete;
    GuiFrames& operator=(const GuiFrames&) = delete;

    ui::gui_host::Host host;
    ui::shell::Size screen{1280, 800};

    // One frame: `before` sees the queue before the toolkit, `widgets` runs
    // inside its frame; the probe holds this frame's texts afterwards.
    void frame(const Events& events, const std::function<void()>& widgets,
               const std::function<void(ui::gui_host::Queue&)>& before = {}) {
        ui::text_probe::begin_frame();
        host.begin(events, screen, 1, 1.0 / 60.0);
        if (prepare) prepare(host);
        if (before) before(host.queue());
        host.new_frame();
        if (widgets) widgets();
        host.render(nullptr);
    }
    // Runs before the queue is offered: a theme, say.
    std::function<void(ui::gui_host::Host&)> prepare;

    // Where a text was drawn last frame (its centre, in screen units); the
    // `nth` match of the texts that contain it.
    std::optional<std::pair<float, float>> where(const std::string& text, size_t nth = 0) const {
        return ui::text_probe::LOG.with_borrow(
            [&](const std::vector<ui::text_probe::Drawn>& log) -> std::optional<std::pair<float, float>> {
                for (const auto& d : log)
                    if (d.text.find(text) != std::string::npos && nth-- == 0)
                        return std::pair{d.x + d.width / 2, d.y - d.height / 2};
                return std::nullopt;
            });
    }
    // Every place a text containing `text` was drawn last frame.
    std::vector<std::pair<float, float>> all(const std::string& text) const {
        std::vector<std::pair<float, float>> out;
        for (size_t n = 0; auto at = where(text, n); ++n) out.push_back(*at);
        return out;
    }
    bool shown(const std::string& text) const { return where(text).has_value(); }
    size_t count(const std::string& text) const {
        size_t n = 0;
        while (where(text, n)) ++n;
        return n;
    }

    // Frames of input, one list of events each.
    using Hand = std::vector<Events>;
    void frames(const Hand& hand, const std::function<void()>& widgets,
                const std::function<void(ui::gui_host::Queue&)>& before = {}) {
        for (const Events& e : hand) frame(e, widgets, before);
    }

    // A click as a hand gives it: a move there, the button down in the next
    // frame, held, and up (the frame script's timing).
    static Hand click(std::pair<float, float> at, uint8_t button = 0) {
        Hand out(ui::shell::FrameScript::click_end(0) + 1);
        out.front().push_back(ui::shell::MouseMoveEvent{at.first, at.second});
        out[1].push_back(ui::shell::MouseButtonEvent{button, true, at.first, at.second});
        out.back().push_back(ui::shell::MouseButtonEvent{button, false, at.first, at.second});
        return out;
    }
    // One frame's queue with a key pressed and let go in it, modifiers held
    // around it: what the tests of the queue's own filters feed it (a hand's
    // key is `key`).
    static Events queue_keys(ui::shell::Key k, std::vector<ui::shell::Key> held = {}) {
        Events out;
        for (const Events& e : key(k, std::move(held))) out.insert(out.end(), e.begin(), e.end());
        return out;
    }
    // A key pressed, held and let go with modifiers held around it.
    static Hand key(ui::shell::Key k, std::vector<ui::shell::Key> held = {}) {
        Hand out(ui::shell::HAND_HOLD_FRAMES + 1);
        for (auto h : held) out.front().push_back(ui::shell::KeyEvent{h, true, false});
        out.front().push_back(ui::shell::KeyEvent{k, true, false});
        out.back().push_back(ui::shell::KeyEvent{k, false, false});
        for (auto h : held) out.back().push_back(ui::shell::KeyEvent{h, false, false});
        return out;
    }

private:
    std::optional<std::filesystem::path> was_;
};

}  // namespace morvek_test
