// The road bake over small maps made of any bytes: the first two bytes give
// the width and height (1 to 16), the rest the cells (a set low bit is road).
// The bake never fails on such a map, keeps its curves on the road and gives
// the texel count its size asks for. Built with the interface, so only the
// plain runs over the seeds take it, not libFuzzer.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ui/kit/layers/terrain/road_bake/road_bake.hpp"

using namespace ui::terrain::road_bake;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint32_t w = 1 + data[0] % 16, h = 1 + data[1] % 16;
    std::vector<uint8_t> codes(size_t(w) * h, 5);
    for (size_t i = 0; i < codes.size() && i + 2 < size; ++i)
        if (data[i + 2] & 1) codes[i] = ROAD;
    const auto bake = bake_for_map(codes.data(), codes.size(), w, h);
    if (!bake || bake->t != 8 || bake->dist.size() != size_t(w) * h * 64 || bake->broad.size() != bake->dist.size())
        std::abort();
    for (const Curve& c : bake->curves) {
        if (c.points.empty()) std::abort();
        for (const Segment& s : segments(c.points, c.closed))
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x)
                    if (codes[size_t(y) * w + x] != ROAD && !(distance_sq(s, float(x) + 0.5f, float(y) + 0.5f) > 0.25f))
                        std::abort();
    }
    // Road cells hold a texel near their centre.
    const uint32_t tw = w * 8;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if (codes[size_t(y) * w + x] == ROAD && bake->dist[size_t(y * 8 + 4) * tw + x * 8 + 4] > 128) std::abort();
    return 0;
}
