#include "core/platform/env.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <mutex>
#include <set>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/text/utf8.hpp"

namespace platform {

std::optional<std::string> env_text(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    std::string_view s(v);
    if (!text::is_utf8(s)) return std::nullopt;
    return std::string(s);
}

void refuse_env(std::string_view area, const char* name, std::string_view why) {
    static std::mutex lock;
    static std::set<std::string> said;
    {
        std::lock_guard guard(lock);
        if (!said.insert(name).second) return;
    }
    const char* raw = std::getenv(name);
    diag::log(std::string(area) + ": " + diag::shown_variable(name, raw ? raw : "") + " " + std::string(why));
}

std::string temp_dir() {
    const char* t = std::getenv("TMPDIR");
    return t && *t ? std::string(t) : std::string("/tmp");
}

std::string_view trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<uint64_t> parse_unsigned(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        uint64_t d = static_cast<uint64_t>(c - '0');
        if (v > (UINT64_MAX - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

std::optional<uint32_t> parse_u32(std::string_view s) {
    auto v = parse_unsigned(s);
    if (!v || *v > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(*v);
}

std::optional<float> parse_float(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    // Only decimal digits may start the number (after a sign): refuses the
    // words "nan" and "inf" before the converter sees them.
    const size_t first = s.front() == '-' ? 1 : 0;
    if (first >= s.size()) return std::nullopt;
    const char c = s[first];
    if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<float> env_float(const char* name) {
    const auto t = env_text(name);
    if (!t) return std::nullopt;
    return parse_float(trim(*t));
}

}  // namespace platform
