// Reading the comma-separated pieces of a table value strictly: trimmed of
// white space, and numbers that are digits only, in range.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "search/unicode.hpp"

namespace qm::data {

// Pieces are trimmed of Unicode white space (a cp1251 no-break space too).
// Most pieces are printable ASCII with plain spaces around; those need no
// character look-up.
inline std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    auto printable = [](char c) { return c > ' ' && c < 0x7F; };
    if (s.empty() || (printable(s.front()) && printable(s.back()))) return s;
    return search::unicode::trim(s);
}

// An optional '+' or '-', then one or more digits, within 32 signed bits.
std::optional<int32_t> strict_i32(std::string_view s);
// An optional '+', then one or more digits, within 32 unsigned bits.
std::optional<uint32_t> strict_u32(std::string_view s);

}  // namespace qm::data
