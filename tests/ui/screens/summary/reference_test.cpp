// The summary page after a won map, drawn by the real GL window off screen
// and compared with its stored picture (scripts/summary-references.sh writes
// it again after a deliberate change).
#include <gtest/gtest.h>

#include "core/i18n/lang.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/no_window.hpp"
#include "support/ui/kit/draw/chrome/materials.hpp"
#include "support/ui/map/world_view/fresh_gpu.hpp"
#include "support/reference_picture.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/sdl_shell.hpp"
#include "ui/screens/summary/summary.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/kit/controls/widgets/drawn_windows.hpp"

namespace ui::summary {
namespace {

// Draws one page into the reference window and compares it with its picture.
void expect_page(const rules::playthrough::Game& game, const screen::Summary& s, const std::string& name) {
    std::string why;
    auto window = morvek_test::open_reference_window(1280, 800, why);
    if (!window) MORVEK_NO_WINDOW(why);
    i18n::set_lang(i18n::Lang::English);
    // Pictures an earlier window made (the minimap's among them) name its textures.
    morvek_test::forget_gpu_pictures();
    chrome::CHROME.with_borrow_mut([](auto& c) { c.reset(); });
    morvek_test::chrome::forget_materials();
    display::DP = 0;
    display::LARGE_WINDOWS = false;
    display::TEXT_SIZE = 1;
    display::SCALE = 0;
    display::WINDOW_K = 0;
    widgets::DRAWN_WINDOWS.slot().clear();
    widgets::BIGGEST.slot() = {};
    window->begin_frame();
    window->gpu().clear({0.1f, 0.1f, 0.1f, 1});
    qm_font::with_mode(qm_font::FontMode::Modern, [&] { frame(game, nullptr, s); });
    window->gpu().flush();
    const shell::Image screen = window->gpu().read_screen();
    window->end_frame();
    EXPECT_TRUE(morvek_test::matches_reference(std::string(MORVEK_TEST_DATA) + "/ui/summary/" + name, screen));
    shell::set_active(nullptr);
    window.reset();
}

TEST(SummaryReference, TheWonMapsPage) {
    const morvek_test::KeptDisplay kept_display;
    rules::playthrough::Game game = rules::playthrough::test::demo_game();
    game.chronicle.note_first_visit(game.now() + 60, 1);
    const ScreenResult page = open(game, 2, false);
    ASSERT_TRUE(page);
    const auto* s = page->get<screen::Summary>();
    ASSERT_TRUE(s && s->page);
    expect_page(game, *s, "won.png");
}

// A made-up play-through over the demo map's corner: a route that leaves the
// explored box and comes back, a place taken, a battle won and one lost, the
// hero's face.
TEST(SummaryReference, ASyntheticPlayThrough) {
    const morvek_test::KeptDisplay kept_display;
    auto p = std::make_shared<Page>();
    p->explored = {{0, 0}, {24, 18}};
    p->summary.route = {{2, 3},  {3, 4},  {4, 5},  {5, 6},  {6, 7},  {7, 8},  {8, 9},  {9, 9},  {10, 9}, {11, 9},
                        {12, 9}, {13, 9}, {14, 8}, {15, 7}, {40, 7}, {16, 6}, {17, 5}, {18, 4}, {19, 4}};
    p->summary.totals = {14, 3, 1, 27, 112, 2, 3, 1};
    p->marks = {{true, false, {6, 7}}, {false, true, {10, 9}}, {false, false, {15, 7}}, {true, false, {19, 4}}};
    p->highlights = {"The longest walk: 38 steps on day 3.", "The biggest battle: 112 foes against 27 of ours, won.",
                     "The richest day: 1,400 gold."};
    const rules::playthrough::Game game = rules::playthrough::test::demo_game();
    expect_page(game, screen::Summary{2, false, p}, "synthetic.png");
}

}  // namespace
}  // namespace ui::summary
