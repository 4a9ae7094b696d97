// Comparing typed search words with game texts: letter case is ignored and
// ё counts as е, since Russian texts write either.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace search {

// A byte range [start, end) of a text, on character boundaries.
struct ByteRange {
    size_t start = 0;
    size_t end = 0;
    bool operator==(const ByteRange&) const = default;
};

// A query matched: where in the main text its first word (in query order)
// found there stands, when any did.
struct Match {
    std::optional<ByteRange> range;
    bool operator==(const Match&) const = default;
};

char32_t fold_char(char32_t c);
std::string fold(std::string_view text);

// The first place of `needle` in `text`, compared folded.
std::optional<ByteRange> find(std::string_view text, std::string_view needle);

// Every whitespace-separated word of the query must occur in the main text
// or one of the further texts; none when one does not.
std::optional<Match> matches(std::string_view query, std::string_view main,
                             std::span<const std::string_view> further = {});

// Jump by letter in a list: the positions of the entries whose first
// character after leading whitespace folds to `folded`.
std::vector<size_t> jump_positions(std::span<const std::string_view> entries, char32_t folded);

}  // namespace search
