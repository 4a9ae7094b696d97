#include "authoring/studio/paint/terrain_doc.hpp"

namespace studio::paint {

base::Result<TerrainDoc, std::string> TerrainDoc::open(std::string_view map_id, std::vector<std::uint8_t> bytes,
                                                       const pack::terrain::Palette& palette) {
    auto grid = pack::terrain::decode(bytes, palette);
    const std::string path = "maps/" + std::string(map_id) + "/terrain.png";
    if (!grid) {
        std::string problems;
        for (const auto& p : grid.error()) problems += (problems.empty() ? "" : "; ") + p.message;
        return base::err(path + " cannot be painted: " + problems);
    }
    TerrainDoc doc;
    doc.map_id = std::string(map_id);
    doc.path = path;
    doc.grid = std::move(grid).value();
    doc.saved_codes = doc.grid.codes;
    doc.saved_bytes = std::move(bytes);
    doc.palette = palette;
    return doc;
}

std::vector<std::uint8_t> TerrainDoc::rect(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) const {
    std::vector<std::uint8_t> out(std::size_t(w) * h, 0);
    for (std::uint64_t r = 0; r < h; ++r) {
        const std::uint64_t cy = std::uint64_t(y) + r;
        if (cy >= grid.height) break;
        for (std::uint64_t c = 0; c < w; ++c) {
            const std::uint64_t cx = std::uint64_t(x) + c;
            if (cx >= grid.width) break;
            out[r * w + c] = grid.codes[cy * grid.width + cx];
        }
    }
    return out;
}

std::vector<std::uint8_t> TerrainDoc::bytes() const {
    if (!painted()) return saved_bytes;
    return pack::terrain::encode(grid, palette);
}

void TerrainDoc::mark_saved(std::vector<std::uint8_t> written) {
    saved_codes = grid.codes;
    saved_bytes = std::move(written);
}

}  // namespace studio::paint
