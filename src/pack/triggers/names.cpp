#include "pack/triggers/names.hpp"

#include <algorithm>
#include <numeric>

#include "text/utf8.hpp"

namespace pack::triggers {

namespace {

std::u32string chars(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) out.push_back(text::next_utf8(s, i));
    return out;
}

}  // namespace

std::size_t edit_distance(std::string_view a8, std::string_view b8) {
    const std::u32string a = chars(a8), b = chars(b8);
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i + 1;
        for (std::size_t j = 0; j < b.size(); ++j) {
            const std::size_t up = row[j + 1];
            row[j + 1] = std::min({up + 1, row[j] + 1, diag + (a[i] == b[j] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

std::optional<std::string> closest(std::string_view name, const std::vector<std::string>& candidates) {
    const std::size_t n = chars(name).size();
    const std::size_t allowed = std::max<std::size_t>(1, n / 3 + (n % 3 ? 1 : 0));
    const std::string* best = nullptr;
    std::size_t best_d = 0;
    for (const std::string& c : candidates) {
        const std::size_t d = edit_distance(name, c);
        if (d <= allowed && (!best || d < best_d)) {
            best = &c;
            best_d = d;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

}  // namespace pack::triggers
