// Reachability on foot: the places a map and its story send somebody to,
// the walking map of its terrain, objects and footprints, and the places no
// walk reaches from the hero's start or from the army that must go there.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "packages/pack/files/files.hpp"
#include "packages/pack/load/package.hpp"
#include "game/rules/map/tile_map.hpp"
#include "core/toml/document.hpp"

namespace pack_tools::reach {

using Cell = std::array<std::int32_t, 2>;
using Area = std::array<std::int32_t, 4>;  // x, y, width, height

struct Site {
    std::string label;
    std::string file;
    std::variant<Cell, Area> place;
    std::optional<Cell> origin;  // the walking army's cell; none: the hero's start
    bool stand_on = false;
    bool operator==(const Site&) const = default;
};

struct Raw {
    std::string label;
    std::string file;
    std::variant<Cell, Area> place;
    std::optional<std::string> army;
    bool stand_on = false;
};

struct Story {
    std::vector<Site> sites;
    Cell hero{};
};

using Spawns = std::map<std::string, Cell, std::less<>>;

base::Result<toml_doc::Document, std::string> parse(const pack::files::Files& files, std::string_view path);
base::Result<Story, std::string> story(const pack::load::Package& package, std::string_view map_id);
base::Result<rules::map::TileMap, std::string> foot_map(const pack::load::Package& package, std::string_view map_id,
                                                        std::uint32_t width, std::uint32_t height,
                                                        const std::vector<std::uint8_t>& codes);
// The same over the map's map.toml parsed once by the caller.
base::Result<Story, std::string> story(const pack::load::Package& package, std::string_view map_id,
                                       const toml_doc::Document& map_doc);
base::Result<rules::map::TileMap, std::string> foot_map(std::string_view map_id, const toml_doc::Document& map_doc,
                                                        std::uint32_t width, std::uint32_t height,
                                                        const std::vector<std::uint8_t>& codes);
std::vector<const Site*> unreached(const rules::map::TileMap& map, std::int32_t hero_x, std::int32_t hero_y,
                                   const std::vector<Site>& sites);

void walk_table(toml_doc::Value table, std::string_view file, std::string_view label, std::vector<Raw>& raws,
                Spawns& spawns);
void walk_value(toml_doc::Value value, std::string_view file, std::string_view label, std::vector<Raw>& raws,
                Spawns& spawns);

}  // namespace pack_tools::reach
