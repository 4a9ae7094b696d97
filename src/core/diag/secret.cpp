#include "core/diag/secret.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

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

bool alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool same_upper(std::string_view s, std::string_view upper_word) {
    if (s.size() != upper_word.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (upper(s[i]) != upper_word[i]) return false;
    return true;
}

// One of the words, or its plural, as a whole word of the name: words
// part at anything but letters and digits, so AUTHORS holds no AUTH.
bool holds_word(std::string_view name, std::span<const std::string_view> words) {
    std::size_t i = 0;
    while (i < name.size()) {
        if (!alnum(name[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < name.size() && alnum(name[end])) ++end;
        std::string_view word = name.substr(i, end - i);
        if (word.size() > 1 && upper(word.back()) == 'S') {
            for (auto w : words)
                if (same_upper(word.substr(0, word.size() - 1), w)) return true;
        }
        for (auto w : words)
            if (same_upper(word, w)) return true;
        i = end;
    }
    return false;
}

// "Bearer x" and "Basic x" where a value starts (the whole value, or after
// "=" or ":") lose what follows the scheme, whatever the value's name.
std::string strip_schemes(std::string_view v) {
    static constexpr std::array<std::string_view, 2> SCHEMES = {"BEARER", "BASIC"};
    std::string out;
    std::size_t i = 0;
    bool value_start = true;
    while (i < v.size()) {
        const char c = v[i];
        if (value_start && alnum(c)) {
            std::size_t end = i;
            while (end < v.size() && alnum(v[end])) ++end;
            std::size_t token = end;
            while (token < v.size() && v[token] == ' ') ++token;
            std::size_t token_end = token;
            while (token_end < v.size() && !ends_token(v[token_end])) ++token_end;
            const std::string_view word = v.substr(i, end - i);
            const bool scheme =
                std::any_of(SCHEMES.begin(), SCHEMES.end(), [&](std::string_view s) { return same_upper(word, s); });
            if (scheme && token > end && token_end > token) {
                out.append(v.substr(i, token - i));
                out += WITHHELD;
                i = token_end;
                value_start = false;
                continue;
            }
        }
        if (c == '=' || c == ':' || c == '"' || c == '\'') value_start = true;
        else if (c != ' ') value_start = false;
        out += c;
        ++i;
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
    static constexpr std::array<std::string_view, 3> WHOLE_WORDS = {"AUTH", "COOKIE", "CREDENTIAL"};
    return holds_word(name, WHOLE_WORDS);
}

std::string shown_variable(std::string_view name, std::string_view value) {
    // The whole name decides, a long one is shown cut.
    std::string s = cut(name, 128);
    if (is_secret_name(name)) return s + std::string(VALUE_NOT_LOGGED);
    return s + "=" + shown(value);
}

std::string without_credentials(std::string_view value) { return strip_userinfo(value); }

std::string redact(std::string_view value) {
    // Schemes first: a secret-named pair's value ends at its first space,
    // which would leave the credential after "Bearer".
    return strip_pairs(strip_schemes(without_credentials(value)));
}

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
