// The few Unicode character properties the program needs: full lower and
// upper case,
// Alphabetic, Numeric (general categories Nd, Nl, No) and White_Space, from tables generated out of the Unicode data
// files (scripts/gen-unicode.py).
#pragma once

#include <string>
#include <string_view>

namespace search::unicode {

// The first character of c's full lower-case mapping (c itself when it has
// none).
char32_t lower_first(char32_t c);

// Full lower-casing of a UTF-8 text (every mapping whole, so İ gives two
// characters). Invalid bytes become U+FFFD.
std::string lower(std::string_view text);

// The text with its first character upper-cased in full (ß gives SS);
// the rest as it is.
std::string upper_first(std::string_view text);

bool is_alphabetic(char32_t c);
bool is_numeric(char32_t c);
bool is_white_space(char32_t c);

// The text without White_Space characters at both ends.
std::string_view trim(std::string_view text);

}  // namespace search::unicode
