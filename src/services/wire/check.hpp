// The field checks every record's validate is built from. Each rule takes
// the field name to report under; limits on texts count characters, limits
// on ids and hashes count bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "services/wire/error.hpp"

namespace wire::check {

inline constexpr std::uint64_t LAST_TIME = 4102444800;  // 2100-01-01 00:00 UTC

// Unicode scalar values in a UTF-8 text.
std::size_t chars(std::string_view s);
bool has_control(std::string_view s);

// A key-like text: not empty, at most `limit` characters, no control
// character, no path separator, neither "." nor "..".
Checked key(std::string_view field, std::string_view value, std::size_t limit);
// A free text that must not be empty.
Checked text(std::string_view field, std::string_view value, std::size_t limit);
// A map of setting key to value text: 256 entries, keys of 128, values of 512.
Checked settings(std::string_view field, const std::map<std::string, std::string>& map);

Checked schema(std::uint32_t schema);
// Empty passes; otherwise the limit and no control character.
Checked optional_text(std::string_view field, std::string_view value, std::size_t limit);
// Lowercase hex of `shortest` to `longest` bytes.
Checked hex(std::string_view field, std::string_view value, std::size_t shortest, std::size_t longest);
Checked install_id(std::string_view value);
Checked time(std::string_view field, std::uint64_t t);
// Finite, not below zero (-0 passes), at most `limit`.
Checked finite(std::string_view field, float v, float limit);
// A count above `limit` is TooLong.
Checked count(std::string_view field, std::size_t n, std::size_t limit);
// A number above `limit` is TooLarge.
Checked at_most(std::string_view field, std::uint64_t v, std::uint64_t limit);

}  // namespace wire::check

// Runs checks in order, returning the first failure.
#define WIRE_TRY(...) \
    do { \
        if (auto wire_c_ = (__VA_ARGS__); !wire_c_) return wire_c_; \
    } while (0)
