#include "qm/data/pieces.hpp"

#include "qm/text.hpp"

namespace qm::data {

namespace {

bool white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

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

std::string_view trim(std::string_view s) {
    // An ASCII end is a whole character; only other ends need decoding.
    auto ascii_space = [](unsigned char b) { return b == 0x20 || (b >= 0x09 && b <= 0x0D); };
    while (!s.empty()) {
        const auto b = static_cast<unsigned char>(s.front());
        if (b < 0x80) {
            if (!ascii_space(b)) break;
            s.remove_prefix(1);
            continue;
        }
        size_t i = 0;
        if (!white_space(text::next_utf8(s, i))) break;
        s.remove_prefix(i);
    }
    while (!s.empty()) {
        const auto b = static_cast<unsigned char>(s.back());
        if (b < 0x80) {
            if (!ascii_space(b)) break;
            s.remove_suffix(1);
            continue;
        }
        size_t start = s.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        size_t i = start;
        const char32_t c = text::next_utf8(s, i);
        if (i != s.size() || !white_space(c)) break;
        s.remove_suffix(s.size() - start);
    }
    return s;
}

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
