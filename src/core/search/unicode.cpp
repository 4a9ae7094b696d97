#include "core/search/unicode.hpp"

#include <algorithm>

#include "core/search/unicode_tables.hpp"
#include "core/text/utf8.hpp"

namespace search::unicode {

namespace t = tables;

namespace {

bool in_ranges(const t::Range* r, size_t n, char32_t c) {
    const t::Range* end = r + n;
    const t::Range* it = std::upper_bound(r, end, c, [](char32_t v, const t::Range& x) { return v < x.first; });
    return it != r && (it - 1)->last >= c;
}

const t::LowerLong* lower_long(char32_t c) {
    for (size_t i = 0; i < t::LOWER_LONG_COUNT; ++i)
        if (t::LOWER_LONG[i].code == c) return &t::LOWER_LONG[i];
    return nullptr;
}

}  // namespace

char32_t lower_first(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    const t::LowerPair* end = t::LOWER + t::LOWER_COUNT;
    const t::LowerPair* it =
        std::lower_bound(t::LOWER, end, c, [](const t::LowerPair& x, char32_t v) { return x.code < v; });
    return (it != end && it->code == c) ? it->lower : c;
}

std::string lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b));
            ++i;
            continue;
        }
        char32_t c = text::next_utf8(text, i);
        if (const t::LowerLong* l = lower_long(c)) {
            for (uint8_t k = 0; k < l->len; ++k) text::append_utf8(out, l->lower[k]);
        } else {
            text::append_utf8(out, lower_first(c));
        }
    }
    return out;
}

std::string upper_first(std::string_view text) {
    if (text.empty()) return {};
    size_t i = 0;
    const char32_t c = text::next_utf8(text, i);
    const t::UpperMap* end = t::UPPER + t::UPPER_COUNT;
    const t::UpperMap* it =
        std::lower_bound(t::UPPER, end, c, [](const t::UpperMap& x, char32_t v) { return x.code < v; });
    std::string out;
    if (it != end && it->code == c) {
        for (uint8_t k = 0; k < it->len; ++k) text::append_utf8(out, it->upper[k]);
    } else {
        text::append_utf8(out, c);
    }
    out.append(text.substr(i));
    return out;
}

bool is_alphabetic(char32_t c) {
    if (c < 0x80) return (c | 32) >= 'a' && (c | 32) <= 'z';
    return in_ranges(t::ALPHABETIC, t::ALPHABETIC_COUNT, c);
}

bool is_numeric(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    return in_ranges(t::NUMERIC, t::NUMERIC_COUNT, c);
}

bool is_white_space(char32_t c) { return in_ranges(t::WHITE_SPACE, t::WHITE_SPACE_COUNT, c); }

std::string_view trim(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t next = start;
        if (!is_white_space(text::next_utf8(text, next))) break;
        start = next;
    }
    size_t end = text.size();
    while (end > start) {
        // Step back to the start of the last character.
        size_t b = end - 1;
        while (b > start && (static_cast<unsigned char>(text[b]) & 0xC0) == 0x80) --b;
        size_t probe = b;
        char32_t c = text::next_utf8(text, probe);
        if (probe != end || !is_white_space(c)) break;
        end = b;
    }
    return text.substr(start, end - start);
}

}  // namespace search::unicode
