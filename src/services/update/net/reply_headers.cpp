#include "services/update/net/reply_headers.hpp"

#include <curl/curl.h>

#include <string>

#include "core/text/ascii.hpp"

namespace update::net {

namespace {

std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<std::uint64_t> digits(std::string_view s) {
    if (s.empty() || s.size() > 19) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v;
}

}  // namespace

std::optional<std::uint64_t> retry_after_of(std::string_view value, std::time_t now) {
    value = trim(value);
    if (value.empty()) return std::nullopt;
    if (value[0] >= '0' && value[0] <= '9') return digits(value);
    if (value[0] == '-' || value[0] == '+') return std::nullopt;
    std::string date(value);
    std::time_t at = curl_getdate(date.c_str(), nullptr);
    if (at == -1) return std::nullopt;
    return at <= now ? 0 : static_cast<std::uint64_t>(at - now);
}

void ReplyHeaders::take(std::string_view line, std::time_t now) {
    line = trim(line);
    if (line.starts_with("HTTP/")) {
        *this = ReplyHeaders{};
        auto sp = line.find(' ');
        if (sp != std::string_view::npos) {
            auto code = line.substr(sp + 1, 3);
            if (auto v = digits(code); v && code.size() == 3 && *v >= 100) status = static_cast<std::uint16_t>(*v);
        }
        return;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::string name = text::ascii::lower(trim(line.substr(0, colon)));
    std::string_view value = trim(line.substr(colon + 1));
    if (name == "etag") {
        validators.etag = sane_validator(value) ? std::optional<std::string>(value) : std::nullopt;
    } else if (name == "last-modified") {
        validators.last_modified = sane_validator(value) ? std::optional<std::string>(value) : std::nullopt;
    } else if (name == "retry-after") {
        retry_after = retry_after_of(value, now);
    } else if (name == "content-length") {
        content_length = digits(value);
    } else if (name == "content-range") {
        range_start.reset();
        if (value.starts_with("bytes ")) {
            auto rest = value.substr(6);
            auto dash = rest.find('-');
            if (dash != std::string_view::npos) range_start = digits(trim(rest.substr(0, dash)));
        }
    }
}

}  // namespace update::net
