#include "formats/depth/depth.hpp"

#include <cstdio>

#include "formats/depth/cache/cache.hpp"
#include "formats/depth/cut/cut.hpp"
#include "formats/depth/model/model.hpp"
#include "core/platform/folders.hpp"

namespace depth {

namespace {
// Written and read on the main thread only.
uint64_t UNKNOWN = 0;
}  // namespace

std::optional<std::filesystem::path> cache_folder() {
    const std::optional<std::filesystem::path> cache = platform::cache_dir();
    if (!cache) return std::nullopt;
    return *cache / "cards";
}

std::optional<std::vector<queue::Card>> cached(const qm::gfx::Image& picture) {
    const std::optional<std::filesystem::path> folder = cache_folder();
    if (!folder) return std::nullopt;
    return cache::read(*folder, qm::sprites::cards::sprite_key(picture), picture.width, picture.height);
}

std::vector<queue::Card> cards_for(const model::DepthModel& model, const qm::gfx::Image& picture,
                                   const std::optional<std::filesystem::path>& folder) {
    if (picture.width == 0 || picture.height == 0) return {};
    const uint64_t key = qm::sprites::cards::sprite_key(picture);
    if (folder)
        if (std::optional<std::vector<queue::Card>> found = cache::read(*folder, key, picture.width, picture.height))
            return *found;
    const std::vector<float> depth = model.depth(picture);
    if (depth.size() != size_t(picture.width) * picture.height) return {};
    std::vector<queue::Card> cards = cut::cut(picture, depth);
    if (folder) {
        auto w = cache::write(*folder, key, picture.width, picture.height, cards);
        if (!w) std::fprintf(stderr, "depth cache %s: %s\n", folder->c_str(), w.error().text.c_str());
    }
    return cards;
}

void set_unknown(uint64_t count) { UNKNOWN = count; }
uint64_t unknown() { return UNKNOWN; }

}  // namespace depth
