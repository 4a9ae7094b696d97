// A cast from the spell book or from the map's aim: the rules' reading
// begun, its cue, spell effect, play-log line and notice; and the report of
// a cast that landed, at once or when its reading ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "formats/qm/data/spells.hpp"
#include "game/rules/magic/cast.hpp"
#include "ui/map/world_view/next.hpp"

namespace rules::playthrough {
class Game;
}

namespace ui::spell_cast {

// Begins the cast: the world map when it began, none when the spell is not
// found or the rules refused (the notice then says why).
world_view::MapResult cast(rules::playthrough::Game& game, uint32_t spell, const rules::magic::CastTarget& target,
                           std::optional<std::string>& notice);
// The text of a finished cast; a cast that took effect queues its sound.
std::string landed(const qm::data::SpellDef& spell, bool at_army, const rules::magic::CastOutcome& outcome);
// The refusal's text, translated.
std::string cast_error_text(rules::magic::CastError e);
// The play log's text of a cast on the own army (none) or on the army of
// that index in the world's list; names lose their control characters.
std::string cast_line(const qm::data::SpellDef& spell, std::optional<size_t> army, uint64_t minutes);

}  // namespace ui::spell_cast
