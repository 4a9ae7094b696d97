#include "game/rules/world/army.hpp"

#include "game/rules/map/tile_map.hpp"

namespace rules::world {

std::string_view shown(std::string_view name) {
    name = name.substr(0, name.find('#'));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return name;
}

map::Cell Army::tile(const map::TileMap& m) const { return m.tile_at(pos[0], pos[1]); }

std::string_view Army::shown_name() const { return shown(name); }

}  // namespace rules::world
