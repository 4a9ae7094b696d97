// One offer of a building's hall list.
#pragma once

#include <cstdint>

namespace rules::script {

struct HallEntry {
    bool quest = false;  // the offered event is a quest
    std::uint16_t event = 0;
    bool operator==(const HallEntry&) const = default;
};

}  // namespace rules::script
