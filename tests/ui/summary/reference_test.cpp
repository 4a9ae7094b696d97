// The summary page after a won map, drawn by the real GL window off screen
// and compared with its stored picture (scripts/summary-references.sh writes
// it again after a deliberate change).
#include <gtest/gtest.h>

#include "i18n/lang.hpp"
#include "rules/game/fixture.hpp"
#include "rules/game/game.hpp"
#include "support/no_window.hpp"
#include "support/reference_picture.hpp"
#include "ui/chrome/chrome.hpp"
#include "ui/chrome/materials.hpp"
#include "ui/chrome/surfaces.hpp"
#include "ui/chrome/text_effects.hpp"
#include "ui/chrome/windows.hpp"
#include "ui/display/display.hpp"
#include "ui/qm_font/face.hpp"
#include "ui/shell/sdl_shell.hpp"
#include "ui/summary/summary.hpp"
#include "ui/widgets/reference_window.hpp"

namespace ui::summary {
namespace {

TEST(SummaryReference, TheWonMapsPage) {
    std::string why;
    auto window = morvek_test::open_reference_window(1280, 800, why);
    if (!window) MORVEK_NO_WINDOW(why);
    i18n::set_lang(i18n::Lang::English);
    chrome::NOISE.slot().reset();
    chrome::FADE.slot().reset();
    chrome::CHROME.with_borrow_mut([](auto& c) { c.reset(); });
    chrome::forget_materials();
    display::DP = 0;
    display::LARGE_WINDOWS = false;
    display::TEXT_SIZE = 1;
    display::SCALE = 0;
    display::WINDOW_K = 0;
    rules::game::Game game = rules::game::test::demo_game();
    game.chronicle.note_first_visit(game.now() + 60, 1);
    const ScreenResult page = open(game, 2, false);
    ASSERT_TRUE(page);
    const auto* s = page->get<screen::Summary>();
    ASSERT_TRUE(s && s->page);
    chrome::DRAWN_WINDOWS.slot().clear();
    chrome::BIGGEST.slot() = {};
    window->begin_frame();
    window->gpu().clear({0.1f, 0.1f, 0.1f, 1});
    qm_font::with_mode(qm_font::FontMode::Modern, [&] { frame(*s); });
    window->gpu().flush();
    const shell::Image screen = window->gpu().read_screen();
    window->end_frame();
    EXPECT_TRUE(morvek_test::matches_reference(std::string(MORVEK_TEST_DATA) + "/ui/summary/won.png", screen, 8,
                                               screen.rgba.size() / 2000));
    shell::set_active(nullptr);
    window.reset();
}

}  // namespace
}  // namespace ui::summary
