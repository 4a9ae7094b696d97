// A map file and a story from the bytes ("map.toml\0trigger file"), on a
// 50 x 50 terrain drawn from the same bytes, through the story's places, the
// walking map and the search: it ends, and every place it names is one of
// the story's.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "packages/pack/load/package.hpp"
#include "authoring/pack_tools/reach/reach.hpp"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    const std::string in(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = std::min(in.find('\0'), in.size());
    pack::files::Files files;
    files.files["maps/m/map.toml"] = in.substr(0, cut);
    if (cut < in.size()) files.files["triggers/t.toml"] = in.substr(cut + 1);
    auto [package, read] = pack::load::Package::parse(std::move(files));
    (void)read;
    constexpr std::uint32_t SIDE = 50;
    // Land with water and blocked cells where the input's bytes say.
    std::vector<std::uint8_t> codes(std::size_t(SIDE) * SIDE, 5);
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b % 7 == 0) codes[(i * 131 + b) % codes.size()] = b % 2 ? 1 : 3;
    }
    auto story = pack_tools::reach::story(package, "m");
    if (!story) return 0;
    auto walk = pack_tools::reach::foot_map(package, "m", SIDE, SIDE, codes);
    if (!walk) return 0;
    const auto& sites = story->sites;
    for (const pack_tools::reach::Site* s : pack_tools::reach::unreached(*walk, story->hero[0], story->hero[1], sites))
        check(!sites.empty() && s >= sites.data() && s < sites.data() + sites.size());
    return 0;
}
