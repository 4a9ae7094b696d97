// The line handling the action list and the random-state file share.
#pragma once

#include <string_view>

namespace difftest {

// Without JSON white space and the other ASCII spaces at both ends.
inline std::string_view trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Takes the next line off the text (without its "\n"; a last line without
// one counts); false once the text is used up.
inline bool next_line(std::string_view& rest, std::string_view& line) {
    if (rest.empty()) return false;
    const size_t cut = rest.find('\n');
    line = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    return true;
}

}  // namespace difftest
