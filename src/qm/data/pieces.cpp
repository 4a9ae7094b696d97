#include "qm/data/pieces.hpp"

namespace qm::data {

namespace {

// The magnitude of a digits-only text, if it stays within limit.
std::optional<uint64_t> digits(std::string_view s, uint64_t limit) {
    if (s.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > limit) return std::nullopt;
    }
    return v;
}

}  // namespace

std::optional<int32_t> strict_i32(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const auto v = digits(s, negative ? 2147483648ull : 2147483647ull);
    if (!v) return std::nullopt;
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(*v) : static_cast<int64_t>(*v));
}

std::optional<uint32_t> strict_u32(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto v = digits(s, 4294967295ull);
    if (!v) return std::nullopt;
    return static_cast<uint32_t>(*v);
}

}  // namespace qm::data
