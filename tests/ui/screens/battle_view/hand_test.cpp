// The battle board worked as a hand works it, through the custom battle's
// frame, each way a hand gives a click (support/ui/kit/hand_ways.hpp): the
// board takes its command on the press, so a press that then slides off
// still counts; one that came from elsewhere, or the right button, does not.
#include <gtest/gtest.h>

#include <functional>

#include "game/rules/custom/lists.hpp"
#include "game/rules/custom/session.hpp"
#include "support/restored.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/screens/battle_view/battle_view.hpp"

namespace ui::battle_view {
// A namespace of its own: the files batched with this one keep their own Case and helpers.
namespace battle_hand {
namespace {

using morvek_test::WAYS;
using rules::battle::Team;
using shell::Vec2;

// The screen's top-left corner: on no card and no button.
constexpr Vec2 AWAY{4, 4};

// A custom round of three fighters a side, both played by the player: the
// first to act is the player's at once.
BattleView both_by_hand() {
    static const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    rules::custom::Session s = rules::custom::Session::create(*content);
    const auto offered = rules::custom::choices(*content);
    for (int side = 0; side < 2; ++side) {
        s.setup.sides[side].clear();
        for (size_t i = 0; i < 3; ++i) s.setup.add(Team(side), offered[i % offered.size()]);
    }
    s.setup.ai_played = {false, false};
    auto b = s.start_round(*content, false);
    EXPECT_TRUE(b.has_value());
    return BattleView::custom(std::move(*b), {false, false});
}

// What the board started: an action, a card's move, a pass, or nothing.
std::string started(const BattleView& v) {
    if (!v.fx) return "nothing";
    if (v.fx->action()) return "an action";
    if (v.fx->is_pass()) return "a pass";
    return "a move";
}

struct Case {
    const char* what;
    // The cell's middle for the fighter to act, on the board's layout.
    std::function<std::optional<Vec2>(const BattleView&, const Layout&, size_t)> at;
    // What each way starts, in the order of WAYS.
    std::array<const char*, 5> after;
};

Vec2 middle(const Layout& l, Vec2 card) { return {card.x + l.card_w / 2, card.y + l.card_h / 2}; }

TEST(BattleHand, TheBoardTakesACommandOnThePressThatBeganOnACell) {
    const Case cases[] = {
        {"an enemy card",
         [](const BattleView& v, const Layout& l, size_t a) -> std::optional<Vec2> {
             for (size_t f = 0; f < v.battle.fighters.size(); ++f)
                 if (v.battle.fighters[f].team != v.battle.fighters[a].team && !v.battle.options(a, f).empty())
                     return middle(l, v.card_at(l, f, false));
             return std::nullopt;
         },
         {"an action", "an action", "an action", "nothing", "nothing"}},
        {"a free cell of its side",
         [](const BattleView& v, const Layout& l, size_t a) -> std::optional<Vec2> {
             const std::vector<rules::formation::Slot> free = v.battle.moves(a);
             if (free.empty()) return std::nullopt;
             const uint8_t side = uint8_t(v.battle.fighters[a].team);
             std::optional<Vec2> at;
             each_cell(v.battle.formation, l, [&](const Cell& c, Vec2 p) {
                 if (!at && c.side == side && c.slot == free.front()) at = middle(l, p);
             });
             return at;
         },
         {"a move", "a move", "a move", "nothing", "nothing"}},
    };
    const morvek_test::Restored dp(display::DP);
    chrome::K_OVERRIDE.slot() = 1.0f;
    for (const Case& c : cases)
        for (size_t i = 0; i < std::size(WAYS); ++i) {
            SCOPED_TRACE(std::string(c.what) + ": " + morvek_test::name_of(WAYS[i]));
            BattleView v = both_by_hand();
            const assets::Assets assets;
            std::pair<uint32_t, uint32_t> tally;
            testing::Frames f;
            display::DP = 0;
            f.next();
            ASSERT_TRUE(v.players_turn());
            const size_t a = *v.battle.active_fighter();
            const std::optional<Vec2> at =
                c.at(v, Layout::create(v.battle.formation.with_reserve, v.battle.formation.columns, true), a);
            ASSERT_TRUE(at);
            f.shell.set_script(morvek_test::way_script(WAYS[i], 1, *at, AWAY));
            (void)v.frame_custom(assets, tally);
            // Until the command, if any: its animation then runs on.
            for (int i = 1; i < morvek_test::WAY_FRAMES && !v.fx; ++i) {
                f.next();
                (void)v.frame_custom(assets, tally);
            }
            EXPECT_EQ(started(v), c.after[i]);
        }
    chrome::K_OVERRIDE.slot().reset();
}

}  // namespace
}  // namespace battle_hand
}  // namespace ui::battle_view
