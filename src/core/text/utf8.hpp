// UTF-8 as the whole program reads and writes it: validation, one character
// at a time, and the lossy form of bytes that may not be UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Whether the bytes are valid UTF-8 (no overlong forms, no surrogates).
bool is_utf8(std::string_view bytes);

// Appends the UTF-8 form of a character.
void append_utf8(std::string& out, char32_t c);

// Reads the UTF-8 character at bytes[i] and moves i past it; invalid input
// gives U+FFFD and moves one byte.
char32_t next_utf8(std::string_view bytes, size_t& i);

// The length of the well-formed character at bytes[i]; 0 when it is not one.
size_t utf8_size(std::string_view bytes, size_t i);

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace text
