// Reading the comma-separated pieces of a table value strictly: trimmed of
// white space, and numbers that are digits only, in range.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/search/unicode.hpp"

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

namespace detail {

// Whether the text is digits only, with a magnitude within limit, set in v.
// A flag and an out value, not an optional, so the value stays in a register.
inline bool digits(std::string_view s, uint64_t limit, uint64_t& v) {
    if (s.empty()) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > limit) return false;
    }
    return true;
}

}  // namespace detail

// Inline, as the pieces of a table's number lists are many and short.
// An optional '+' or '-', then one or more digits, within 32 signed bits.
inline std::optional<int32_t> strict_i32(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    uint64_t v;
    if (!detail::digits(s, negative ? 2147483648ull : 2147483647ull, v)) return std::nullopt;
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
}

// An optional '+', then one or more digits, within 32 unsigned bits.
inline std::optional<uint32_t> strict_u32(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    uint64_t v;
    if (!detail::digits(s, 4294967295ull, v)) return std::nullopt;
    return static_cast<uint32_t>(v);
}

}  // namespace qm::data
