// The story vocabulary (moments, conditions, actions) with the other names
// authors reach for, and the nearest word to a misspelt one.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pack::vocab {

struct Word {
    std::string_view word;
    std::vector<std::string_view> alternatives;
};

extern const std::array<Word, 55> WORDS;

// The candidate within 3 character edits of the word, or whose alternative
// name is; the first found at the smallest distance.
std::optional<std::string> nearest(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace pack::vocab
