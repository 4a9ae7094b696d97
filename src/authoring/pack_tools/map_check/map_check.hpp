// The map rules: every map folder and every map of a package, each problem
// with its line in map.toml. An imported package's findings about data the
// importer carried over are folded into one warning per kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/pack_tools/compile/compile.hpp"
#include "packages/pack/diag/report.hpp"
#include "packages/pack/load/package.hpp"

namespace pack_tools::map_check {

// Past the last start date the game's minute counter can hold.
inline constexpr std::string_view LAST_START = "8285-01-17";
inline constexpr std::uint32_t MOST_ARMIES = 255;
inline constexpr std::uint32_t MOST_POINTS = 255;
inline constexpr std::uint32_t MOST_LEADERS = 32;
inline constexpr std::uint32_t MOST_RADIUS = 24;
inline constexpr std::uint32_t MOST_SIDE = 9;
inline constexpr std::uint32_t MOST_GOLD = 65535;

struct MapFinding {
    std::string message;
    std::optional<std::uint32_t> line;
    std::string_view key;
    std::string_view hint;
    std::string where;
    bool warning = false;
};

struct TextUse {
    std::string key;
    std::string file;
    std::optional<std::uint32_t> line;
};

// With terrains, a map's picture is taken from there when it is listed.
void check_maps(const pack::load::Package& package, pack::diag::Report& report,
                const compile::Terrains* terrains = nullptr);
void check_map(const pack::load::Package& package, const pack::map::MapEntry& entry, pack::diag::Report& report,
               const compile::Terrains* terrains = nullptr);

// The line of the header "[name]" standing alone on its line.
std::optional<std::uint32_t> table_line(std::string_view text, std::string_view name);

void check_troops(const std::vector<pack::map::TroopSpec>& troops, const compile::Ids& unit_ids, std::string_view file,
                  std::optional<std::uint32_t> line, std::string_view owner, pack::diag::Report& report);

void imported_warn(pack::diag::ImportedWarnings* imported, pack::diag::Report& report, std::string_view file,
                   MapFinding finding);

std::vector<TextUse> text_keys(const pack::load::Package& package);

}  // namespace pack_tools::map_check
