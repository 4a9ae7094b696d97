#include "pack/triggers/names.hpp"

#include "text/utf8.hpp"

namespace pack::triggers {

namespace {

std::u32string chars(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) out.push_back(text::next_utf8(s, i));
    return out;
}

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) { return levenshtein(chars(a), chars(b)); }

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
