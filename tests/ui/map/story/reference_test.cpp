// An event window as the map shows it, drawn by the real GL window off
// screen and compared with its stored picture (scripts/story-references.sh
// writes it again after a deliberate change).
#include <gtest/gtest.h>

#include "core/i18n/lang.hpp"
#include "game/rules/events/engine.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/no_window.hpp"
#include "support/ui/kit/draw/chrome/materials.hpp"
#include "support/reference_picture.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/controls/dialogs/draw.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/sdl_shell.hpp"
#include "ui/map/story/story.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/kit/controls/widgets/drawn_windows.hpp"

namespace ui::story {
namespace {

TEST(StoryReference, AnEventWindowWithItsRewardsAndQuestNotice) {
    std::string why;
    auto window = morvek_test::open_reference_window(800, 600, why);
    if (!window) MORVEK_NO_WINDOW(why);
    i18n::set_lang(i18n::Lang::English);
    chrome::NOISE.slot().reset();
    chrome::FADE.slot().reset();
    chrome::CHROME.with_borrow_mut([](auto& c) { c.reset(); });
    morvek_test::chrome::forget_materials();
    display::DP = 0;
    display::LARGE_WINDOWS = false;
    display::TEXT_SIZE = 1;
    display::SCALE = 0;
    display::WINDOW_K = 0;
    rules::playthrough::Game game = rules::playthrough::test::demo_game();
    qm::qmm::Event e;
    e.title = "The Old Well";
    e.message = "#HERONAME finds a purse of coins at the bottom of the well, and a note asking for help.";
    e.results.gold = 150;
    e.results.experience = uint16_t(int16_t(-5));
    e.results.picture = 1;
    game.script = rules::events::EventEngine::from_parts({e}, {}, 0, 0);
    game.set_hero_name("Ivo");
    std::deque<dialog::Dialog> q;
    show(game, rules::events::Fired{1, true}, q);
    show(game, rules::events::QuestAdded{1}, q);
    ASSERT_EQ(q.size(), 1u);
    const assets::Assets assets;
    widgets::DRAWN_WINDOWS.slot().clear();
    widgets::BIGGEST.slot() = {};
    window->begin_frame();
    window->gpu().clear({0.18f, 0.3f, 0.22f, 1});
    qm_font::with_mode(qm_font::FontMode::Modern, [&] { dialog::draw_content(q.front(), assets, &game); });
    window->gpu().flush();
    const shell::Image screen = window->gpu().read_screen();
    window->end_frame();
    EXPECT_TRUE(morvek_test::matches_reference(std::string(MORVEK_TEST_DATA) + "/ui/story/event.png", screen));
    shell::set_active(nullptr);
    window.reset();
}

}  // namespace
}  // namespace ui::story
