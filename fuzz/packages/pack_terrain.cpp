// Any bytes as terrain.png: a grid of accepted size with codes 0 to 15 that
// encodes and decodes back, or one to eight problems; the studio's open
// picture of it hands back the input itself while unpainted; a header claiming a
// huge picture, broken CRCs, animation chunks or compressed-text bombs stay
// within bounded memory (the libFuzzer run's -rss_limit_mb judges it).
#include <cstdint>
#include <cstdlib>

#include "authoring/studio/paint/terrain_doc.hpp"
#include "packages/pack/terrain/terrain.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pack::terrain;
    const Palette palette = Palette::defaults();
    auto r = decode(data, size, palette);
    if (!r.ok()) {
        if (r.error().empty() || r.error().size() > 8) std::abort();
        for (const auto& p : r.error())
            if (p.message.empty() || p.hint.empty()) std::abort();
        return 0;
    }
    const TerrainGrid& g = *r;
    auto side = [](std::uint32_t n) { return n == 50 || n == 100 || n == 200; };
    if (!side(g.width) || !side(g.height) || g.codes.size() != std::size_t(g.width) * g.height) std::abort();
    for (std::uint8_t c : g.codes)
        if (c > 15) std::abort();
    const std::vector<std::uint8_t> input(data, data + size);
    auto doc = studio::paint::TerrainDoc::open("m", input, palette);
    if (!doc || doc.value().bytes() != input || doc.value().grid != g) std::abort();
    auto back = decode(encode(g, palette), palette);
    if (!back.ok() || !(*back == g)) std::abort();
    return 0;
}
