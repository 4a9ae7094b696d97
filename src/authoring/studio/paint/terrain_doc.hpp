// A map's open terrain picture: maps/<id>/terrain.png decoded to one terrain
// code a cell. It is written back only when painted, and then re-encoded;
// an unpainted picture hands back the file's own bytes, chunks and all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "packages/pack/terrain/terrain.hpp"

namespace studio::paint {

struct TerrainDoc {
    std::string map_id;
    std::string path;  // "maps/" + map_id + "/terrain.png"
    pack::terrain::TerrainGrid grid;
    std::vector<std::uint8_t> saved_codes;
    std::vector<std::uint8_t> saved_bytes;
    pack::terrain::Palette palette;

    // "maps/<id>/terrain.png cannot be painted: " and the problems when the
    // picture does not decode with the palette.
    static base::Result<TerrainDoc, std::string> open(std::string_view map_id, std::vector<std::uint8_t> bytes,
                                                      const pack::terrain::Palette& palette);
    // What a save writes.
    std::vector<std::uint8_t> bytes() const;
    void mark_saved(std::vector<std::uint8_t> written);
    // The codes of w columns and h rows from (x, y); cells off the grid read 0.
    std::vector<std::uint8_t> rect(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) const;

    bool painted() const { return grid.codes != saved_codes; }
};

}  // namespace studio::paint
