// The bar's answers: which click wins, the time code, the time lines and the
// resource texts, the sideways fitting of the time.
#include "ui/map/game_bar/bar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/rules/playthrough/fixture.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/shell/frame_script.hpp"

namespace ui::game_bar {
namespace {

TEST(BarClicks, TheFirstOfThePrecedenceWins) {
    struct Case {
        std::vector<uint8_t> clicked;
        uint8_t oval;
    };
    const std::vector<Case> ovals = {
        {{}, NO_OVAL}, {{0, 1}, 1}, {{0, 1, 3}, 3}, {{3, 2}, 2}, {{2, 7}, 7}, {{7, 6}, 6}, {{6, 5}, 5}, {{5, 4, 0}, 4},
    };
    for (const Case& c : ovals) EXPECT_EQ(first_oval(c.clicked), c.oval) << ::testing::PrintToString(c.clicked);
    EXPECT_EQ(first_time({}), NO_TIME);
    EXPECT_EQ(first_time({0, 1}), 1);
    EXPECT_EQ(first_time({0, 1, 2}), 2);
    EXPECT_EQ(first_time({0}), 0);
}

TEST(BarTexts, WagesShowManaOnlyAboveZero) {
    EXPECT_EQ(wages_text(12, 0), "- 12");
    EXPECT_EQ(wages_text(12, 3), "- 12 / 3");
}

TEST(BarTexts, TheTimeLinesFollowRouteReadingAndWait) {
    rules::playthrough::Game g = rules::playthrough::test::demo_game();
    g.path.clear(), g.reading.reset(), g.wait_ticks = 0;
    Lines l = time_lines(g);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].first, "Time:");
    EXPECT_EQ(l[1].first, g.clock.label());
    g.wait_ticks = 3;
    l = time_lines(g);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[2].first, "waiting…");
    g.reading = rules::magic::Reading{};
    g.reading_steps = 2;
    EXPECT_EQ(time_lines(g)[2].first, "Reading: " + rules::clock::duration_label(60));
    // A route wins over the reading and the wait count.
    g.path.push_back({});
    EXPECT_EQ(time_lines(g)[2].first, "Path left: " + rules::clock::duration_label(double(g.minutes_left())));
}

TEST(BarTime, TheButtonsNeverShowWhenWaitingIsNotAllowedOrInputIsTaken) {
    rules::playthrough::Game g = rules::playthrough::test::demo_game();
    std::optional<ui::testing::Frames> f;
    f.emplace(shell::Size{1024, 768});
    display::DP = 0;
    const shell::Rect bar = current_layout().bar;
    const float v = std::round(60 * chrome::bar_k()) / 64;
    const shell::Rect wait4 = time_rect(2, bar, v);
    const float px = wait4.x + wait4.w / 2, py = wait4.y + wait4.h / 2;
    ASSERT_TRUE(in_time_box(px, py, bar, v));
    const auto always = [](uint8_t) { return OvalLook::Normal; };
    for (const bool allowed : {false, true}) {
        f.emplace(shell::Size{1024, 768});
        display::DP = 0;
        f->shell.set_script(shell::FrameScript().mouse_move(0, px, py).mouse_down(1, 0, px, py).mouse_up(2, 0, px, py));
        uint8_t code = NO_TIME;
        for (int i = 0; i < 4; ++i) {
            f->next();
            const auto [o, t] = draw_bar(g, always, allowed);
            EXPECT_EQ(o, NO_OVAL);
            if (t != NO_TIME) code = t;
        }
        EXPECT_EQ(code, allowed ? 2 : NO_TIME) << allowed;
    }
}

// The time buttons' pictures come from the art in use: an install adopted
// later (another mod's art) brings its own, including ones the first lacked.
TEST(BarTime, TheButtonPicturesFollowTheAdoptedInstall) {
    morvek_test::ArtScreen screen;
    screen.open();
    const shell::Rect r{100, 100, 80, 42};
    auto picture_drawn = [&](uint32_t w) {
        auto& gpu = screen.shell.recording();
        gpu.clear_records();
        (void)time_button(0, r);
        gpu.flush();
        size_t n = 0;
        for (const auto& q : gpu.quads()) n += q.texture && gpu.texture_size(q.texture).w == w;
        for (const auto& m : gpu.meshes()) n += m.texture && gpu.texture_size(m.texture).w == w;
        return n;
    };
    const auto picture = [](uint32_t w, uint8_t v) {
        qm::gfx::Image img = qm::gfx::blank(w, 20);
        for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = v;
        return img;
    };
    EXPECT_EQ(picture_drawn(40), 0u) << "the first install has no button picture";
    struct Case {
        uint32_t width;
        const char* what;
    };
    for (const Case c : {Case{40, "the picture appears"}, Case{48, "and gives way to another"}}) {
        screen.pics->put("Graphics/Windows/GP-ButtonLeft.lit", picture(c.width, 200));
        screen.pics->put("Graphics/Windows/GP-Button-Alpha.lit", picture(c.width, 255));
        ui::chrome::set_install("/memory");
        EXPECT_EQ(picture_drawn(c.width), 1u) << c.what;
    }
    screen.close();
}

TEST(BarTime, TheTimeBoxEdgesCountAsInside) {
    const shell::Rect bar{0, 700, 1000, 80};
    EXPECT_TRUE(in_time_box(500 - 140, 702, bar, 1));
    EXPECT_TRUE(in_time_box(500 + 140, 762, bar, 1));
    EXPECT_FALSE(in_time_box(500 + 140.5f, 730, bar, 1));
    EXPECT_FALSE(in_time_box(500, 762.5f, bar, 1));
}

TEST(BarOvals, ADisabledOvalNeverClicksAnActiveOneDoes) {
    const shell::Rect r{100, 100, 90, 50};
    for (const OvalLook look : {OvalLook::Disabled, OvalLook::Active}) {
        ui::testing::Frames f({1024, 768});
        display::DP = 0;
        f.shell.set_script(
            shell::FrameScript().mouse_move(0, 140, 120).mouse_down(1, 0, 140, 120).mouse_up(2, 0, 140, 120));
        bool clicked = false, tipped = false;
        for (int i = 0; i < 4; ++i) {
            f.next();
            const auto [c, tip] = oval(5, r, look);
            clicked |= c != 0, tipped |= tip.has_value();
        }
        EXPECT_EQ(clicked, look == OvalLook::Active);
        EXPECT_EQ(tipped, look == OvalLook::Active);
    }
}

TEST(BarTime, SidewaysLinesThatNeverFitStopAtTheFirstScaleBelowHalf) {
    ui::testing::Frames f({1024, 768});
    const Lines lines{{"Time: a long line of many words that will not fit", {1, 1, 1, 1}},
                      {"another long line of many more words", {1, 1, 1, 1}}};
    const auto [pieces, e] = stack_time(lines, 60, 1, 1);
    EXPECT_FALSE(pieces.empty());
    EXPECT_NEAR(e, std::pow(0.97f, 23.0f), 1e-4);
    // Lines that fit at once keep the bar factor.
    EXPECT_FLOAT_EQ(stack_time({{"1", {1, 1, 1, 1}}}, 500, 1, 500).second, 1);
    // At a sideways phone's factor the lines are wrapped at the size they are
    // drawn at (13 x the factor), so each fits the width it was wrapped to.
    const Lines date{{"Time: day 12, 14:00, the third week of spring", {1, 1, 1, 1}}};
    const auto [wide, k] = stack_time(date, 140, 2, 400);
    EXPECT_FLOAT_EQ(k, 2);
    ASSERT_GT(wide.size(), 1u);
    const float drawn = [&] {
        const float saved = ui::display::WINDOW_K;
        ui::display::WINDOW_K = k;
        const float s = ui::qm_font::with_face(ui::qm_font::Face::Bold, [&] {
            return ui::qm_font::native_size(ui::qm_font::Face::Bold, std::round(k * 13));
        });
        float widest = 0;
        ui::qm_font::with_face(ui::qm_font::Face::Bold, [&] {
            for (const auto& line : wide) widest = std::max(widest, ui::widgets::measure(line.first, s).width);
        });
        ui::display::WINDOW_K = saved;
        return widest;
    }();
    EXPECT_LE(drawn, 140.0f);
}

TEST(BarResources, FiguresStayAtTheEighthsWithoutRoundedCorners) {
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(figure_centre({}, i, 32, 960, 60, 60, 760, 1024, 768), 32 + 960 * float(2 * i + 1) / 8) << i;
    display::Insets round;
    round.more = {150, 150, 0, 0};
    EXPECT_GT(figure_centre(round, 0, 0, 1024, 90, 60, 760, 1024, 768), 128) << "moved right off the corner";
    EXPECT_LT(figure_centre(round, 3, 0, 1024, 60, 90, 760, 1024, 768), 896) << "moved left";
}

}  // namespace
}  // namespace ui::game_bar
