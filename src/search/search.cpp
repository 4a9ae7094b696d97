#include "search/search.hpp"

#include "qm/text.hpp"
#include "search/unicode.hpp"

namespace search {

namespace {

struct Folded {
    char32_t c;
    size_t at;  // byte position in the unfolded text
};

void fold_into(std::string_view text, std::vector<Folded>& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        size_t at = i;
        out.push_back({fold_char(qm::text::next_utf8(text, i)), at});
    }
}

std::vector<std::string_view> words(std::string_view q) {
    std::vector<std::string_view> out;
    size_t i = 0, start = std::string_view::npos;
    while (i < q.size()) {
        size_t at = i;
        bool space = unicode::is_white_space(qm::text::next_utf8(q, i));
        if (space && start != std::string_view::npos) {
            out.push_back(q.substr(start, at - start));
            start = std::string_view::npos;
        } else if (!space && start == std::string_view::npos) {
            start = at;
        }
    }
    if (start != std::string_view::npos) out.push_back(q.substr(start));
    return out;
}

}  // namespace

char32_t fold_char(char32_t c) {
    char32_t l = unicode::lower_first(c);
    return l == U'ё' ? U'е' : l;
}

std::string fold(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) qm::text::append_utf8(out, fold_char(qm::text::next_utf8(text, i)));
    return out;
}

std::optional<ByteRange> find(std::string_view text, std::string_view needle) {
    thread_local std::vector<Folded> t, s;
    fold_into(needle, s);
    if (s.empty()) return std::nullopt;
    fold_into(text, t);
    if (t.size() < s.size()) return std::nullopt;
    for (size_t p = 0; p + s.size() <= t.size(); ++p) {
        size_t k = 0;
        while (k < s.size() && t[p + k].c == s[k].c) ++k;
        if (k == s.size()) {
            size_t end = p + k < t.size() ? t[p + k].at : text.size();
            return ByteRange{t[p].at, end};
        }
    }
    return std::nullopt;
}

std::optional<Match> matches(std::string_view query, std::string_view main, std::span<const std::string_view> further) {
    Match m;
    for (std::string_view w : words(query)) {
        if (auto r = find(main, w)) {
            if (!m.range) m.range = r;
            continue;
        }
        bool elsewhere = false;
        for (std::string_view f : further)
            if (find(f, w)) {
                elsewhere = true;
                break;
            }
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
            char32_t c = qm::text::next_utf8(e, i);
            if (unicode::is_white_space(c)) continue;
            if (fold_char(c) == folded) out.push_back(n);
            break;
        }
    }
    return out;
}

}  // namespace search
