// The six fixed layers of a shown map and, per map, which are visible,
// locked and chosen. A layer is pickable when visible and not locked: the
// one test every map tool asks before it picks or changes anything.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/studio/map/selection.hpp"

namespace studio::layers {

struct Def {
    std::string key;
    std::string label;  // English; translated when shown
    std::uint8_t kind = 0;
    bool operator==(const Def&) const = default;
};

// terrain, objects, buildings, armies, points, triggers, in that order.
const std::vector<Def>& fixed();

// The layer a map entry is edited on: the hero goes with the points.
std::string_view layer_of(const map::Selection& selection);

struct State {
    bool visible = true;
    bool locked = false;
    bool operator==(const State&) const = default;
};

struct Set {
    std::string active = "terrain";
    std::map<std::string, State, std::less<>> states;

    // Every fixed layer visible and unlocked.
    Set();

    bool visible(std::string_view key) const;
    bool locked(std::string_view key) const;
    bool pickable(std::string_view key) const;
    bool allows(const map::Selection& selection) const;
    std::optional<map::Selection> first_pickable(const std::vector<map::Selection>& candidates) const;
    void toggle_visible(std::string_view key);
    void toggle_locked(std::string_view key);
    // Shows the layer alone; when the others are already hidden, shows all.
    void solo(std::string_view key, const std::vector<Def>& layers);
    bool operator==(const Set&) const = default;

private:
    State& state(std::string_view key);
};

}  // namespace studio::layers
