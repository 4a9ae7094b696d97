#include "packages/pack/terrain/terrain.hpp"

namespace pack::terrain {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string colour_text(const Rgb& c) {
    static const char* const DIGITS = "0123456789abcdef";
    std::string out = "#";
    for (std::uint8_t b : c) {
        out += DIGITS[b >> 4];
        out += DIGITS[b & 15];
    }
    return out;
}

}  // namespace

std::uint8_t surface_by_name(std::string_view name) {
    for (std::size_t i = 0; i < KINDS.size(); ++i)
        if (name == KINDS[i].name) return static_cast<std::uint8_t>(i);
    return NO_KIND;
}

std::optional<Rgb> parse_hex(std::string_view text) {
    if (text.starts_with('#')) text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    Rgb out{};
    for (std::size_t i = 0; i < 3; ++i) {
        const int hi = hex_digit(text[2 * i]);
        const int lo = hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

Palette Palette::defaults() {
    Palette p;
    for (std::size_t i = 0; i < KINDS.size(); ++i) p.colours[i] = {KINDS[i].red, KINDS[i].green, KINDS[i].blue};
    return p;
}

base::Result<Palette, std::string> Palette::with_overrides(const std::map<std::string, std::string>& overrides) {
    Palette p = defaults();
    for (const auto& [key, value] : overrides) {
        const std::uint8_t code = surface_by_name(key);
        if (code == NO_KIND) {
            std::string names;
            for (const Kind& k : KINDS) {
                if (!names.empty()) names += ", ";
                names += k.name;
            }
            return base::err("`" + key + "` is not a terrain kind: use one of " + names);
        }
        const auto colour = parse_hex(value);
        if (!colour) return base::err("`" + value + "` is not a colour: write it as #rrggbb, e.g. \"#60a040\"");
        p.colours[code] = *colour;
    }
    for (std::size_t c = 1; c < 16; ++c)
        for (std::size_t e = 0; e < c; ++e)
            if (p.colours[c] == p.colours[e])
                return base::err(std::string(KINDS[c].name) + " and " + KINDS[e].name + " have the same colour " +
                                 colour_text(p.colours[c]) + ": give each terrain kind its own");
    return p;
}

std::optional<std::uint8_t> Palette::code_of(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                             std::uint8_t) const {
    const Rgb c{red, green, blue};
    for (std::size_t i = 0; i < colours.size(); ++i)
        if (colours[i] == c) return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

}  // namespace pack::terrain
