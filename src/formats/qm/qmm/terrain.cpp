#include "formats/qm/qmm/terrain.hpp"

#include <algorithm>
#include <string>

namespace qm::qmm {

QmResult<std::vector<uint8_t>> expand_terrain(std::span<const uint8_t> section, uint32_t width, uint32_t height,
                                              uint64_t max_cells) {
    const uint64_t cells = uint64_t(width) * height;
    if (cells > max_cells)
        return base::err(QmError::Terrain{std::to_string(width) + "x" + std::to_string(height) + " is too big a map"});
    std::vector<uint8_t> grid(cells);
    uint8_t* out = grid.data();
    size_t made = 0;
    for (size_t i = 0; i + 1 < section.size() && made < cells; i += 2) {
        const size_t run = std::min<size_t>(size_t(section[i + 1]) + 1, cells - made);
        const uint8_t v = section[i];
        for (size_t k = 0; k < run; ++k) out[made + k] = v;
        made += run;
    }
    return grid;
}

void compress_terrain(std::span<const uint8_t> grid, std::vector<uint8_t>& out) {
    // Two bytes a run at the most, written in place and trimmed after.
    const size_t at = out.size();
    out.resize(at + 2 * grid.size());
    uint8_t* to = out.data() + at;
    size_t i = 0;
    while (i < grid.size()) {
        const uint8_t v = grid[i];
        const size_t most = std::min<size_t>(256, grid.size() - i);
        size_t n = 1;
        while (n < most && grid[i + n] == v) ++n;
        *to++ = v;
        *to++ = static_cast<uint8_t>(n - 1);
        i += n;
    }
    out.resize(size_t(to - out.data()));
}

}  // namespace qm::qmm
