// Depth cards of mod building pictures: the work of one picture (card
// cache, network, cutting), the cached cards, and the count of pictures
// still waiting, for the options.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "formats/depth/queue/queue.hpp"

namespace depth {

namespace model {
class DepthModel;
}

// "cards" under the program's cache folder.
std::optional<std::filesystem::path> cache_folder();
// A picture's cards from the card cache, when a valid file is there.
std::optional<std::vector<queue::Card>> cached(const qm::gfx::Image& picture);

// The cards of one picture: the cache when it holds them, else computed
// and written there (a picture the network gives no depth for is not
// written, so a later run tries again).
std::vector<queue::Card> cards_for(const model::DepthModel& model, const qm::gfx::Image& picture,
                                   const std::optional<std::filesystem::path>& folder);

// Building pictures still without depth cards, for the options.
void set_unknown(uint64_t count);
uint64_t unknown();

}  // namespace depth
