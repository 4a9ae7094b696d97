#include "authoring/studio/palette/rank.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"

namespace studio::palette {

namespace {

// Full lower case, then ё as е: the two are one letter to most readers.
std::u32string folded(std::string_view text) {
    const std::string lower = search::unicode::lower(text);
    std::u32string out;
    for (size_t i = 0; i < lower.size();) {
        char32_t c = text::next_utf8(lower, i);
        if (c == U'ё') c = U'е';
        out.push_back(c);
    }
    return out;
}

bool word_char(char32_t c) { return search::unicode::is_alphabetic(c) || search::unicode::is_numeric(c); }

std::optional<std::int32_t> score_folded(const std::u32string& q, const std::u32string& t) {
    if (q.empty()) return 0;
    if (t.size() < q.size()) return std::nullopt;
    const auto d = std::int32_t(std::min<size_t>(t.size() - q.size(), 200));
    if (const size_t u = t.find(q); u != std::u32string::npos) {
        const std::int32_t base = u == 0 ? 2500 : !word_char(t[u - 1]) ? 2300 : 2000;
        return base - d - 2 * std::int32_t(u);
    }
    std::int32_t s = 0;
    size_t at = 0, previous = 0;
    for (size_t k = 0; k < q.size(); ++k) {
        const size_t p = t.find(q[k], at);
        if (p == std::u32string::npos) return std::nullopt;
        if (k == 0) {
            s = (p == 0 || !word_char(t[p - 1]) ? 1040 : 1000) - 3 * std::int32_t(p) - d;
        } else {
            if (!word_char(t[p - 1])) s += 40;
            if (p == previous + 1) s += 15;
            else s -= 2 * std::int32_t(p - previous - 1);
        }
        previous = p;
        at = p + 1;
    }
    return s;
}

}  // namespace

std::vector<std::pair<size_t, std::int32_t>> rank(std::string_view query,
                                                  const std::vector<std::vector<std::string_view>>& items) {
    const std::u32string q = folded(search::unicode::trim(query));
    std::vector<std::pair<size_t, std::int32_t>> out;
    for (size_t i = 0; i < items.size(); ++i) {
        std::optional<std::int32_t> best;
        for (std::string_view text : items[i])
            if (const auto s = score_folded(q, folded(text)); s && (!best || *s > *best)) best = s;
        if (best) out.emplace_back(i, *best);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

}  // namespace studio::palette
