// The generated character tables behind core/search/unicode.hpp (see
// scripts/gen-unicode.py); only unicode.cpp reads them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace search::unicode::tables {

struct LowerPair {
    char32_t code;
    char32_t lower;  // first character of the full lower-case mapping
};
struct LowerLong {
    char32_t code;
    char32_t lower[3];
    uint8_t len;
};
// The full upper-case mapping of a character that has one.
struct UpperMap {
    char32_t code;
    char32_t upper[3];
    uint8_t len;
};
struct Range {
    char32_t first, last;
};

extern const LowerPair LOWER[];
extern const size_t LOWER_COUNT;
extern const LowerLong LOWER_LONG[];
extern const size_t LOWER_LONG_COUNT;
extern const UpperMap UPPER[];
extern const size_t UPPER_COUNT;
extern const Range ALPHABETIC[];
extern const size_t ALPHABETIC_COUNT;
extern const Range NUMERIC[];
extern const size_t NUMERIC_COUNT;
extern const Range WHITE_SPACE[];
extern const size_t WHITE_SPACE_COUNT;

}  // namespace search::unicode::tables
