// A package map's ground, `terrain.png`: one pixel per cell, the colour of
// each pixel naming the cell's terrain kind through a palette of sixteen
// colours that a map may change. Bytes in, bytes out: no file is touched.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"

namespace pack::terrain {

struct Kind {
    const char* name;
    std::uint8_t red, green, blue;
};

// The sixteen kinds in code order, with their default colours.
inline constexpr std::array<Kind, 16> KINDS = {{
    {"shallows_fords", 0x8f, 0xd0, 0xe0},
    {"coastal_water", 0x3a, 0x7f, 0xbf},
    {"deep_sea", 0x1d, 0x4f, 0x8a},
    {"lava_fields", 0xc8, 0x3a, 0x1a},
    {"road", 0xb0, 0x88, 0x50},
    {"grass_lowland", 0x9c, 0xc4, 0x6a},
    {"grass_plain", 0x6f, 0xa8, 0x4a},
    {"dry_plain", 0xc9, 0xb5, 0x6a},
    {"marsh", 0x5f, 0x7a, 0x4a},
    {"impassable_swamp", 0x3d, 0x4f, 0x32},
    {"sand_dunes", 0xe6, 0xd2, 0x8a},
    {"clay_soil", 0xa0, 0x70, 0x4a},
    {"stony_soil", 0x8a, 0x8a, 0x80},
    {"scorched_land", 0x4a, 0x3a, 0x33},
    {"snowy_ground", 0xf0, 0xf4, 0xf8},
    {"impassable_snowdrifts", 0xc8, 0xd8, 0xe8},
}};

// Where a code is looked up by name: no kind.
inline constexpr std::uint8_t NO_KIND = 16;

using Rgb = std::array<std::uint8_t, 3>;

// The kind's code 0 to 15, or NO_KIND.
std::uint8_t surface_by_name(std::string_view name);

// "#rrggbb" or "rrggbb", hexadecimal digits of either case.
std::optional<Rgb> parse_hex(std::string_view text);

struct Palette {
    std::array<Rgb, 16> colours{};  // by terrain code

    static Palette defaults();
    // The map's [terrain_palette] over the defaults; the first bad entry in
    // key order, or two kinds of one colour, give one ready-to-show text.
    static base::Result<Palette, std::string> with_overrides(const std::map<std::string, std::string>& overrides);

    // The first kind of this colour; alpha is ignored.
    std::optional<std::uint8_t> code_of(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                        std::uint8_t alpha = 255) const;

    bool operator==(const Palette&) const = default;
};

struct TerrainGrid {
    std::vector<std::uint8_t> codes;  // row by row from the top; cell (x, y) at y * width + x
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const TerrainGrid&) const = default;
};

struct TerrainProblem {
    std::string message;
    std::string hint;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> pixel;  // x, y of a pixel problem
    bool operator==(const TerrainProblem&) const = default;
};

using Decoded = base::Result<TerrainGrid, std::vector<TerrainProblem>>;

// At most eight pixel problems, the first eight distinct faulty values.
Decoded decode(const std::uint8_t* bytes, std::size_t size, const Palette& palette);
inline Decoded decode(const std::vector<std::uint8_t>& bytes, const Palette& palette) {
    return decode(bytes.data(), bytes.size(), palette);
}

// 8-bit RGB, not interlaced; a code above 15 is black.
std::vector<std::uint8_t> encode(const TerrainGrid& grid, const Palette& palette);

}  // namespace pack::terrain
