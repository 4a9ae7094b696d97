// Stand-in for studio::paint: the open terrain picture over pack::terrain.
// What the workspace needs until the studio's map editing owns it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "packages/pack/terrain/terrain.hpp"

namespace studio::paint {

struct TerrainDoc {
    std::string map;
    std::string path;  // "maps/" + map + "/terrain.png"
    std::vector<std::uint8_t> codes;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> saved_codes;
    std::vector<std::uint8_t> saved_bytes;
    pack::terrain::Palette palette;

    static base::Result<TerrainDoc, std::string> open(const std::string& map, std::vector<std::uint8_t> png,
                                                      const pack::terrain::Palette& palette);
    // The codes of a rectangle; cells outside the picture read 0.
    static std::vector<std::uint8_t> rect(const TerrainDoc& doc, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                                          std::uint32_t h);
    // What a save writes: the codes encoded when painted, else the bytes as read.
    static std::vector<std::uint8_t> bytes(const TerrainDoc& doc);
    static void mark_saved(TerrainDoc& doc, std::vector<std::uint8_t> bytes);

    bool painted() const { return codes != saved_codes; }
};

}  // namespace studio::paint
