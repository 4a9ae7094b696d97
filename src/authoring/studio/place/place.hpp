// A palette item dropped on a map: a new entry at the end of its kind in
// maps/<id>/map.toml, with a fresh id and a name text for buildings and
// armies, all one undo step; and the unique-id rule pastes share.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/result.hpp"

namespace studio {
class Workspace;
}

namespace studio::place {

struct Item {
    struct Building {
        std::string type;  // "castle"
        bool operator==(const Building&) const = default;
    };
    struct Army {
        std::string model;  // "feudal"
        bool operator==(const Army&) const = default;
    };
    struct Point {
        bool operator==(const Point&) const = default;
    };
    struct Object {
        std::string kind;  // "trees"
        bool operator==(const Object&) const = default;
    };
    std::variant<Building, Army, Point, Object> what;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    bool operator==(const Item&) const = default;
};

// "building", "army", "point", "object".
std::string_view table_of(const Item& item);

// The entry's text; every string in it through the TOML string encoder.
std::string fragment(std::string_view map_id, const Item& item, const std::optional<std::string>& id);

// prefix_n with the smallest n from 1 not in use.
std::string unique_id(std::string_view prefix, const std::set<std::string, std::less<>>& in_use);

// The new id (none for points and objects), or the workspace's error with
// nothing changed.
base::Result<std::optional<std::string>, std::string> place(Workspace& workspace, std::string_view map_id,
                                                            const Item& item);

}  // namespace studio::place
