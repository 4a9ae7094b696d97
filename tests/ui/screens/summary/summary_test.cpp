// The summary page's explored box, its highlights block and when it opens.
#include "ui/screens/summary/summary.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/rules/fog/fog.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/playthrough/game.hpp"
#include "core/i18n/lang.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/map/minimap/ground.hpp"
#include "ui/shell/frame_task.hpp"

namespace ui::summary {
namespace {

TEST(SummaryBox, TheExploredCellsGetThreeCellsOfMarginInsideTheMap) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> cells;
        Box box;
    };
    const std::vector<Case> cases = {
        {{{10, 20}}, {{7, 17}, {14, 24}}},        {{{0, 0}}, {{0, 0}, {4, 4}}}, {{{99, 99}}, {{96, 96}, {100, 100}}},
        {{{5, 50}, {60, 8}}, {{2, 5}, {64, 54}}}, {{}, {{0, 0}, {100, 100}}},
    };
    for (const Case& c : cases) {
        rules::fog::Fog fog = rules::fog::Fog::of_size(100, 100, true);
        for (const auto& [x, y] : c.cells) fog.mark(x, y);
        EXPECT_EQ(explored_box(fog, 100, 100), c.box) << c.cells.size();
    }
    EXPECT_EQ(explored_box(rules::fog::Fog{}, 0, 0), (Box{{0, 0}, {0, 0}}));
}

TEST(SummaryHighlights, NoTextsNeedOnlyTheMargins) {
    EXPECT_FLOAT_EQ(highlights_need({}, 400, 20, 10), 18);
    // One short line: the margins, one line of round(1.15 s) and 0.6 s.
    EXPECT_FLOAT_EQ(highlights_need({"a"}, 400, 20, 10), 18 + 23 + 12);
}

TEST(SummaryOpen, AGameWithoutChaptersGivesNoPage) {
    rules::playthrough::Game g = rules::playthrough::test::demo_game();
    g.chronicle.chapters.clear();
    EXPECT_FALSE(open(g, 2, false));
}


// A synthetic page: a 20 x 20 box, a route that leaves it and comes back,
// a place taken, a battle won and one lost.
Page synthetic(size_t highlights) {
    Page p;
    p.explored = {{10, 10}, {30, 30}};
    p.summary.route = {{12, 12}, {13, 12}, {14, 13}, {40, 13}, {15, 14}, {16, 15}};
    p.summary.totals = {12, 3, 1, 40, 180, 2, 4, 1};
    p.marks = {{true, false, {20, 20}}, {false, true, {14, 13}}, {false, false, {25, 12}}};
    for (size_t i = 0; i < highlights; ++i)
        p.highlights.push_back(
            "The longest walk of the play-through took the hero across the whole of the river country.");
    return p;
}

// The page laid out in its window on a screen, the window's frame leaving
// margins of 24 units, a title bar of 56 and a foot of 20 (near what the
// styled window leaves).
Layout laid(const Page& page, shell::Size screen, float density, float k, bool portrait) {
    const shell::Rect w = window_of(screen, density, k);
    const float u = density > 0 ? density : k, side = 24 * u, top = 56 * u, foot = 20 * u;
    const shell::Rect content{w.x + side, w.y + top, std::max(w.w - 2 * side, 0.0f), std::max(w.h - top - foot, 0.0f)};
    return layout(page, w, content, density, k, portrait);
}

TEST(SummaryLayout, UprightAndSidewaysAndTheBodySizeThatFits) {
    i18n::set_lang(i18n::Lang::English);
    const Page few = synthetic(2);
    // Sideways: the map on the left with the totals under it, the highlights to its right.
    const Layout wide = laid(few, {1280, 800}, 0, 1, false);
    EXPECT_FALSE(wide.upright);
    EXPECT_FLOAT_EQ(wide.window.w, 800);
    EXPECT_FLOAT_EQ(wide.window.h, 600);
    EXPECT_EQ(wide.map.x, wide.content.x);
    EXPECT_GT(wide.highlights.x, wide.map.x + wide.map.w);
    EXPECT_FLOAT_EQ(wide.totals.y, wide.map.y + wide.map.h + wide.v);
    // Upright on a phone: a square map at the top, the highlights under it, the totals above the buttons.
    const Layout tall = laid(few, {720, 1280}, 2, 1, true);
    EXPECT_TRUE(tall.upright);
    EXPECT_FLOAT_EQ(tall.map.w, tall.map.h);
    EXPECT_NEAR(tall.map.x + tall.map.w / 2, tall.content.x + tall.content.w / 2, 0.01);
    EXPECT_GT(tall.highlights.y, tall.map.y + tall.map.h);
    EXPECT_GT(tall.totals.y, tall.highlights.y);
    EXPECT_LE(tall.totals.y + tall.totals.h, tall.buttons.y);
    // On a small window the body size steps down through its five sizes, and
    // stays at the smallest when nothing fits.
    std::vector<float> seen;
    for (size_t n : {0, 4, 8, 12, 16, 40}) {
        const Layout l = laid(synthetic(n), {1280, 800}, 0, 1, false);
        seen.push_back(l.body / laid(synthetic(0), {1280, 800}, 0, 1, false).body);
    }
    EXPECT_FLOAT_EQ(seen.front(), 1);
    EXPECT_NEAR(seen.back(), 0.7, 1e-4);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]);
    for (float f : seen) {
        bool listed = false;
        for (float want : {1.0f, 0.92f, 0.85f, 0.78f, 0.7f}) listed = listed || std::abs(f - want) < 1e-4;
        EXPECT_TRUE(listed) << f;
    }
}

TEST(SummaryRoute, OnlyStepsWithBothEndsInsideTheBoxAreDrawn) {
    const Page p = synthetic(0);
    using C = std::array<int32_t, 2>;
    std::vector<std::pair<C, C>> drawn;
    for (const size_t i : route_steps(p.summary.route, p.explored)) {
        const auto& r = p.summary.route;
        drawn.push_back({{r[i].first, r[i].second}, {r[i + 1].first, r[i + 1].second}});
    }
    EXPECT_EQ(drawn, (std::vector<std::pair<C, C>>{{{12, 12}, {13, 12}}, {{13, 12}, {14, 13}}, {{15, 14}, {16, 15}}}));
    EXPECT_TRUE(route_steps({{1, 1}}, p.explored).empty());
}

class SummaryFrame : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open();
        screen.shell.set_screen_size({1280, 800});
        chrome::K_OVERRIDE.slot() = 1.0f;
        display::DP = 0;
        i18n::set_lang(i18n::Lang::English);
    }
    void TearDown() override {
        chrome::K_OVERRIDE.slot().reset();
        screen.close();
    }
    // The answers of n frames, the keys given by frame number from the first.
    std::vector<std::optional<uint8_t>> frames(const screen::Summary& s, int n,
                                               const std::function<shell::FrameScript(uint64_t)>& script) {
        screen.shell.set_script(script(screen.shell.frames_begun()));
        std::vector<std::optional<uint8_t>> out;
        auto task = [&](shell::HeadlessShell&) -> shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                frame_input::begin_frame();
                screen.shell.recording().clear_records();
                out.push_back(frame(game, nullptr, s));
                co_await shell::next_frame();
            }
        };
        shell::drive(screen.shell, task(screen.shell));
        return out;
    }
    // Whether a mesh drawn last frame carries the colour.
    bool drew(uint8_t r, uint8_t g, uint8_t b) {
        for (const auto& m : screen.shell.recording().meshes())
            for (const auto& v : m.vertices)
                if (v.color[0] == r && v.color[1] == g && v.color[2] == b) return true;
        return false;
    }
    morvek_test::ArtScreen screen;
    rules::playthrough::Game game = rules::playthrough::test::demo_game();
};

TEST_F(SummaryFrame, EnterAndEscapeAnswerAsTheCloseButton) {
    const auto page = std::make_shared<const Page>(synthetic(1));
    struct Case {
        uint8_t follows;
        bool to_hero;
        shell::Key key;
        uint8_t answer;
    };
    for (const Case& c : {Case{0, true, shell::Key::Enter, 0}, Case{2, false, shell::Key::Escape, 1},
                          Case{3, false, shell::Key::Enter, 2}, Case{3, false, shell::Key::Escape, 2}}) {
        const screen::Summary s{c.follows, c.to_hero, page};
        const auto r = frames(s, 3, [&](uint64_t b) { return shell::FrameScript().key(b + 2, c.key); });
        EXPECT_EQ(r[0], std::nullopt) << "no press gives no answer";
        EXPECT_EQ(r[2], c.answer) << int(c.follows);
    }
}

TEST_F(SummaryFrame, TheMapShowsFlagsCrossesAndTheHerosFace) {
    auto page = std::make_shared<Page>(synthetic(1));
    const screen::Summary s{2, false, page};
    frames(s, 1, [](uint64_t) { return shell::FrameScript(); });
    EXPECT_TRUE(drew(242, 191, 64)) << "the flag of the place taken";
    EXPECT_TRUE(drew(240, 240, 240)) << "the light X of the battle won";
    EXPECT_TRUE(drew(235, 56, 46)) << "the red X of the battle lost";
    EXPECT_TRUE(drew(240, 237, 230)) << "the hero's face";
    page->mark_hero = false;
    page->marks.clear();
    frames(s, 1, [](uint64_t) { return shell::FrameScript(); });
    EXPECT_FALSE(drew(242, 191, 64));
    EXPECT_FALSE(drew(240, 237, 230));
}

TEST(SummaryOpen, ANewGameShowsTheWholeMapAndItsTerrain) {
    rules::playthrough::Game g = rules::playthrough::test::demo_game();
    g.chronicle.note_first_visit(g.now() + 60, 1);
    g.fog = rules::fog::Fog::of_size(g.fog.w, g.fog.h, true);
    const ScreenResult r = open(g, 2, false);
    ASSERT_TRUE(r);
    const auto& page = *r->get<screen::Summary>()->page;
    EXPECT_EQ(page.explored, (Box{{0, 0}, {uint32_t(g.fog.w), uint32_t(g.fog.h)}}));
}

// The map panel is the game's minimap ground with its shown fog, both cut to
// the explored box (cells 10..30 of the synthetic page, 20 texels a side).
TEST_F(SummaryFrame, TheMapIsTheMinimapGroundAndFogOfTheExploredBox) {
    const auto page = std::make_shared<const Page>(synthetic(1));
    frames(screen::Summary{2, false, page}, 1, [](uint64_t) { return shell::FrameScript(); });
    const auto ground = minimap::MINI_TEX.slot().texture;
    const auto fog = minimap::SHOWN_FOG.slot().texture;
    ASSERT_TRUE(ground && fog);
    size_t cut = 0;
    for (const auto& q : screen.shell.recording().quads()) {
        if (q.texture != ground->id && q.texture != fog->id) continue;
        EXPECT_EQ(q.source, (shell::Rect{10, 10, 20, 20}));
        ++cut;
    }
    EXPECT_EQ(cut, 2u) << "the ground, then the fog over it";
}

}  // namespace
}  // namespace ui::summary
