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

namespace detail {

// The magnitude of a digits-only text, if it stays within limit.
inline std::optional<uint64_t> digits(std::string_view s, uint64_t limit) {
    if (s.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > limit) return std::nullopt;
    }
    return v;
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
    const auto v = detail::digits(s, negative ? 2147483648ull : 2147483647ull);
    if (!v) return std::nullopt;
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(*v) : static_cast<int64_t>(*v));
}

// An optional '+', then one or more digits, within 32 unsigned bits.
inline std::optional<uint32_t> strict_u32(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto v = detail::digits(s, 4294967295ull);
    if (!v) return std::nullopt;
    return static_cast<uint32_t>(*v);
}

}  // namespace qm::data
