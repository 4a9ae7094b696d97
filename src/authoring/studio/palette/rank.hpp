// The fuzzy matcher behind the command palette and the Palette tab's
// grids: a contiguous match beats a scattered one, a prefix beats a word
// start, a word start beats a match inside a word, and among equals the
// shorter text and the earlier match win.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace studio::palette {

// The matching items (by their best text), best first; equal scores keep
// the items' order. A text that does not hold the query's characters in
// order does not match.
std::vector<std::pair<std::size_t, std::int32_t>> rank(std::string_view query,
                                                       const std::vector<std::vector<std::string_view>>& items);

}  // namespace studio::palette
