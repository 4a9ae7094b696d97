// stand-in: the terrain picture of a package map, in the least form the
// compiler reads; the map reader replaces this file.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace pack::terrain {

// Codes 0 to 15: shallows_fords, coastal_water, deep_sea, lava_fields, road,
// grass_lowland, grass_plain, dry_plain, marsh, impassable_swamp,
// sand_dunes, clay_soil, stony_soil, scorched_land, snowy_ground,
// impassable_snowdrifts.
extern const std::array<const char*, 16> KINDS;

struct Palette {
    std::array<std::uint32_t, 16> rgb{};  // 0xRRGGBB per code

    static Palette defaults();
    static base::Result<Palette, std::string> with_overrides(const std::map<std::string, std::string>& overrides);
};

struct TerrainProblem {
    std::string message;
    std::string hint;
};

struct Decoded {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> codes;  // row by row
};

base::Result<Decoded, std::vector<TerrainProblem>> decode(std::span<const std::uint8_t> png, const Palette& palette);

// An RGB PNG of the codes in the palette's colours (tests, tools).
std::vector<std::uint8_t> encode(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> codes,
                                 const Palette& palette);

}  // namespace pack::terrain
