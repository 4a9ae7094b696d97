// Decorations the world map is dressed with beyond the map's own objects:
// meadow plants on grass, dead trees on dry ground, plants along shores and
// at the edges of woods. Every choice comes from a hash of the map and the
// cell, so one map gives one list on every run and device.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/playthrough/game.hpp"

namespace ui::world_view::decor {

// The inputs a list was built from.
struct Key {
    const void* map = nullptr;
    uint64_t generation = 0;
    const void* objects = nullptr;
    size_t object_count = 0;
    size_t locations = 0;
    int32_t width = 0, height = 0;
    float density = 0;
    bool operator==(const Key&) const = default;
};

struct Built {
    Key key;
    std::shared_ptr<const std::vector<rules::map::Decoration>> list;
};
inline constinit local::Local<std::optional<Built>> LIST{[] { return std::optional<Built>(); }};

std::vector<rules::map::Decoration> build(const rules::playthrough::Game& game, float density);
// The list for the game at the published density, built again when its key changed.
std::shared_ptr<const std::vector<rules::map::Decoration>> current(const rules::playthrough::Game& game);

// The hash draw u_T at a cell, for a map seed.
double draw(uint64_t seed, uint64_t tag, int32_t x, int32_t y);
uint64_t map_seed(const rules::map::TileMap& map);

}  // namespace ui::world_view::decor
