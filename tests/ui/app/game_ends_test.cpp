// The App's game ends without the summary page: a victory with no next
// campaign map, a defeat, and the victory of the editor's test play; and
// the victory screen's step with the page's New game.
#include <gtest/gtest.h>

#include "ui/app/app.hpp"
#include "ui/screens/start_game.hpp"

namespace {

using ui::App;

std::shared_ptr<const rules::content::Content> builtin() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

App app_with_demo() {
    App app = App::create({}, builtin());
    app.audio.settings.record_game = false;
    app.set_game(ui::screens::start_game_with_rules(builtin(), nullptr, nullptr, 0, "", {}));
    return app;
}

TEST(GameEnds, WithoutASummaryOrANextMapTheGameIsDroppedForTheMainMenu) {
    struct Case {
        bool victory;
        bool test_play;
        bool is_victory_screen;
        bool game_stays;
    };
    for (const Case c : {Case{true, false, false, false}, Case{false, false, false, false},
                         Case{true, true, true, true}}) {
        App app = app_with_demo();
        app.editor_test_play = c.test_play;
        app.notice = "kept?";
        const ui::ScreenResult r = c.victory ? app.victory_end() : app.defeat_end();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->is<ui::screen::Victory>(), c.is_victory_screen) << c.victory << c.test_play;
        EXPECT_EQ(!c.is_victory_screen, r->is<ui::screen::MainMenu>());
        EXPECT_EQ(app.game.has_value(), c.game_stays) << c.victory << c.test_play;
    }
}

}  // namespace
