#include "authoring/studio/layers/layers.hpp"

#include <algorithm>

namespace studio::layers {

const std::vector<Def>& fixed() {
    static const std::vector<Def> defs = {{"terrain", "Terrain", 0},     {"objects", "Objects", 1},
                                          {"buildings", "Buildings", 2}, {"armies", "Armies", 3},
                                          {"points", "Points", 4},       {"triggers", "Trigger zones", 5}};
    return defs;
}

std::string_view layer_of(const map::Selection& selection) {
    switch (selection.kind()) {
        case edit::Kind::Building: return "buildings";
        case edit::Kind::Army: return "armies";
        case edit::Kind::Object: return "objects";
        case edit::Kind::Hero:
        case edit::Kind::Point: break;
    }
    return "points";
}

Set::Set() {
    for (const Def& d : fixed()) states.emplace(d.key, State{});
}

bool Set::visible(std::string_view key) const {
    const auto it = states.find(key);
    return it == states.end() || it->second.visible;
}

bool Set::locked(std::string_view key) const {
    const auto it = states.find(key);
    return it != states.end() && it->second.locked;
}

bool Set::pickable(std::string_view key) const { return visible(key) && !locked(key); }

bool Set::allows(const map::Selection& selection) const { return pickable(layer_of(selection)); }

std::optional<map::Selection> Set::first_pickable(const std::vector<map::Selection>& candidates) const {
    if (candidates.empty()) return std::nullopt;
    if (states.empty()) return candidates.front();
    for (const map::Selection& s : candidates)
        if (allows(s)) return s;
    return std::nullopt;
}

State& Set::state(std::string_view key) {
    auto it = states.find(key);
    if (it == states.end()) it = states.emplace(std::string(key), State{}).first;
    return it->second;
}

void Set::toggle_visible(std::string_view key) {
    State& s = state(key);
    s.visible = !s.visible;
}

void Set::toggle_locked(std::string_view key) {
    State& s = state(key);
    s.locked = !s.locked;
}

void Set::solo(std::string_view key, const std::vector<Def>& layers) {
    if (layers.empty()) return;
    const bool others_hidden =
        std::all_of(layers.begin(), layers.end(), [&](const Def& d) { return d.key == key || !visible(d.key); });
    for (const Def& d : layers) state(d.key).visible = others_hidden || d.key == key;
}

}  // namespace studio::layers
