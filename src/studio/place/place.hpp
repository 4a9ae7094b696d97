// Stand-in for studio::place: placing only keeps what was asked.
// The map placement of the studio's map editing replaces the body; the
// workspace's call site stays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace studio {
class Workspace;
}

namespace studio::place {

struct Placement {
    std::string map;
    std::string item;
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const Placement&) const = default;
};

// Nothing is placed yet: the placement is kept in the workspace's list.
std::optional<std::string> place(Workspace& workspace, const Placement& placement);

}  // namespace studio::place
