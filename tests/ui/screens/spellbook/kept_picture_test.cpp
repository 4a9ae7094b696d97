// The book on a real window off screen, where its frame is kept as a picture
// while it draws the same: after a turned page or a hover, the frame shown is
// the one a window of its own draws with that page or hover from the start,
// not the picture kept of the frame before.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/no_window.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/map/world_view/book_slots.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/screens/spellbook/book.hpp"

namespace {

using ui::shell::FrameScript;
using ui::shell::Image;
using ui::shell::Key;

struct KeptBook : ::testing::Test {
    void SetUp() override {
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::world_view::TARGETING.slot() = {};
        static const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
        game.emplace(ui::new_game::start_game_with_rules(content, nullptr, nullptr, 0, "", {}));
        // Two full pages of the demo's five spells again and again: the pages
        // differ in their number alone, whose figures both draw.
        game->spells.clear();
        for (size_t i = 0; i < 30; ++i) game->spells.push_back(uint8_t(1 + i % content->spells.size()));
        // Short of mana: a hovered card tells it in a tooltip.
        game->mana = 0;
        game->foe.reset();
    }
    void TearDown() override { ui::chrome::K_OVERRIDE.slot().reset(); }

    // The screen after `frames` frames of the book from `page` in a window of
    // its own (nothing kept from another), `script` the input.
    Image shot(uint64_t page, FrameScript script, int frames) {
        std::string why;
        auto window = morvek_test::open_reference_window(1024, 768, why);
        if (!window) {
            ADD_FAILURE() << "a window opened once and not again: " << why;
            return {};
        }
        // The surfaces' and the badges' textures of another GPU are not this one's.
        ui::chrome::NOISE.slot().reset();
        ui::chrome::FADE.slot().reset();
        ui::spell_badges::forget();
        const morvek_test::KeptDisplay kept_display;
        ui::testing::fresh_input_slots();
        window->set_script(std::move(script));
        // A tenth of a second a frame: a tooltip fades in over three.
        double now = 0;
        window->set_clock([&now] { return now; });
        ui::screen::SpellBook st;
        st.page = page;
        std::optional<std::string> notice;
        for (int f = 0; f < frames; ++f) {
            if (f > 0) window->end_frame();
            now = 0.1 * double(f);
            window->begin_frame();
            ui::frame_input::begin_frame();
            (void)ui::spellbook::frame(*game, nullptr, st, notice);
        }
        const Image screen = window->gpu().read_screen();
        ui::chrome::NOISE.slot().reset();
        ui::chrome::FADE.slot().reset();
        ui::spell_badges::forget();
        ui::testing::fresh_input_slots();
        ui::shell::set_active(nullptr);
        return screen;
    }

    std::optional<rules::playthrough::Game> game;
};

TEST_F(KeptBook, ATurnedPageAndAHoverShowWhatTheBookDrawsAfresh) {
    {
        std::string why;
        const auto probe = morvek_test::open_reference_window(64, 64, why);
        ui::shell::set_active(nullptr);
        if (!probe) MORVEK_NO_WINDOW(why);
    }
    const Image first_page = shot(0, {}, 10);
    ASSERT_FALSE(first_page.rgba.empty());
    // The middles of the first column's first two cards.
    const auto middle = [](size_t i) {
        const ui::shell::Rect r = ui::spellbook::LAYOUT.slot().cards.at(i);
        return ui::shell::Vec2{r.x + r.w / 2, r.y + r.h / 2};
    };
    const ui::shell::Vec2 first = middle(0), second = middle(1);
    struct Case {
        const char* what;
        FrameScript later, at_once;
        bool turns;
    };
    const Case cases[] = {
        {"a turned page", FrameScript().key(3, Key::PageDown), FrameScript(), true},
        // A script's first move only places the pointer: the second one hovers.
        // The tooltip hovers the first card before the second, and each
        // letter it draws has been drawn once by then.
        {"a hover",
         FrameScript()
             .mouse_move(1, first.x - 1, first.y)
             .mouse_move(2, first.x, first.y)
             .mouse_move(5, second.x, second.y),
         FrameScript().mouse_move(0, second.x - 1, second.y).mouse_move(1, second.x, second.y), false},
    };
    for (const Case& c : cases) {
        // The frames before the change keep their picture, the change comes
        // at frame 3 or 5 (a tooltip has faded in three frames after it
        // came), the last frames show a picture kept again.
        const Image kept = shot(0, c.later, 10);
        const Image fresh = shot(c.turns ? 1 : 0, c.at_once, 5);
        ASSERT_EQ(kept.rgba.size(), fresh.rgba.size()) << c.what;
        EXPECT_TRUE(kept.rgba != first_page.rgba) << c.what << " changes the picture";
        EXPECT_TRUE(kept.rgba == fresh.rgba) << c.what << ": the frame shown is not the one drawn afresh";
    }
}

}  // namespace
