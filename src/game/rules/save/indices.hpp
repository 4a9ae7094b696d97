// Every index a save body holds, checked against the world, map and data it
// is restored into: a save naming a building, event, army or item that is
// not there is refused at load instead of being read out of range in play.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace rules::content {
class Content;
}
namespace rules::events {
struct EventEngine;
}
namespace rules::playthrough {
class Game;
}

namespace rules::save {

// The first field holding an index that does not fit, as "<field> <value>"
// (a cell as "<field> (x, y)");
// none when every one fits. The game's world and events are those of the
// map already (their statics restored); `map_armies` holds the numbers of
// the map's own armies, which events may name after the army is gone.
std::optional<std::string> out_of_range(const playthrough::Game& g, const content::Content& c,
                                        const std::set<uint8_t>& map_armies);

// The saved field edits, checked before they are applied to the map's events.
std::optional<std::string> edits_out_of_range(const events::EventEngine& saved, size_t events);

}  // namespace rules::save
