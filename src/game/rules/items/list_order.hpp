// The order and groups in which pack and shop lists are shown.
#pragma once

#include <compare>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/qm/data/items.hpp"

namespace rules::content {
class Content;
}

namespace rules::items {

enum class ItemGroup : uint8_t { All, Weapons, Armour, Helms, Shields, Rings, Amulets, Potions, Goods };

bool holds(ItemGroup g, qm::data::ArtefactType kind);

// Characters in lower case, each with a flag that marks a ё read as е, so
// ё sorts right after е. Compare keys with <.
using AlphabetKey = std::vector<std::pair<char32_t, bool>>;
AlphabetKey alphabet_key(std::string_view name);

// By price (a positive Cost of an item the content knows, else 0), lower first.
std::strong_ordering price_cmp(const content::Content& c, uint32_t a, uint32_t b);

}  // namespace rules::items
