// Stand-in for ui::battle_view: the battle and the sides the AI plays are real; the battle screen is a plain page of both sides' fighters where the AI makes its moves and the player's fighters wait.
// The battle screen's state: the battle, which sides the AI plays, whether it
// is a custom round, and the one request the screen leaves for the App.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "rules/battle/battle.hpp"
#include "ui/screens/screen.hpp"

namespace ui::battle_view {

// What the screen asks the App for (request): quit, the main menu, a
// restart, the key help; NONE when nothing.
enum Request : uint8_t { QUIT = 0, MAIN_MENU = 1, RESTART = 2, KEY_HELP = 3, NONE = 7 };
// What frame_custom answers.
enum CustomAnswer : uint8_t { NEXT_ROUND = 0, TO_SETUP = 1, TO_MAIN_MENU = 2 };

// The AI's steps a frame: a battle played by the AI alone ends in a few
// seconds, yet its course can be followed.
inline constexpr int AI_STEPS_A_FRAME = 4;

struct BattleView {
    rules::battle::Battle battle;
    // By side (army 1, army 2): 1 when the AI plays it.
    std::array<uint8_t, 2> ai_plays{0, 1};
    bool is_custom = false;
    uint8_t request = NONE;

    // An ordinary battle that has not begun: the player on side 1, the AI on side 2.
    static BattleView unbegun(rules::battle::Battle battle);
    // A custom round's battle, begun, with the setup's played-by flags.
    static BattleView custom(rules::battle::Battle battle, std::array<uint8_t, 2> played_by);

    // Whether the AI makes the next move.
    bool ai_to_move() const;
    // The AI's moves of one frame; stops where the player is to move or the battle ends.
    void ai_moves();

    // An ordinary battle: the request is left in the view.
    ScreenResult frame();
    // A custom round: NEXT_ROUND, TO_SETUP, TO_MAIN_MENU or none.
    std::optional<uint8_t> frame_custom();
};

}  // namespace ui::battle_view
