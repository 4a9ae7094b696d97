// Stand-in for ui::story_dialog: the least window that shows a dialog and takes its pick, in the game's window look.
// The window of a package story's dialog on the world map: the dialog's
// title, its speaker's portrait and name, its text and one button for each
// choice the story offered. The game keeps the dialogs it handed out and
// not yet answered, so the window shows the oldest of them, also after a
// load; the player's pick goes back into the story.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/playthrough/event.hpp"
#include "game/rules/playthrough/game.hpp"

namespace ui::assets {
class Assets;
}

namespace ui::story_dialog {

struct Shown {
    std::string dialog;  // the dialog's id
    std::string title, text;
    std::optional<uint32_t> speaker;  // unit type
    std::string speaker_name;
    struct Choice {
        std::string id, text;
        bool operator==(const Choice&) const = default;
    };
    std::vector<Choice> choices;  // those offered, in the dialog's order
    bool operator==(const Shown&) const = default;
};

// The oldest dialog waiting for the player, its texts in the story's
// language; none when none waits or the game plays no story.
std::optional<Shown> waiting(const rules::playthrough::Game& game);

// Draws the window; the index of the choice clicked or keyed this frame
// (number keys pick). A dialog that offers no choice gets one OK, answered
// as index 0, by its button or the OK key.
std::optional<size_t> draw(const Shown& shown, const assets::Assets& assets);

// The player picked `choice` of the waiting dialog `dialog` (empty when it
// offered none): the dialog closes, the choice's actions run, then its
// dialog_choice moment; the events they raised, for the interface. A pick
// that was not offered changes nothing. Recorded, so a replay picks the same.
std::vector<rules::playthrough::Event> answer(rules::playthrough::Game& game, std::string_view dialog,
                                              std::string_view choice);

}  // namespace ui::story_dialog
