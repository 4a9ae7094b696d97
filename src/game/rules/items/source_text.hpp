// Item and ability texts in the source game's own words: the labels come
// from a lookup of the source game's texts by key, which the caller gives.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "formats/qm/data/items.hpp"

namespace rules::items {

using Lookup = std::function<std::string(std::string_view key)>;

// GetBonus, a space and the name in double quotation marks.
std::string bonus_line(std::string_view name, const Lookup& lookup);
// The part before the first " - ", trimmed of spaces.
std::string bonus_title(std::string_view text);
// The item's effects; every entry ends with a space.
std::string effect_text(const qm::data::ArtefactDef& item, const Lookup& lookup);

}  // namespace rules::items
