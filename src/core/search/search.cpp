#include "core/search/search.hpp"

#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"

namespace search {

namespace {

// Folded forms of the first code points, where nearly every game text lives.
constexpr char32_t DIRECT = 0x800;
struct FoldTable {
    char32_t fold[DIRECT];
    FoldTable() {
        for (char32_t c = 0; c < DIRECT; ++c) fold[c] = fold_char(c);
    }
};
const FoldTable& table() {
    static const FoldTable t;
    return t;
}

// The folded character at text[i]; moves i past it.
inline char32_t fold_at(const FoldTable& ft, std::string_view text, size_t& i) {
    auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return ft.fold[b0];
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < text.size()) {
        auto b1 = static_cast<unsigned char>(text[i + 1]);
        if ((b1 & 0xC0) == 0x80) {
            i += 2;
            return ft.fold[((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu)];
        }
    }
    return fold_char(text::next_utf8(text, i));
}

void fold_chars(std::string_view text, std::vector<char32_t>& out) {
    const FoldTable& ft = table();
    out.clear();
    size_t i = 0;
    while (i < text.size()) out.push_back(fold_at(ft, text, i));
}

// The first place of the folded characters s in text; s is not empty.
std::optional<ByteRange> find_folded(std::string_view text, const std::vector<char32_t>& s) {
    const FoldTable& ft = table();
    size_t i = 0;
    while (i < text.size()) {
        const size_t at = i;
        if (fold_at(ft, text, i) != s[0]) continue;
        size_t j = i, k = 1;
        while (k < s.size() && j < text.size() && fold_at(ft, text, j) == s[k]) ++k;
        if (k == s.size()) return ByteRange{at, j};
    }
    return std::nullopt;
}

}  // namespace

char32_t fold_char(char32_t c) {
    char32_t l = unicode::lower_first(c);
    return l == U'ё' ? U'е' : l;
}

std::string fold(std::string_view text) {
    const FoldTable& ft = table();
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) text::append_utf8(out, fold_at(ft, text, i));
    return out;
}

std::optional<ByteRange> find(std::string_view text, std::string_view needle) {
    thread_local std::vector<char32_t> s;
    fold_chars(needle, s);
    if (s.empty()) return std::nullopt;
    return find_folded(text, s);
}

std::optional<Match> matches(std::string_view query, std::string_view main, std::span<const std::string_view> further) {
    thread_local std::vector<char32_t> word;
    Match m;
    size_t i = 0;
    while (i < query.size()) {
        // Cut the next word at Unicode whitespace.
        size_t start = i;
        while (start < query.size()) {
            size_t next = start;
            if (!unicode::is_white_space(text::next_utf8(query, next))) break;
            start = next;
        }
        size_t end = start;
        while (end < query.size()) {
            size_t next = end;
            if (unicode::is_white_space(text::next_utf8(query, next))) break;
            end = next;
        }
        i = end;
        if (start == end) break;
        fold_chars(query.substr(start, end - start), word);
        if (auto r = find_folded(main, word)) {
            if (!m.range) m.range = r;
            continue;
        }
        bool elsewhere = false;
        for (size_t k = 0; k < further.size() && !elsewhere; ++k) elsewhere = find_folded(further[k], word).has_value();
        if (!elsewhere) return std::nullopt;
    }
    return m;
}

std::vector<size_t> jump_positions(std::span<const std::string_view> entries, char32_t folded) {
    std::vector<size_t> out;
    for (size_t n = 0; n < entries.size(); ++n) {
        std::string_view e = entries[n];
        size_t i = 0;
        while (i < e.size()) {
            char32_t c = text::next_utf8(e, i);
            if (unicode::is_white_space(c)) continue;
            if (fold_char(c) == folded) out.push_back(n);
            break;
        }
    }
    return out;
}

}  // namespace search
