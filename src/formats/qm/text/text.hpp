// The one conversion between source-game bytes (Windows-1251, sometimes
// UTF-8) and the program's UTF-8 text. A text is written either entirely in
// Windows-1251 or entirely in UTF-8, and decode reads back what encode_any
// wrote. UTF-8 itself is core/text/utf8.hpp.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qm::text {

// Whether Windows-1251 has a byte for the character.
bool in_cp1251(char32_t c);

// The Windows-1251 byte of a character, if it has one.
std::optional<unsigned char> cp1251_byte(char32_t c);

std::string decode(std::string_view bytes);
// decode without a copy: the bytes themselves when they stand as they are,
// else the text written to room, which holds 3 * bytes.size() + 1 bytes.
std::string_view decode_into(std::string_view bytes, char* room);
std::string encode_any(std::string_view text);

// Plain Windows-1251 decoding of every byte, without the UTF-8 rule.
std::string decode_cp1251(std::string_view bytes);
// The same into out, which has room for 3 * bytes.size() + 1 bytes; the
// length written.
size_t decode_cp1251_into(std::string_view bytes, char* out);
// The same where 16 bytes can be read from the bytes' start, past their
// end when they are fewer; out has room for 3 * bytes.size() + 32 bytes.
size_t decode_cp1251_into_readable(std::string_view bytes, char* out);
// How many bytes the text starts with below 0x80.
size_t ascii_start(std::string_view bytes);
// Whether decode rewrites the bytes: they have a high byte and are not
// UTF-8 with a character Windows-1251 lacks.
bool reads_as_cp1251(std::string_view bytes);
namespace detail {
bool reads_as_cp1251_past(std::string_view rest);
}  // namespace detail
// The same where the first high byte's place is known: ascii_start(bytes).
// Inline, as a reader asks it of every line with a high byte, and most
// Windows-1251 text is settled by its first two high bytes.
inline bool reads_as_cp1251_from(std::string_view bytes, size_t first_high) {
    if (first_high >= bytes.size()) return false;
    // An ASCII start is valid UTF-8 and all in Windows-1251; the rest decides.
    // Windows-1251 text is seldom UTF-8 past its first high byte: a letter
    // (0xC0 and up) is followed by another letter or by ASCII, never by a
    // UTF-8 continuation byte.
    const auto b0 = static_cast<unsigned char>(bytes[first_high]);
    if (b0 < 0xC2 || b0 > 0xF4 || bytes.size() - first_high < 2 ||
        (static_cast<unsigned char>(bytes[first_high + 1]) & 0xC0) != 0x80)
        return true;
    return detail::reads_as_cp1251_past(bytes.substr(first_high));
}

}  // namespace qm::text
