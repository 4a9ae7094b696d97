// The ways a hand clicks a control, for the tables that try each control
// every way: held over frames, pressed and let go in one frame (a quick
// click on a slow machine), pressed on it and let go away from it, pressed
// away and let go on it, and held with the right button.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/shell/frame_script.hpp"
#include "ui/shell/geometry.hpp"

namespace morvek_test {

enum class Way { Held, OneFrame, InThenOut, OutThenIn, Right };
inline constexpr Way WAYS[] = {Way::Held, Way::OneFrame, Way::InThenOut, Way::OutThenIn, Way::Right};

inline const char* name_of(Way w) {
    switch (w) {
        case Way::Held: return "held";
        case Way::OneFrame: return "one frame";
        case Way::InThenOut: return "in, then out";
        case Way::OutThenIn: return "out, then in";
        case Way::Right: return "right";
    }
    return "";
}

// The frames a way from frame 0 takes, and one after.
inline constexpr int WAY_FRAMES = int(ui::shell::FrameScript::click_frames(0));

// The way's input from frame f on a control at `at`; `away` is on no
// control. The pointer comes to rest on frame f, the button goes down on
// the next; a press that slides moves two frames later and is let go when
// a held click would be.
inline ui::shell::FrameScript way_script(Way w, uint64_t f, ui::shell::Vec2 at, ui::shell::Vec2 away) {
    using ui::shell::FrameScript;
    FrameScript s;
    const auto slid = [&](ui::shell::Vec2 from, ui::shell::Vec2 to) {
        return s.mouse_move(f, from.x, from.y)
            .mouse_down(f + 1, 0, from.x, from.y)
            .mouse_move(f + 3, to.x, to.y)
            .mouse_up(FrameScript::click_end(f), 0, to.x, to.y);
    };
    switch (w) {
        case Way::Held: return s.click(f, 0, at.x, at.y);
        case Way::OneFrame:
            // The one place that presses and lets go within one frame.
            return s.mouse_move(f, at.x, at.y).mouse_down(f + 1, 0, at.x, at.y).mouse_up(f + 1, 0, at.x, at.y);
        case Way::InThenOut: return slid(at, away);
        case Way::OutThenIn: return slid(away, at);
        case Way::Right: return s.click(f, 2, at.x, at.y);
    }
    return s;
}

// The way's frames as lists of events, as the toolkit's frames take them.
inline std::vector<std::vector<ui::shell::InputEvent>> way_frames(Way w, ui::shell::Vec2 at, ui::shell::Vec2 away) {
    const ui::shell::FrameScript s = way_script(w, 0, at, away);
    std::vector<std::vector<ui::shell::InputEvent>> out;
    for (int i = 0; i < WAY_FRAMES; ++i) out.push_back(s.events(uint64_t(i)));
    return out;
}

}  // namespace morvek_test
