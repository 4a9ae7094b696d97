// The one place the interface reacts to a batch of game events: a play-log
// line per event, the map notice, the day report and scripted-event
// windows, spell effects on the map and their sounds, and the town screen
// an arrival opens.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/playthrough/event.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/map/world_view/next.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace ui::world_view {

MapResult handle_events(rules::playthrough::Game& game, std::vector<rules::playthrough::Event> events,
                        std::optional<std::string>& notice, std::deque<dialog::Dialog>& dialogs);

// The notice of one event, or none.
std::optional<std::string> describe(const rules::playthrough::Event& event, const rules::playthrough::Game& game);
// The play-log line of one event (control characters escaped).
std::string play_line(const rules::playthrough::Event& event, const rules::playthrough::Game& game);
// Appends the spell's effect to SPELL_FX; `target` bit 0 says `army` counts.
void spell_effect(const qm::data::SpellDef& spell, uint32_t target, uint32_t army);
// A picture name of a spell's effect line, or none when it is not a plain name.
std::optional<std::string> spell_picture(std::string_view name);
// Control characters as \n, \t or \u{..}, so one event stays one log line.
std::string escape_controls(std::string_view text);

}  // namespace ui::world_view
