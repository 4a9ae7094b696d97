// Stand-in for depth: cache_folder, set_unknown and unknown are real; cached is a placeholder (no card cache is read yet).
#include "depth/depth.hpp"

#include "platform/folders.hpp"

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

std::optional<std::vector<queue::Card>> cached(const qm::gfx::Image&) { return std::nullopt; }

void set_unknown(uint64_t count) { UNKNOWN = count; }
uint64_t unknown() { return UNKNOWN; }

}  // namespace depth
