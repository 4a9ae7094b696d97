// One selected entry of a shown map, by value: the hero, a building or an
// army by its id, a point or an object by its place among its kind.
#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "authoring/studio/edit/spans.hpp"

namespace studio::map {

struct Selection {
    struct Hero {
        bool operator==(const Hero&) const = default;
    };
    struct Building {
        std::string id;
        bool operator==(const Building&) const = default;
    };
    struct Army {
        std::string id;
        bool operator==(const Army&) const = default;
    };
    struct Point {
        std::size_t index = 0;
        bool operator==(const Point&) const = default;
    };
    struct Object {
        std::size_t index = 0;
        bool operator==(const Object&) const = default;
    };
    // In the order of the locator kinds.
    std::variant<Hero, Building, Army, Point, Object> what;

    edit::Kind kind() const { return static_cast<edit::Kind>(what.index()); }
    bool operator==(const Selection&) const = default;
};

}  // namespace studio::map
