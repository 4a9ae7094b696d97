#include "services/wire/check.hpp"

#include <cmath>

namespace wire::check {

using namespace wire::error;

std::size_t chars(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

bool has_control(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) return true;
        // U+0080 to U+009F are C2 80 to C2 9F.
        if (c == 0xC2 && i + 1 < s.size()) {
            auto d = static_cast<unsigned char>(s[i + 1]);
            if (d >= 0x80 && d <= 0x9F) return true;
        }
    }
    return false;
}

Checked text(std::string_view field, std::string_view value, std::size_t limit) {
    if (value.empty()) return base::err(WireError(Empty{field}));
    return optional_text(field, value, limit);
}

Checked optional_text(std::string_view field, std::string_view value, std::size_t limit) {
    if (value.empty()) return ok();
    if (auto n = chars(value); n > limit) return base::err(WireError(TooLong{field, limit, n}));
    if (has_control(value)) return base::err(WireError(Invalid{field, "control character"}));
    return ok();
}

Checked key(std::string_view field, std::string_view value, std::size_t limit) {
    WIRE_TRY(text(field, value, limit));
    if (value == "." || value == ".." || value.find_first_of("/\\") != std::string_view::npos)
        return base::err(WireError(Invalid{field, "path separator in a key"}));
    return ok();
}

Checked settings(std::string_view field, const std::map<std::string, std::string>& map) {
    WIRE_TRY(count(field, map.size(), 256));
    for (const auto& [k, v] : map) {
        WIRE_TRY(key(field, k, 128));
        if (auto n = chars(v); n > 512) return base::err(WireError(TooLong{field, 512, n}));
    }
    return ok();
}

Checked schema(std::uint32_t schema) {
    if (schema != 1) return base::err(WireError(Invalid{"schema", "unsupported schema version"}));
    return ok();
}

Checked hex(std::string_view field, std::string_view value, std::size_t shortest, std::size_t longest) {
    if (value.size() > longest) return base::err(WireError(TooLong{field, longest, value.size()}));
    if (value.size() < shortest) return base::err(WireError(Invalid{field, "too short"}));
    for (char c : value)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return base::err(WireError(Invalid{field, "not lowercase hex"}));
    return ok();
}

Checked install_id(std::string_view value) { return hex("install_id", value, 32, 32); }

Checked time(std::string_view field, std::uint64_t t) { return at_most(field, t, LAST_TIME); }

Checked finite(std::string_view field, float v, float limit) {
    if (!std::isfinite(v) || v < 0.0f || v > limit)
        return base::err(WireError(Invalid{field, "not a finite number in range"}));
    return ok();
}

Checked count(std::string_view field, std::size_t n, std::size_t limit) {
    if (n > limit) return base::err(WireError(TooLong{field, limit, n}));
    return ok();
}

Checked at_most(std::string_view field, std::uint64_t v, std::uint64_t limit) {
    if (v > limit) return base::err(WireError(TooLarge{field, limit, v}));
    return ok();
}

}  // namespace wire::check
