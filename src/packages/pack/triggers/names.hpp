// Nearest-name search of the story readers, counted in characters, for the
// "did you mean" hints on misspelt names and keys.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pack::triggers {

// Levenshtein distance over the elements of two sequences, one row kept.
template <class S>
std::size_t levenshtein(const S& a, const S& b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i + 1;
        for (std::size_t j = 0; j < b.size(); ++j) {
            const std::size_t up = row[j + 1];
            row[j + 1] = std::min({up + 1, row[j] + 1, diag + (a[i] == b[j] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

// Levenshtein distance over Unicode characters (invalid bytes count one each).
std::size_t edit_distance(std::string_view a, std::string_view b);

// The earliest candidate at the smallest distance, when that distance is at
// most a third of the name's characters (rounded up, at least 1).
std::optional<std::string> closest(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace pack::triggers
