// Stand-in for pack::aliases: the three tables are real maps read once, holding a few placeholder aliases until the base game's alias lists land.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace pack::aliases {

struct Tables {
    std::map<std::string, std::uint32_t> units;   // alias -> unit type id
    std::map<std::string, std::uint32_t> items;   // alias -> item id
    std::map<std::string, std::uint32_t> spells;  // alias -> spell id
};

// The built-in alias tables of the base game.
const Tables& table();

}  // namespace pack::aliases
