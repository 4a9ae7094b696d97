// Stand-in for studio::place: a palette item goes on the map as an [[object]] of that kind at the cell, one undo step through the workspace's edits; the studio's map placement replaces the body, the workspace's call site stays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

std::optional<std::string> place(Workspace& workspace, const Placement& placement);

}  // namespace studio::place
