#include "core/diag/secret.hpp"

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

// Where a token of a value ends: addresses, pairs and options are cut by
// white space, quotes and list separators.
bool ends_token(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == '\'' || c == ',' || c == ';' ||
           c == '<' || c == '>';
}

bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// Removes the credentials before the first '@' of each token: after a
// scheme any "user@" or "user:pass@" (a password may hold '/' or ':'),
// without one only a "user:pass@". A '@' later in a path ("host/a@b",
// "/home/me@work") is no credential.
std::string strip_userinfo(std::string_view v) {
    std::string out;
    std::size_t i = 0;
    while (i < v.size()) {
        if (ends_token(v[i]) || v[i] == '=') {
            out += v[i++];
            continue;
        }
        std::size_t end = i;
        while (end < v.size() && !ends_token(v[end]) && v[end] != '=') ++end;
        std::string_view t = v.substr(i, end - i);
        const std::size_t scheme = t.find("://");
        const std::size_t from = scheme == std::string_view::npos ? 0 : scheme + 3;
        const std::size_t at = t.find('@', from);
        bool credential = false;
        if (at != std::string_view::npos && at > from) {
            std::string_view info = t.substr(from, at - from);
            const bool colon = info.find(':') != std::string_view::npos;
            if (scheme != std::string_view::npos) credential = colon || info.find('/') == std::string_view::npos;
            else credential = colon && info.front() != '/' && info.front() != '~' && info.front() != '.';
        }
        if (credential) {
            out.append(t.substr(0, from));
            out.append(t.substr(at + 1));
        } else {
            out.append(t);
        }
        i = end;
    }
    return out;
}

// "password=x", "api_token: y" and "--auth=z" inside a value lose their value.
std::string strip_pairs(std::string_view v) {
    std::string out;
    std::size_t i = 0;
    while (i < v.size()) {
        const char c = v[i];
        if (c != '=' && c != ':') {
            out += c;
            ++i;
            continue;
        }
        std::size_t name_start = i;
        while (name_start > 0 && name_char(v[name_start - 1])) --name_start;
        std::string_view name = v.substr(name_start, i - name_start);
        // "://" is an address, not a pair.
        const bool address = c == ':' && v.substr(i, 3) == "://";
        if (name.empty() || address || !is_secret_name(name)) {
            out += c;
            ++i;
            continue;
        }
        std::size_t value_start = i + 1;
        if (c == ':')
            while (value_start < v.size() && v[value_start] == ' ') ++value_start;
        std::size_t value_end = value_start;
        while (value_end < v.size() && !ends_token(v[value_end]) && v[value_end] != '&') ++value_end;
        out.append(v.substr(i, value_start - i));
        if (value_end > value_start) out += WITHHELD;
        i = value_end;
    }
    return out;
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

std::string shown_variable(std::string_view name, std::string_view value) {
    // The whole name decides, a long one is shown cut.
    std::string s = cut(name, 128);
    if (is_secret_name(name)) return s + std::string(VALUE_NOT_LOGGED);
    return s + "=" + shown(value);
}

std::string without_credentials(std::string_view value) { return strip_userinfo(value); }

std::string redact(std::string_view value) { return strip_pairs(without_credentials(value)); }

std::string cut(std::string_view value, std::size_t limit) {
    if (value.size() <= limit) return std::string(value);
    std::size_t end = limit;
    // Back to the start of a character.
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
    return std::string(value.substr(0, end)) + "… (" + std::to_string(value.size()) + " bytes)";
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

std::string shown(std::string_view value) {
    // Redact before cutting, so a cut never splits a credential and leaves
    // half of it.
    return escaped(cut(redact(value)));
}

std::string shown_arguments(const std::vector<std::string>& args) {
    std::string s = "[";
    bool withhold_next = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) s += ", ";
        std::string_view a = args[i];
        if (withhold_next) {
            s += WITHHELD;
            withhold_next = false;
            continue;
        }
        if (a.size() > 1 && a.front() == '-') {
            std::string_view name =
                a.substr(a.find_first_not_of('-') == std::string_view::npos ? a.size() : a.find_first_not_of('-'));
            const auto eq = name.find('=');
            if (is_secret_name(name.substr(0, eq))) {
                if (eq == std::string_view::npos) {
                    s += shown(a);
                    withhold_next = true;
                } else {
                    s += escaped(std::string(a.substr(0, a.size() - name.size() + eq + 1)) + std::string(WITHHELD));
                }
                continue;
            }
        }
        s += shown(a);
    }
    return s + "]";
}

}  // namespace diag
