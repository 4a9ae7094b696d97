#include "services/update/version.hpp"

#include <charconv>
#include <cstdlib>

#include "program_version.hpp"
#include "core/platform/env.hpp"
#include "core/text/utf8.hpp"

namespace update {

namespace {

std::optional<std::uint32_t> part(std::string_view s) {
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty() || !(s.front() >= '0' && s.front() <= '9')) return std::nullopt;
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<Version> Version::parse(std::string_view text) {
    std::string_view s = platform::trim(text);
    if (s.starts_with('v')) s.remove_prefix(1);
    const std::size_t a = s.find('.');
    if (a == std::string_view::npos) return std::nullopt;
    const std::size_t b = s.find('.', a + 1);
    if (b == std::string_view::npos || s.find('.', b + 1) != std::string_view::npos) return std::nullopt;
    const auto x = part(s.substr(0, a)), y = part(s.substr(a + 1, b - a - 1)), z = part(s.substr(b + 1));
    if (!x || !y || !z) return std::nullopt;
    return Version{*x, *y, *z};
}

std::string Version::text() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::string_view built_version() { return morvek::VERSION; }

Version current() {
    if (const char* as = std::getenv("MORVEK_UPDATE_AS"); as && text::is_utf8(as))
        if (auto v = Version::parse(as)) return *v;
    return Version::parse(built_version()).value_or(Version{});
}

}  // namespace update
