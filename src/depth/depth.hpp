// Stand-in for depth: cache_folder, set_unknown and unknown are real; cached is a placeholder (no card cache is read yet).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "depth/queue/queue.hpp"

namespace depth {

// "cards" under the program's cache folder.
std::optional<std::filesystem::path> cache_folder();
// A picture's cards from the card cache.
std::optional<std::vector<queue::Card>> cached(const qm::gfx::Image& picture);

// Building pictures still without depth cards, for the options.
void set_unknown(uint64_t count);
uint64_t unknown();

}  // namespace depth
