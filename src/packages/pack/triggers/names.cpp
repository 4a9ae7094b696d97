#include "packages/pack/triggers/names.hpp"

#include <algorithm>

#include "core/text/utf8.hpp"

namespace pack::triggers {

namespace {

std::u32string chars(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) out.push_back(text::next_utf8(s, i));
    return out;
}

// The distance when it is at most the limit, else more than the limit: a
// row whose least counter passes the limit can only grow.
std::size_t within(const std::u32string& a, const std::u32string& b, std::size_t limit) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i + 1;
        std::size_t least = row[0];
        for (std::size_t j = 0; j < b.size(); ++j) {
            const std::size_t up = row[j + 1];
            row[j + 1] = std::min({up + 1, row[j] + 1, diag + (a[i] == b[j] ? 0 : 1)});
            diag = up;
            least = std::min(least, row[j + 1]);
        }
        if (least > limit) return limit + 1;
    }
    return row[b.size()];
}

std::size_t length(std::string_view s) {
    if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return s.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) text::next_utf8(s, i);
    return n;
}

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) { return levenshtein(chars(a), chars(b)); }

std::optional<std::string> closest(std::string_view name, const std::vector<std::string>& candidates) {
    const std::u32string word = chars(name);
    const std::size_t n = word.size();
    const std::size_t allowed = std::max<std::size_t>(1, n / 3 + (n % 3 ? 1 : 0));
    const std::string* best = nullptr;
    std::size_t best_d = 0;
    std::u32string other;
    for (const std::string& c : candidates) {
        // The lengths' difference is a floor of the distance: most names are
        // passed over without filling a row.
        const std::size_t limit = best ? best_d - 1 : allowed;
        const std::size_t len = length(c);
        if ((len > n ? len - n : n - len) > limit) continue;
        other = chars(c);
        const std::size_t d = within(word, other, limit);
        if (d <= limit) {
            best = &c;
            best_d = d;
            if (d == 0) break;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

}  // namespace pack::triggers
