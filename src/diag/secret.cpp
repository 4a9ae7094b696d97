#include "diag/secret.hpp"

#include <array>
#include <cstdio>

namespace diag {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool contains_upper(std::string_view haystack, std::string_view needle) {
    if (needle.size() > haystack.size()) return false;
    for (std::size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
        std::size_t j = 0;
        while (j < needle.size() && upper(haystack[i + j]) == needle[j]) ++j;
        if (j == needle.size()) return true;
    }
    return false;
}

}  // namespace

bool is_secret_name(std::string_view name) {
    // PASS also covers PASSWORD.
    static constexpr std::array<std::string_view, 4> WORDS = {"TOKEN", "KEY", "SECRET", "PASS"};
    for (auto w : WORDS) {
        if (contains_upper(name, w)) return true;
    }
    return false;
}

std::string without_credentials(std::string_view value) {
    std::string out;
    std::size_t pos = 0;
    // Every URL inside the value, not only a leading one.
    while (true) {
        auto scheme = value.find("://", pos);
        if (scheme == std::string_view::npos) break;
        std::size_t authority = scheme + 3;
        std::size_t end = value.find_first_of("/?# \t\"'", authority);
        if (end == std::string_view::npos) end = value.size();
        auto at = value.rfind('@', end == 0 ? 0 : end - 1);
        out.append(value.substr(pos, authority - pos));
        if (at != std::string_view::npos && at >= authority && at < end) {
            pos = at + 1;
        } else {
            pos = authority;
        }
    }
    out.append(value.substr(pos));
    return out;
}

std::string escaped(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        auto b = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (b < 0x20 || b == 0x7F) {
                    char buf[12];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", b);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace diag
