// What a replay's timeline needs of a restore point, read from its stored
// body without restoring the game: the owners and state of the locations
// and whether the squad has fallen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "game/rules/world/location.hpp"

namespace rules::recording::snapshot {

struct LocationFacts {
    world::LocationKind kind = world::LocationKind::Palace;
    bool owned = false;  // the hero's
    bool cleared = false;
    bool operator==(const LocationFacts&) const = default;
};

struct Facts {
    // The game's origin as JSON text: points of one origin share the
    // statics (names, ids) a restore would give them.
    std::string origin;
    std::vector<LocationFacts> locations;  // in the world's order
    bool fallen = false;                   // no squad member has hit points left
    bool operator==(const Facts&) const = default;
};

// From a compressed body; the error is the one a restore would give for a
// body that cannot be read at all.
base::Result<Facts, std::string> facts(std::string_view compressed);

}  // namespace rules::recording::snapshot
