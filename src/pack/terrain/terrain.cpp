#include "pack/terrain/terrain.hpp"

#include <png.h>

#include <cctype>
#include <cstdio>

namespace pack::terrain {

const std::array<const char*, 16> KINDS = {
    "shallows_fords", "coastal_water", "deep_sea",   "lava_fields",   "road",          "grass_lowland",
    "grass_plain",    "dry_plain",     "marsh",      "impassable_swamp", "sand_dunes", "clay_soil",
    "stony_soil",     "scorched_land", "snowy_ground", "impassable_snowdrifts"};

Palette Palette::defaults() {
    return {{0x6fa8c8, 0x3f7fb0, 0x1f3f80, 0xc04020, 0xa08060, 0x60a040, 0x80b050, 0xb0a060, 0x607040, 0x405030,
             0xe0d090, 0xa07050, 0x909090, 0x504030, 0xf0f0f0, 0xd0e0f0}};
}

base::Result<Palette, std::string> Palette::with_overrides(const std::map<std::string, std::string>& overrides) {
    Palette p = defaults();
    for (const auto& [kind, colour] : overrides) {
        std::size_t code = KINDS.size();
        for (std::size_t i = 0; i < KINDS.size(); ++i)
            if (kind == KINDS[i]) code = i;
        if (code == KINDS.size()) return base::err("terrain_palette: unknown terrain kind `" + kind + "`");
        bool hex = colour.size() == 7 && colour[0] == '#';
        for (std::size_t i = 1; hex && i < 7; ++i) hex = std::isxdigit(static_cast<unsigned char>(colour[i])) != 0;
        if (!hex) return base::err("terrain_palette." + kind + ": `" + colour + "` is not a colour written as #rrggbb");
        p.rgb[code] = static_cast<std::uint32_t>(std::stoul(colour.substr(1), nullptr, 16));
    }
    return p;
}

base::Result<Decoded, std::vector<TerrainProblem>> decode(std::span<const std::uint8_t> png, const Palette& palette) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, png.data(), png.size()))
        return base::err(std::vector<TerrainProblem>{
            {std::string("terrain.png does not decode: ") + img.message, "save it again as a PNG file"}});
    img.format = PNG_FORMAT_RGB;
    if (img.width == 0 || img.height == 0 || img.width > 4096 || img.height > 4096) {
        png_image_free(&img);
        return base::err(std::vector<TerrainProblem>{{"terrain.png is " + std::to_string(img.width) + "×" +
                                                          std::to_string(img.height) + ": a map is 1 to 4096 cells a side",
                                                      "draw one pixel per cell"}});
    }
    std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr))
        return base::err(std::vector<TerrainProblem>{
            {std::string("terrain.png does not decode: ") + img.message, "save it again as a PNG file"}});
    Decoded out{img.width, img.height, std::vector<std::uint8_t>(std::size_t(img.width) * img.height)};
    std::vector<TerrainProblem> problems;
    std::map<std::uint32_t, bool> told;
    std::uint32_t last_colour = 0xffffffff;
    std::size_t last_code = 16;
    for (std::size_t i = 0; i < out.codes.size(); ++i) {
        const std::uint32_t c = (std::uint32_t{px[i * 3]} << 16) | (std::uint32_t{px[i * 3 + 1]} << 8) | px[i * 3 + 2];
        // Neighbouring cells mostly share a kind.
        std::size_t code = c == last_colour ? last_code : 16;
        for (std::size_t k = 0; k < 16 && code == 16; ++k)
            if (palette.rgb[k] == c) code = k;
        last_colour = c;
        last_code = code;
        if (code == 16) {
            if (!told[c]) {
                told[c] = true;
                char hex[8];
                std::snprintf(hex, sizeof hex, "#%06x", c);
                problems.push_back({"pixel (" + std::to_string(i % out.width) + ", " + std::to_string(i / out.width) +
                                        ") has the colour " + hex + ", which is no terrain kind",
                                    "paint with the palette's colours only"});
            }
            continue;
        }
        out.codes[i] = static_cast<std::uint8_t>(code);
    }
    if (!problems.empty()) return base::err(std::move(problems));
    return out;
}

std::vector<std::uint8_t> encode(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> codes,
                                 const Palette& palette) {
    std::vector<std::uint8_t> px(std::size_t(width) * height * 3);
    for (std::size_t i = 0; i < codes.size() && i * 3 < px.size(); ++i) {
        const std::uint32_t c = palette.rgb[codes[i] & 15];
        px[i * 3] = static_cast<std::uint8_t>(c >> 16);
        px[i * 3 + 1] = static_cast<std::uint8_t>(c >> 8);
        px[i * 3 + 2] = static_cast<std::uint8_t>(c);
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = width;
    img.height = height;
    img.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

}  // namespace pack::terrain
