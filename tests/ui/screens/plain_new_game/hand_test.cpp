// The plain new-game screens' choices worked each way a hand gives a click
// (support/ui/kit/hand_ways.hpp): a scenario is taken on the press in its
// item, a class card on the release of a press that began on it.
#include <gtest/gtest.h>

#include <functional>

#include "game/rules/content/content.hpp"
#include "support/restored.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/screens/plain_new_game/plain_new_game.hpp"

namespace ui::plain_new_game {
// A namespace of its own: the files batched with this one keep their own Case and helpers.
namespace plain_hand {
namespace {

using shell::Vec2;

struct Case {
    const char* what;
    // One frame of the screen: what it answered, as a word.
    std::function<std::string()> frame;
    Vec2 at, away;
    // The first answer each way gives, in the order of WAYS.
    std::array<const char*, 5> after;
};

TEST(PlainHand, AScenarioIsTakenOnItsPressAndAClassOnItsRelease) {
    const morvek_test::Restored dp(display::DP);
    static const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    std::optional<rules::playthrough::Game> game;
    const auto word = [](const ScreenResult& r) -> std::string {
        if (!r) return "";
        if (r->is<screen::ClassSelect>()) return "the classes";
        if (r->is<screen::WorldMap>()) return "a game";
        return "another screen";
    };
    const Case cases[] = {
        // The demo's item, first in the list; beside the list on its right.
        {"the demo's item",
         [&] { return word(scenario_select({}, false)); },
         {400, 166},
         {1220, 300},
         {"the classes", "the classes", "the classes", "none", "none"}},
        // The middle class's card; right of the last card.
        {"a class card",
         [&] { return word(class_select(game, content, nullptr, nullptr, nullptr)); },
         {640, 370},
         {1220, 300},
         {"a game", "a game", "none", "none", "none"}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < std::size(morvek_test::WAYS); ++i) {
            SCOPED_TRACE(std::string(c.what) + ": " + morvek_test::name_of(morvek_test::WAYS[i]));
            game.reset();
            testing::Frames f;
            display::DP = 0;
            f.shell.set_script(morvek_test::way_script(morvek_test::WAYS[i], 1, c.at, c.away));
            std::string first = "none";
            for (int n = 0; n < morvek_test::WAY_FRAMES && first == "none"; ++n) {
                f.next();
                if (std::string w = c.frame(); !w.empty()) first = w;
            }
            EXPECT_EQ(first, c.after[i]);
        }
    SCENARIO_PICKED.slot() = 0;
}

}  // namespace
}  // namespace plain_hand
}  // namespace ui::plain_new_game
