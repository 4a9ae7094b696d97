// Button capture and finger targets.
#include "ui/kit/controls/widgets/button.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"

namespace ui::widgets {
namespace {

using shell::FrameScript;
using shell::Rect;
using testing::Frames;

constexpr Rect SCREEN{0, 0, 1280, 800};
constexpr float BAR_LINE = 700;

// The grid index must give every button exactly the growth a scan of all of
// last frame's targets gives, with its sweep and without: random layouts
// dense and sparse, at phone and tablet densities, with odd targets (empty,
// huge, not finite, too far out for their size) mixed in. Snapped layouts
// share rows and columns of one extent, as screens do, with targets that
// repeat, touch, overlap and nest.
TEST(FingerHit, TheNearTargetIndexGrowsEveryButtonAsTheFullScanDoes) {
    std::mt19937 rng(72);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    struct Layout {
        int count;
        float spread, size, snap;
    };
    const Layout layouts[] = {{0, 100, 40, 0},     {1, 100, 40, 0},     {40, 400, 40, 0},   {300, 1280, 30, 0},
                              {3000, 1280, 20, 0}, {500, 20000, 60, 0}, {200, 300, 200, 0}, {60, 600, 0, 20},
                              {300, 1280, 0, 40},  {40, 200, 0, 20},    {1000, 1280, 0, 30}};
    int compared = 0, grown = 0;
    for (const Layout& l : layouts) {
        for (int round = 0; round < 6; ++round) {
            std::uniform_real_distribution<float> pos(-l.spread * 0.1f, l.spread), size(0, l.size);
            auto coordinate = [&] { return l.snap > 0 ? std::floor(pos(rng) / l.snap) * l.snap : pos(rng); };
            auto extent = [&] { return l.snap > 0 ? l.snap * float(1 + rng() % 3) / 2 : size(rng); };
            Rects others;
            for (int i = 0; i < l.count; ++i) {
                // Snapped targets come in rows that share an extent.
                const Rect r{coordinate(), coordinate(), extent(), extent()};
                const int in_row = l.snap > 0 ? 1 + int(rng() % 6) : 1;
                for (int k = 0; k < in_row && int(others.size()) < l.count; ++k)
                    others.push_back({r.x + float(k) * (r.w + l.snap * float(rng() % 3) / 2), r.y, r.w, r.h});
                if (l.snap > 0 && rng() % 4 == 0) others.push_back(others[rng() % others.size()]);
            }
            if (round % 2 == 1 && l.count > 0) {
                others.push_back({10, 10, 0, 30});
                others.push_back({-5000, -5000, 90000, 90000});
                others.push_back({nan, 40, 30, 30});
                others.push_back({-inf, 100, inf, 20});
            }
            // Big enough to stay out of the grid's cells, yet beside some targets.
            if (round % 3 == 2) others.push_back({l.spread / 2, l.spread / 3, l.spread / 3, l.spread / 4});
            if (round == 4 && l.count > 0) others.push_back({1e9f, 1e9f, 1, 1});
            const size_t odd = others.size() - std::min(others.size(), size_t(l.count));
            FingerIndex walked, swept;
            walked.build(others);
            swept.build(others);
            swept.sweep();
            for (float dp : {1.0f, 3.0f}) {
                for (size_t b = 0; b < 80 + odd; ++b) {
                    // Half the buttons are last frame's own targets, as on a real screen; the
                    // odd targets are asked too.
                    const Rect t = b >= 80 ? others[others.size() - 1 - (b - 80)]
                                   : (b % 2 == 0 && !others.empty())
                                       ? others[rng() % others.size()]
                                       : Rect{coordinate(), coordinate(), l.snap > 0 ? extent() : size(rng),
                                              l.snap > 0 ? extent() : size(rng)};
                    const Rect win = b % 3 == 0 ? SCREEN : Rect{-l.spread, -l.spread, 3 * l.spread, 3 * l.spread};
                    const Rect scan = finger_hit_at(t, true, win, others, dp, BAR_LINE);
                    for (const FingerIndex* index : {&walked, &swept}) {
                        const Rect near = finger_hit_near(t, true, win, *index, dp, BAR_LINE);
                        ASSERT_EQ(std::memcmp(&scan, &near, sizeof(Rect)), 0)
                            << "layout " << l.count << "/" << l.snap << " round " << round << " button " << b
                            << (index == &swept ? " swept" : " walked") << ": scan " << scan.x << "," << scan.y << " "
                            << scan.w << "x" << scan.h << " near " << near.x << "," << near.y << " " << near.w << "x"
                            << near.h;
                    }
                    ++compared;
                    grown += scan.w != t.w || scan.h != t.h;
                }
            }
        }
    }
    // The layouts must really exercise the growth, not only pass targets through.
    EXPECT_GT(grown, compared / 3);
}

// Screens lay buttons out in rows and columns, where edges meet exactly, on
// the lines between the index's cells or halfway: every button of such a
// frame grows as the full scan grows it, above and across the bar line too.
// Some grids touch, overlap, stagger (so diagonal neighbours cut), end in a
// short row, or carry a tall side column, a screen-wide target, panels too
// big for the cells, a button on top of another, or one so far out that its
// width is lost to rounding.
TEST(FingerHit, TheNearTargetIndexGrowsGridButtonsAsTheFullScanDoes) {
    struct Grid {
        int count, per_row;
        float pitch_x, pitch_y, w, h;
        float stagger = 0;
        Rects extra = {};
    };
    const Grid grids[] = {{300, 20, 60, 50, 40, 30},
                          {256, 16, 48, 48, 48, 48},
                          {100, 10, 24, 24, 24, 24},
                          {64, 8, 96, 40, 96, 40},
                          {90, 9, 50, 50, 30, 30},
                          {40, 4, 300, 20, 250, 10},
                          {290, 20, 60, 50, 40, 30},
                          {120, 12, 30, 30, 40, 40},
                          {200, 10, 60, 50, 40, 30, 30},
                          {200, 10, 60, 30, 40, 20, 5},
                          {300, 20, 60, 50, 40, 30, 0, {{1210, 0, 40, 760}}},
                          {300, 20, 60, 50, 40, 30, 0, {{0, 0, 1280, 800}}},
                          {300, 20, 60, 50, 40, 30, 0, {{70, 60, 20, 10}, {130, 100, 40, 30}}},
                          {60, 20, 60, 50, 40, 30, 0, {{-20, 140, 1400, 5}}},
                          {15, 5, 39.5f, 50, 40, 30},
                          {300, 20, 60, 50, 40, 30, 0, {{1e9f, 700, 1, 30}}},
                          {60, 20, 60, 50, 40, 30, 0, {{1210, 0, 600, 400}, {1210, 200, 600, 400}}},
                          {100, 10, 60, 50, 40, 30, 0, {{0, 0, 40, 45}, {300, 50, 30, 20}, {130, 100, 40, 10}}}};
    for (const Grid& g : grids) {
        Rects last;
        for (int i = 0; i < g.count; ++i)
            last.push_back({float(i % g.per_row) * g.pitch_x + float((i / g.per_row) % 2) * g.stagger,
                            float(i / g.per_row) * g.pitch_y, g.w, g.h});
        last.insert(last.end(), g.extra.begin(), g.extra.end());
        FingerIndex walked, swept;
        walked.build(last);
        swept.build(last);
        swept.sweep();
        const Rect tall{0, 0, float(g.per_row) * g.pitch_x, 1e6f};
        for (const auto& [win, bar] : {std::pair{tall, 1e6f - 80}, std::pair{SCREEN, BAR_LINE}})
            for (const Rect& t : last) {
                const Rect scan = finger_hit_at(t, true, win, last, 3, bar);
                for (const FingerIndex* index : {&walked, &swept}) {
                    const Rect near = finger_hit_near(t, true, win, *index, 3, bar);
                    ASSERT_EQ(std::memcmp(&scan, &near, sizeof(Rect)), 0)
                        << g.pitch_x << "x" << g.pitch_y << " grid" << (index == &swept ? " swept" : " walked")
                        << ", button at " << t.x << "," << t.y;
                }
            }
    }
}

// A sweep belongs to the list it was made for: building again for another
// list, without sweeping, must not answer from the old one.
TEST(FingerHit, ABuildForgetsTheLastSweep) {
    const Rects first{{0, 0, 40, 30}, {60, 0, 40, 30}};
    const Rects second{{0, 0, 40, 30}, {50, 0, 40, 30}};
    FingerIndex index;
    index.build(first);
    index.sweep();
    index.build(second);
    const Rect t = second[0];
    const Rect scan = finger_hit_at(t, true, SCREEN, second, 3, BAR_LINE);
    const Rect near = finger_hit_near(t, true, SCREEN, index, 3, BAR_LINE);
    EXPECT_EQ(std::memcmp(&scan, &near, sizeof(Rect)), 0);
    EXPECT_EQ(near.x + near.w, 45);
}

TEST(FingerHit, ALoneButtonGrowsTo48DensityPointsCentred) {
    EXPECT_EQ(finger_hit_at({500, 300, 40, 40}, true, SCREEN, {}, 3, BAR_LINE), (Rect{448, 248, 144, 144}));
    // Not on a phone, or an empty target: unchanged.
    EXPECT_EQ(finger_hit_at({500, 300, 40, 40}, false, SCREEN, {}, 3, BAR_LINE), (Rect{500, 300, 40, 40}));
    EXPECT_EQ(finger_hit_at({500, 300, 0, 40}, true, SCREEN, {}, 3, BAR_LINE), (Rect{500, 300, 0, 40}));
}

TEST(FingerHit, NeighboursCutTheGrowthAtTheMiddleOfTheGap) {
    const Rect a{500, 300, 40, 40}, b{560, 300, 40, 40};
    const Rect ga = finger_hit_at(a, true, SCREEN, {a, b}, 3, BAR_LINE);
    EXPECT_EQ(ga.x + ga.w, 550);  // 10 beyond its edge
    EXPECT_EQ(ga.h, 144);
    const Rect gb = finger_hit_at(b, true, SCREEN, {a, b}, 3, BAR_LINE);
    EXPECT_EQ(gb.x, 550);
    // Above and below likewise.
    const Rect above{500, 200, 40, 40};
    EXPECT_EQ(finger_hit_at(a, true, SCREEN, {above}, 3, BAR_LINE).y, 270);
}

TEST(FingerHit, ADiagonalNeighbourCutsAlongTheWiderGap) {
    const Rect t{500, 300, 40, 40};
    // Right and below: horizontal gap 10, vertical gap 30: cut vertically.
    const Rect d{550, 370, 40, 40};
    const Rect g = finger_hit_at(t, true, SCREEN, {d}, 3, BAR_LINE);
    EXPECT_EQ(g.y + g.h, 355);
    EXPECT_EQ(g.w, 144);
    // Equal gaps cut horizontally.
    const Rect e{560, 360, 40, 40};
    const Rect h = finger_hit_at(t, true, SCREEN, {e}, 3, BAR_LINE);
    EXPECT_EQ(h.x + h.w, 550);
    EXPECT_EQ(h.h, 144);
}

TEST(FingerHit, TheWindowEdgeShiftsAndTheBarLineStops) {
    const Rect win{100, 100, 600, 500};
    const Rect g = finger_hit_at({100, 300, 40, 40}, true, win, {}, 3, BAR_LINE);
    EXPECT_EQ(g, (Rect{100, 248, 144, 144}));  // shifted right, not cut
    // Just above the bar: never below the bar line.
    const Rect above = finger_hit_at({500, 650, 40, 40}, true, SCREEN, {}, 3, BAR_LINE);
    EXPECT_EQ(above.y + above.h, BAR_LINE);
    EXPECT_EQ(above.h, 144);
    // Inside the bar: never above it.
    const Rect in_bar = finger_hit_at({500, 720, 40, 40}, true, SCREEN, {}, 3, BAR_LINE);
    EXPECT_GE(in_bar.y, BAR_LINE);
    EXPECT_EQ(in_bar.y + in_bar.h, 800);
}

TEST(FingerWindow, TheSmallestWindowHoldingTheButtonWins) {
    Frames f;
    note_window({0, 0, 1280, 800});
    note_window({100, 100, 400, 300});
    note_window({600, 100, 400, 300});
    f.next();
    EXPECT_EQ(finger_window({150, 150, 20, 20}, SCREEN), (Rect{100, 100, 400, 300}));
    EXPECT_EQ(finger_window({700, 150, 20, 20}, SCREEN), (Rect{600, 100, 400, 300}));
    EXPECT_EQ(finger_window({1270, 790, 20, 20}, {1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
    // Two frames later the windows are gone.
    f.next();
    EXPECT_EQ(finger_window({150, 150, 20, 20}, {1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
}

// One button drawn each frame; returns its state.
uint32_t draw(Rect r) { return button_state(r, true); }

TEST(ButtonCapture, APressMustBeginAndEndOnTheButton) {
    const Rect a{100, 100, 50, 50}, b{300, 100, 50, 50};
    struct Case {
        const char* name;
        FrameScript script;
        bool a_clicked, b_clicked;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"press and release on A", FrameScript().mouse_down(1, 0, 120, 120).mouse_up(2, 0, 120, 120), true, false});
    cases.push_back(
        {"slide from A to B", FrameScript().mouse_down(1, 0, 120, 120).mouse_up(2, 0, 320, 120), false, false});
    cases.push_back({"off A and back",
                     FrameScript().mouse_down(1, 0, 120, 120).mouse_move(2, 600, 600).mouse_up(3, 0, 121, 121), true,
                     false});
    cases.push_back({"a hand's click on B", FrameScript().click(1, 0, 320, 120), false, true});
    for (Case& c : cases) {
        Frames f;
        display::DP = 0;
        f.shell.set_script(c.script);
        bool a_clicked = false, b_clicked = false;
        for (uint64_t i = 0; i <= FrameScript::click_end(1); ++i) {
            f.next();
            a_clicked |= (draw(a) & CLICKED) != 0;
            b_clicked |= (draw(b) & CLICKED) != 0;
        }
        EXPECT_EQ(a_clicked, c.a_clicked) << c.name;
        EXPECT_EQ(b_clicked, c.b_clicked) << c.name;
    }
}

TEST(ButtonCapture, AMovedButtonIsAnotherButton) {
    Frames f;
    display::DP = 0;
    f.shell.set_script(FrameScript().mouse_down(1, 0, 120, 120).mouse_up(2, 0, 120, 120));
    f.next();
    draw({100, 100, 50, 50});
    f.next();
    EXPECT_TRUE(draw({100, 100, 50, 50}) & HELD_DOWN);
    f.next();
    EXPECT_FALSE(draw({101, 100, 50, 50}) & CLICKED);
}

TEST(ButtonCapture, BlockedNeitherArmsNorDisarms) {
    Frames f;
    display::DP = 0;
    f.shell.set_script(FrameScript().mouse_down(1, 0, 120, 120).mouse_up(3, 0, 120, 120));
    f.run(2);
    BLOCKED.slot() = true;
    EXPECT_EQ(draw({100, 100, 50, 50}), 0u);  // not hovered either: pointer_in is blocked
    EXPECT_FALSE(BUTTON_CAPTURE.slot().armed);
    BLOCKED.slot() = false;
    f.next();
    draw({100, 100, 50, 50});
    f.next();
    EXPECT_FALSE(draw({100, 100, 50, 50}) & CLICKED);  // the press was never captured
}

TEST(ButtonCapture, OnAPhoneAFingerHitsThroughTheGrownRectangle) {
    Frames f;
    display::DP = 3;
    f.shell.set_script(FrameScript().click(1, 0, 460, 260));
    uint32_t clicks = 0;
    for (uint64_t i = 0; i <= FrameScript::click_end(1); ++i) {
        f.next();
        clicks += (draw({500, 300, 40, 40}) & CLICKED) != 0;
    }
    // 40 pixels up and left of the button, inside its 144-pixel hit area.
    EXPECT_EQ(clicks, 1u);
    EXPECT_EQ(FINGER_NOW.with_borrow([](const Rects& r) { return r.size(); }), 1u);
}

TEST(ButtonCapture, ADisabledButtonIsNeverHovered) {
    Frames f;
    display::DP = 0;
    f.shell.set_script(FrameScript().mouse_move(0, 190, 110));
    f.next();
    EXPECT_TRUE(button_state({100, 100, 100, 20}, true) & HOVERED);
    EXPECT_FALSE(button_state({100, 100, 100, 20}, false) & HOVERED);
}

}  // namespace
}  // namespace ui::widgets
