// Where the decoration after a key or a value ends, found again from the
// text: only blank space and comments lie there, so a scan is exact and the
// tree need not store it.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/toml/document.hpp"

namespace toml_doc::layout {

// Blank space and tabs from i on.
inline std::size_t spaces(std::string_view s, std::size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i;
}

// Blank space, line breaks and comments from i on (inside a container).
inline std::size_t blank(std::string_view s, std::size_t i) {
    for (;;) {
        i = spaces(s, i);
        if (i < s.size() && s[i] == '#') {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (i < s.size() && (s[i] == '\n' || s[i] == '\r')) {
            ++i;
        } else {
            return i;
        }
    }
}

// The end of a line's blank space and comment, before its line break.
inline std::size_t line_rest(std::string_view s, std::size_t i) {
    i = spaces(s, i);
    if (i < s.size() && s[i] == '#') {
        while (i < s.size() && s[i] != '\n') ++i;
        if (i > 0 && s[i - 1] == '\r' && i < s.size()) --i;
    }
    return i;
}

inline std::size_t after_value(std::string_view s, std::size_t end, detail::Place place) {
    if (place == detail::Place::Line || place == detail::Place::Header) return line_rest(s, end);
    return blank(s, end);
}

inline std::size_t after_key(std::string_view s, std::size_t end) { return spaces(s, end); }

}  // namespace toml_doc::layout
