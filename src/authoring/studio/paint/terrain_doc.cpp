#include "authoring/studio/paint/terrain_doc.hpp"

namespace studio::paint {

base::Result<TerrainDoc, std::string> TerrainDoc::open(const std::string& map, std::vector<std::uint8_t> png,
                                                       const pack::terrain::Palette& palette) {
    auto grid = pack::terrain::decode(png, palette);
    const std::string path = "maps/" + map + "/terrain.png";
    if (!grid) {
        std::string problems;
        for (const auto& p : grid.error()) problems += (problems.empty() ? "" : "; ") + p.message;
        return base::err(path + " cannot be painted: " + problems);
    }
    TerrainDoc doc;
    doc.map = map;
    doc.path = path;
    doc.width = grid.value().width;
    doc.height = grid.value().height;
    doc.codes = std::move(grid.value().codes);
    doc.saved_codes = doc.codes;
    doc.saved_bytes = std::move(png);
    doc.palette = palette;
    return doc;
}

std::vector<std::uint8_t> TerrainDoc::rect(const TerrainDoc& doc, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                                           std::uint32_t h) {
    std::vector<std::uint8_t> out(std::size_t(w) * h, 0);
    for (std::uint64_t r = 0; r < h; ++r)
        for (std::uint64_t c = 0; c < w; ++c) {
            const std::uint64_t cx = x + c, cy = y + r;
            if (cx < doc.width && cy < doc.height) out[r * w + c] = doc.codes[cy * doc.width + cx];
        }
    return out;
}

std::vector<std::uint8_t> TerrainDoc::bytes(const TerrainDoc& doc) {
    if (!doc.painted()) return doc.saved_bytes;
    return pack::terrain::encode(pack::terrain::TerrainGrid{doc.codes, doc.width, doc.height}, doc.palette);
}

void TerrainDoc::mark_saved(TerrainDoc& doc, std::vector<std::uint8_t> bytes) {
    doc.saved_codes = doc.codes;
    doc.saved_bytes = std::move(bytes);
}

}  // namespace studio::paint
