// The development tree's two views worked as a hand works them, on scripted
// frames (support/ui/kit/hand_ways.hpp): a tap on a unit, a mouse drag, a
// finger drag and the wheel, each the ways a hand gives it. A press that
// ends where it began is a tap, on its release; one that moves past the
// threshold drags the picture with the hand, wherever it is let go; a press
// from outside the view, or with the right button, does neither.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/restored.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/screens/evo_tree/evo_tree.hpp"

namespace ui::evo_tree {
// A namespace of its own: the files batched with this one keep their own Case and helpers.
namespace tree_hand {
namespace {

using morvek_test::Way;
using morvek_test::WAYS;
using shell::FrameScript;
using shell::TouchPhase;
using shell::Vec2;

// The window the army sheet would give the tree, on the 1280 x 800 screen.
constexpr shell::Rect AREA{140, 60, 1000, 560};
// Every script below is over by this frame.
constexpr uint64_t FRAMES = 32;

// The built-in unit types, the first ten promoting in one line: the first
// (the Knight) to the second and so on, so the line view is taller than its
// pane and the web reaches ten rings out.
std::shared_ptr<const rules::content::Content> one_line() {
    auto c = std::make_shared<rules::content::Content>(rules::content::Content::builtin());
    for (size_t i = 0; i < c->units.size(); ++i) {
        c->units[i].upgrades = {};
        if (i + 1 >= 10 || i + 1 >= c->units.size()) continue;
        qm::data::Upgrade up;
        up.target = c->units[i + 1].global_index;
        up.level = 2;
        up.slot = 1;
        c->units[i].upgrades.push_back(up);
    }
    return c;
}

// What the views show, as far as a hand moves it.
struct Shown {
    bool web = false;
    uint32_t unit = 0;
    float scroll = 0, zoom = 0;
    std::array<float, 2> centre{};
    static Shown now() {
        const WebCamera& cam = WEB_CAMERA.slot();
        return {WEB.slot(), UNIT.slot(), SCROLL.slot(), cam.zoom, cam.centre};
    }
};

class TreeHand : public ::testing::Test {
public:
    void SetUp() override {
        chrome::K_OVERRIDE.slot() = 1.0f;
        text_probe::path::PATH() = "unused-probe.txt";
        content = one_line();
        game.emplace(rules::playthrough::Game::create(content, 0));
        game->squad.push_back(
            rules::units::Unit::create(*content, content->units[0].global_index, {rules::formation::Row::Back, 2}));
    }
    void TearDown() override {
        close();
        UNIT.slot() = 0;
        WEB.slot() = WEB_FIT.slot() = SCROLL_SET.slot() = false;
        FOCUS.slot().reset();
        SCROLL.slot() = 0;
        DRAG.slot() = {};
        WEB_CAMERA.slot() = {};
        text_probe::path::PATH().reset();
        chrome::K_OVERRIDE.slot().reset();
    }

    // Opens the tree for the new member in either view and runs the script
    // on a fresh shell, 1/60 s a frame; `look` sees each frame drawn.
    void run(bool web, float dp, FrameScript script, uint64_t frames, const std::function<void(uint64_t)>& look = {}) {
        open(*content, game->squad.size() - 1, content->units[0].global_index, web);
        testing::Frames f;
        display::DP = dp;
        f.shell.set_clock([&f] { return double(f.shell.frame()) / 60; });
        f.shell.set_script(std::move(script));
        for (uint64_t i = 0; i < frames; ++i) {
            f.next();
            text_probe::begin_frame();
            overlay(*game, assets, AREA);
            if (look) look(i);
        }
    }
    // Where a hand finds a unit type in a view opened untouched: on its name
    // in the line; on the web the middle of its box, which
    // stands 2 above its name and is 1.25 x zoom high on the first ring.
    Vec2 find(bool web, float dp, uint32_t unit) {
        const std::string name(content->unit(unit).name);
        std::optional<text_probe::Drawn> drawn;
        run(web, dp, {}, 2, [&](uint64_t) {
            text_probe::LOG.with_borrow([&](const std::vector<text_probe::Drawn>& log) {
                // The shadow comes first, the text over it.
                for (const auto& d : log)
                    if (d.text == name) drawn = d;
            });
        });
        EXPECT_TRUE(drawn) << name << " is drawn";
        if (!drawn) return {};
        const float x = drawn->x + drawn->width / 2;
        // A third of the size above the baseline: within the name's letters.
        if (!web) return {x, drawn->y - drawn->size / 3};
        return {x, drawn->y - 0.9f * drawn->size - 2 - 1.25f * WEB_CAMERA.slot().zoom / 2};
    }
    // The view, its unit, and how far the picture moved since frame 0 (in
    // pixels, while the view and its zoom stayed), or the zoom it took.
    std::string state(const Shown& before) const {
        const Shown s = Shown::now();
        std::string out = std::string(s.web ? "web" : "line") + ", " + std::string(content->unit(s.unit).name);
        if (s.web != before.web) return out;
        if (s.web && s.zoom != before.zoom) return out + ", zoom " + std::to_string(std::lround(s.zoom));
        const long dx = s.web ? std::lround((before.centre[0] - s.centre[0]) * s.zoom) : 0;
        const long dy = s.web ? std::lround((before.centre[1] - s.centre[1]) * s.zoom)
                              : std::lround(before.scroll - s.scroll);
        return out + ", moved (" + std::to_string(dx) + ", " + std::to_string(dy) + ")";
    }

    const morvek_test::Restored<float> dp_{display::DP};
    std::shared_ptr<const rules::content::Content> content;
    std::optional<rules::playthrough::Game> game;
    assets::Assets assets;
};

// A hand's gesture, driven one way from frame f: its script.
using Gesture = std::function<FrameScript(Way, uint64_t f, Vec2 at, Vec2 to, Vec2 away)>;

// A press of `button` at `from` that slides to `to` in four steps and is
// let go two frames later, as a held click would be.
FrameScript slide(uint64_t f, uint8_t button, Vec2 from, Vec2 to) {
    FrameScript s;
    s.mouse_move(f, from.x, from.y).mouse_down(f + 1, button, from.x, from.y);
    for (uint64_t i = 1; i <= 4; ++i)
        s.mouse_move(f + 1 + i, from.x + (to.x - from.x) * float(i) / 4, from.y + (to.y - from.y) * float(i) / 4);
    return s.mouse_up(FrameScript::click_end(f), button, to.x, to.y);
}

FrameScript tap(Way w, uint64_t f, Vec2 at, Vec2, Vec2 away) { return morvek_test::way_script(w, f, at, away); }

// Held: pressed, slid to `to` and let go; one frame: all of that within one
// frame (the layer sees the pointer where it ends); out of the view, onto it
// from outside, and with the right button.
FrameScript mouse_drag(Way w, uint64_t f, Vec2 at, Vec2 to, Vec2 away) {
    switch (w) {
        case Way::Held: return slide(f, 0, at, to);
        case Way::OneFrame:
            return FrameScript()
                .mouse_move(f, at.x, at.y)
                .mouse_down(f + 1, 0, at.x, at.y)
                .mouse_move(f + 1, to.x, to.y)
                .mouse_up(f + 1, 0, to.x, to.y);
        case Way::InThenOut: return slide(f, 0, at, away);
        case Way::OutThenIn: return slide(f, 0, away, at);
        case Way::Right: return slide(f, 2, at, to);
    }
    return {};
}

// A finger from `from` to `to`, moving `after` frames after it landed and
// lifted two frames after it arrived.
FrameScript finger(uint64_t f, uint64_t after, Vec2 from, Vec2 to) {
    return FrameScript()
        .touch(f, 1, TouchPhase::Started, from.x, from.y)
        .touch(f + after, 1, TouchPhase::Moved, (from.x + to.x) / 2, (from.y + to.y) / 2)
        .touch(f + after + 1, 1, TouchPhase::Moved, to.x, to.y)
        .touch(f + after + 3, 1, TouchPhase::Ended, to.x, to.y);
}

// Held: the finger rests 0.3 s before it moves (a drag of the left button);
// one frame: it moves at once (a swipe, the view's pan); out of the view,
// onto it from outside; and a long press (the right button) that then moves.
FrameScript finger_drag(Way w, uint64_t f, Vec2 at, Vec2 to, Vec2 away) {
    switch (w) {
        case Way::Held: return finger(f, 18, at, to);
        case Way::OneFrame: return finger(f, 1, at, to);
        case Way::InThenOut: return finger(f, 1, at, away);
        case Way::OutThenIn: return finger(f, 1, away, at);
        case Way::Right: return finger(f, 26, at, to);
    }
    return {};
}

struct Case {
    const char* what;
    bool web;
    float dp;
    Gesture gesture;
    // Where the hand goes: a unit type's place, or a fixed point.
    std::function<Vec2(TreeHand&)> at;
    Vec2 to, away;
    // The state after each way, in the order of WAYS.
    std::array<std::string, 5> after;
};

TEST_F(TreeHand, EachViewTapsOnAReleaseInPlaceAndDragsWithTheHand) {
    const uint32_t knight = content->units[0].global_index, ranger = content->units[2].global_index;
    // In the tree pane, clear of the units, and 100 below it; on the sheet pane, beside the tree.
    constexpr Vec2 IN{600, 440}, BELOW{600, 540}, SHEET{500, 540};
    const auto fixed = [](Vec2 p) { return [p](TreeHand&) { return p; }; };
    const Case cases[] = {
        // The line stands scrolled to the Knight at its foot: a drag up is
        // at its end already, one down shows what lies above.
        {"line: a tap on a unit",
         false,
         0,
         tap,
         [&](TreeHand& t) { return t.find(false, 0, ranger); },
         {},
         SHEET,
         {"line, Ranger, moved (0, 0)", "line, Ranger, moved (0, 0)", "line, Knight, moved (0, 141)",
          "line, Knight, moved (0, 0)", "line, Knight, moved (0, 0)"}},
        {"web: a tap on a unit",
         true,
         0,
         tap,
         [&](TreeHand& t) { return t.find(true, 0, knight); },
         {},
         SHEET,
         {"line, Knight", "line, Knight", "web, Knight, moved (-217, 149)", "web, Knight, moved (0, 0)",
          "web, Knight, moved (0, 0)"}},
        // Zoomed out to fit, a tap away from every unit zooms in on it.
        {"web: a tap on no unit",
         true,
         0,
         tap,
         fixed(IN),
         {},
         SHEET,
         {"web, Knight, zoom 40", "web, Knight, zoom 40", "web, Knight, moved (-100, 100)", "web, Knight, moved (0, 0)",
          "web, Knight, moved (0, 0)"}},
        {"line: a mouse drag",
         false,
         0,
         mouse_drag,
         fixed(IN),
         BELOW,
         SHEET,
         {"line, Knight, moved (0, 100)", "line, Knight, moved (0, 0)", "line, Knight, moved (0, 100)",
          "line, Knight, moved (0, 0)", "line, Knight, moved (0, 0)"}},
        {"web: a mouse drag",
         true,
         0,
         mouse_drag,
         fixed(IN),
         BELOW,
         SHEET,
         {"web, Knight, moved (0, 100)", "web, Knight, zoom 40", "web, Knight, moved (-100, 100)",
          "web, Knight, moved (0, 0)", "web, Knight, moved (0, 0)"}},
        {"web on a phone: a mouse drag",
         true,
         1.5f,
         mouse_drag,
         fixed(IN),
         BELOW,
         SHEET,
         {"web, Knight, moved (0, 100)", "web, Knight, zoom 60", "web, Knight, moved (-100, 100)",
          "web, Knight, moved (0, 0)", "web, Knight, moved (0, 0)"}},
        {"line: a finger drag",
         false,
         0,
         finger_drag,
         fixed(IN),
         BELOW,
         SHEET,
         {"line, Knight, moved (0, 100)", "line, Knight, moved (0, 100)", "line, Knight, moved (0, 100)",
          "line, Knight, moved (0, 0)", "line, Knight, moved (0, 0)"}},
        {"web: a finger drag",
         true,
         0,
         finger_drag,
         fixed(IN),
         BELOW,
         SHEET,
         {"web, Knight, moved (0, 100)", "web, Knight, moved (0, 100)", "web, Knight, moved (-100, 100)",
          "web, Knight, moved (0, 0)", "web, Knight, moved (0, 0)"}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < std::size(WAYS); ++i) {
            SCOPED_TRACE(std::string(c.what) + ": " + morvek_test::name_of(WAYS[i]));
            const Vec2 at = c.at(*this);
            Shown before;
            run(c.web, c.dp, c.gesture(WAYS[i], 1, at, c.to, c.away), FRAMES, [&](uint64_t frame) {
                if (frame == 0) before = Shown::now();
            });
            EXPECT_EQ(state(before), c.after[i]);
        }
}

// A wheel step up over a view scrolls the line or zooms the web in; outside it, neither.
TEST_F(TreeHand, TheWheelActsOverTheViewOnly) {
    constexpr Vec2 IN{600, 440}, SHEET{500, 540};
    struct Wheel {
        bool web;
        Vec2 at;
        const char* after;
    };
    for (const Wheel& w :
         {Wheel{false, IN, "line, Knight, moved (0, 60)"}, Wheel{false, SHEET, "line, Knight, moved (0, 0)"},
          Wheel{true, IN, "web, Knight, zoom 13"}, Wheel{true, SHEET, "web, Knight, moved (0, 0)"}}) {
        SCOPED_TRACE(std::string(w.web ? "web" : "line") + (w.at.x == IN.x ? " over the view" : " beside it"));
        Shown before;
        run(w.web, 0, FrameScript().mouse_move(1, w.at.x, w.at.y).wheel(2, 0, 1), 4, [&](uint64_t frame) {
            if (frame == 0) before = Shown::now();
        });
        EXPECT_EQ(state(before), w.after);
    }
}

}  // namespace
}  // namespace tree_hand
}  // namespace ui::evo_tree
