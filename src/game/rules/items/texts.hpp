// The program's own short texts for statistics, abilities and items: one
// line summaries and searching items by text, in the language in force.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "formats/qm/data/bonus.hpp"
#include "game/rules/words/words.hpp"

namespace rules::content {
class Content;
}

namespace rules::items {

using Namer = std::function<std::string(const qm::data::Bonus&)>;

std::string bonus_name(const qm::data::Bonus& b);
// "melee weapon, attack +3, hits +10%"; a missing id is a violated invariant.
std::string describe_with(const content::Content& c, uint32_t item, const Namer& namer);
std::optional<words::Match> filter_match(const content::Content& c, uint32_t item, std::string_view query,
                                         const Namer& namer);

}  // namespace rules::items
