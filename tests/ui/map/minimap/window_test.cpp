// The minimap window's sizing and placement, its stored size, colour options
// and the army list's rows, scrolling and shortened names.
#include <gtest/gtest.h>

#include <cmath>

#include "support/game/rules/map_fixture.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/map/minimap/army_list.hpp"
#include "ui/map/minimap/window.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using namespace ui::minimap;
using ui::shell::Rect;

TEST(MinimapWindow, SizesAndCorners) {
    const Rect area{0, 0, 1280, 800};
    struct Case {
        const char* what;
        std::optional<std::pair<float, float>> size;
        Corner corner;
        float k, aspect;
        Rect want;
    };
    const Case cases[] = {
        {"default top right", std::nullopt, Corner::TopRight, 1, 1, {1280 - 413, 2, 403, 403}},
        {"default top left", std::nullopt, Corner::TopLeft, 1, 1, {10, 2, 403, 403}},
        {"default bottom left", std::nullopt, Corner::BottomLeft, 1, 1, {10, 800 - 405, 403, 403}},
        {"twice the scale, held to the height", std::nullopt, Corner::BottomRight, 2, 1, {1280 - 826, 4, 806, 792}},
        {"small grows to 120", std::pair{40.0f, 40.0f}, Corner::TopRight, 1, 1, {1280 - 130, 2, 120, 120}},
        {"wide map keeps its aspect",
         std::pair{224.367441f, 224.367441f},
         Corner::TopRight,
         1,
         2,
         {1280 - 234.367441f, 2, 224.367441f, 124.367441f}},
    };
    for (const Case& c : cases) {
        const Rect r = outer_sized(area, c.size, c.corner, c.k, c.aspect);
        EXPECT_NEAR(r.x, c.want.x, 1e-3) << c.what;
        EXPECT_NEAR(r.y, c.want.y, 1e-3) << c.what;
        EXPECT_NEAR(r.w, c.want.w, 1e-3) << c.what;
        EXPECT_NEAR(r.h, c.want.h, 1e-3) << c.what;
    }
    // Larger than the screen: held within its allowance.
    const Rect big = outer_sized(area, std::pair{4000.0f, 4000.0f}, Corner::TopRight, 1, 1);
    EXPECT_LE(big.w, 1280 - 14);
    EXPECT_LE(big.h, 800 - 4);
}

TEST(MinimapWindow, StoredSizesAreFiniteAndClamped) {
    EXPECT_EQ(stored_size(std::nullopt), std::nullopt);
    EXPECT_EQ(stored_size(std::pair{NAN, 200.0f}), std::nullopt);
    EXPECT_EQ(stored_size(std::pair{INFINITY, 200.0f}), std::nullopt);
    EXPECT_EQ(stored_size(std::pair{24.367441f, 9000.0f}), (std::pair{120.0f, 4096.0f}));
    EXPECT_EQ(stored_size(std::pair{300.0f, 250.0f}), (std::pair{300.0f, 250.0f}));
    // A side the old border rule would bring to nothing keeps a real window.
    const Rect r =
        outer_sized({0, 0, 1280, 800}, stored_size(std::pair{24.367441f, 24.367441f}), Corner::TopRight, 1, 1);
    EXPECT_TRUE(std::isfinite(r.w) && std::isfinite(r.h));
    EXPECT_NEAR(r.w, 120, 1e-3);
}

TEST(MinimapWindow, FollowLoadsThenWritesBackAndTakesOutsideChanges) {
    SIZE.slot().reset();
    CORNER.slot() = Corner::TopRight;
    std::optional<std::pair<float, float>> size = std::pair{NAN, 3.0f};
    Corner corner = Corner::BottomLeft;
    EXPECT_FALSE(follow(size, corner)) << "the first call loads";
    EXPECT_EQ(SIZE.slot(), std::nullopt);
    EXPECT_EQ(CORNER.slot(), Corner::BottomLeft);
    SIZE.slot() = std::pair{200.0f, 180.0f};
    EXPECT_TRUE(follow(size, corner)) << "a resize is saved";
    EXPECT_EQ(size, (std::pair{200.0f, 180.0f}));
    EXPECT_FALSE(follow(size, corner));
    corner = Corner::TopLeft;  // the options window steps the corner
    EXPECT_FALSE(follow(size, corner));
    EXPECT_EQ(CORNER.slot(), Corner::TopLeft);
    reset();
    EXPECT_TRUE(follow(size, corner));
    EXPECT_EQ(size, std::nullopt);
    EXPECT_EQ(corner, Corner::TopRight);
}

// Presses on the window's inner edge, 1/60 s a frame: two within 0.4 s
// restore the default size and start no drag; one later starts a drag.
TEST(MinimapWindow, ADoublePressOnAnEdgeRestoresTheSize) {
    ui::shell::HeadlessShell shell{{1280, 800}};
    const auto g = morvek_test::map::demo_game();
    const Rect area{0, 0, 1280, 720};
    SIZE.slot() = std::pair{300.0f, 300.0f};
    CORNER.slot() = Corner::TopRight;
    LAST_EDGE_PRESS.slot() = -INFINITY;
    DRAG.slot().reset();
    MOVE.slot() = {};
    // At the interface scale of 1 whatever the shell's size.
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    const Rect outer = outer_at(g.world.tiles().width, g.world.tiles().height, area, 1);
    // The inner vertical edge of a window on the right is its left side; the
    // last press finds it where the default size put it.
    SIZE.slot().reset();
    const Rect restored = outer_at(g.world.tiles().width, g.world.tiles().height, area, 1);
    SIZE.slot() = std::pair{300.0f, 300.0f};
    ui::shell::FrameScript script;
    for (const uint64_t f : {2u, 5u}) {
        script.mouse_down(f, 0, outer.x, outer.y + outer.h / 2).mouse_up(f + 1, 0, outer.x, outer.y + outer.h / 2);
    }
    const float rx = restored.x, ry = restored.y + restored.h / 2;
    script.mouse_down(45, 0, rx, ry).mouse_up(46, 0, rx, ry);
    shell.set_script(std::move(script));
    struct Seen {
        std::optional<std::pair<float, float>> size;
        bool dragging = false;
    };
    std::vector<Seen> seen;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < 48; ++i) {
            ui::frame_input::begin_frame();
            View view;
            view.flat = Rect{0, 0, 20, 12};
            (void)window(g, nullptr, area, view, [](uint8_t) { return ui::shell::Color{0.2f, 0.5f, 0.2f, 1}; });
            seen.push_back({SIZE.slot(), DRAG.slot().has_value()});
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
    ui::shell::set_active(nullptr);
    // The shell's first frame is frame 0: seen[i] is frame i.
    ASSERT_EQ(seen.size(), 48u);
    EXPECT_TRUE(seen[2].dragging) << "the first press, in the clock's first 0.4 s, starts a drag";
    EXPECT_EQ(seen[2].size, (std::pair{300.0f, 300.0f}));
    EXPECT_FALSE(seen[3].dragging) << "released";
    EXPECT_FALSE(seen[5].dragging) << "the second press 0.05 s later starts none";
    EXPECT_EQ(seen[5].size, std::nullopt) << "and restores the default size";
    EXPECT_TRUE(seen[45].dragging) << "0.67 s later: a drag again";
    EXPECT_EQ(seen[45].size, std::nullopt);
    DRAG.slot().reset();
    LAST_EDGE_PRESS.slot() = -INFINITY;
    ui::chrome::K_OVERRIDE.slot().reset();
}

TEST(MinimapWindow, ColourOptions) {
    struct Case {
        const char* text;
        std::optional<uint32_t> value;
    };
    const Case cases[] = {{" +16711680 ", 16711680u},  {"16711680", 16711680u}, {"-5", std::nullopt},
                          {"+", std::nullopt},         {"12a", std::nullopt},   {"4294967296", std::nullopt},
                          {"4294967295", 4294967295u}, {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(option_number(c.text), c.value) << '"' << c.text << '"';
    ui::chrome::OPTION_OVERRIDES.with_borrow_mut([](auto& v) {
        v = {{"ColorMarkEnemy", " +16711680 "}, {"ColorMarkAlly", "-1"}};
    });
    EXPECT_EQ(option_color("ColorMarkEnemy", 0x0042FF), (ui::shell::Color{1, 0, 0, 1})) << "red from the text";
    const ui::shell::Color ally = option_color("ColorMarkAlly", 0xFFA000);
    EXPECT_EQ(ally, (ui::shell::Color{0, 160 / 255.0f, 1, 1})) << "unreadable: the default";
    ui::chrome::OPTION_OVERRIDES.with_borrow_mut([](auto& v) { v.clear(); });
}

TEST(MinimapArmyList, RowsScrollAndNames) {
    EXPECT_EQ(row_height(1), 18);
    EXPECT_EQ(row_height(0.5f), 14);
    // Ten armies, four rows: the top stays within 0..6.
    size_t top = 0;
    top = scrolled_top(top, 1, 10, 4);
    EXPECT_EQ(top, 0u) << "up at the top stays";
    for (int i = 0; i < 9; ++i) top = scrolled_top(top, -1, 10, 4);
    EXPECT_EQ(top, 6u);
    EXPECT_EQ(scrolled_top(top, 0, 7, 4), 3u) << "a shorter list pulls the top down";
    EXPECT_EQ(scrolled_top(5, 0, 3, 4), 0u);
    EXPECT_EQ(shortened("Band", 1000, 12), "Band");
    const std::string s = shortened("A very long army name indeed", 60, 12);
    EXPECT_TRUE(s.ends_with("…")) << s;
    EXPECT_LT(s.size(), std::string("A very long army name indeed").size());
    EXPECT_EQ(shortened("Wide", 0.5f, 12), "…");
}

}  // namespace
