// Nearest-name search of the story readers, counted in characters, for the
// "did you mean" hints on misspelt names and keys.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pack::triggers {

// Levenshtein distance over Unicode characters (invalid bytes count one each).
std::size_t edit_distance(std::string_view a, std::string_view b);

// The earliest candidate at the smallest distance, when that distance is at
// most a third of the name's characters (rounded up, at least 1).
std::optional<std::string> closest(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace pack::triggers
