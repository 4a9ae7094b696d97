#include "qm/map_lang.hpp"

#include <string>

#include "qm/text.hpp"
#include "search/unicode.hpp"

namespace qm::map_lang {

namespace {

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

}  // namespace

std::optional<MapLang> of_code(std::string_view code) {
    std::string c = ascii_lower(search::unicode::trim(code));
    if (c == "ru") return MapLang::Russian;
    if (c == "en") return MapLang::English;
    return std::nullopt;
}

std::optional<MapLang> of_texts(std::span<const std::string_view> texts) {
    uint64_t cyr = 0, lat = 0;
    for (std::string_view t : texts) {
        size_t i = 0;
        while (i < t.size()) {
            char32_t c = text::next_utf8(t, i);
            if (!search::unicode::is_alphabetic(c)) continue;
            if (c >= 0x400 && c <= 0x4FF)
                ++cyr;
            else if (c < 0x80 || (c >= 0xC0 && c <= 0x24F))
                ++lat;
        }
    }
    const uint64_t n = cyr + lat;
    if (n < 20) return std::nullopt;
    if (10 * cyr >= 7 * n) return MapLang::Russian;
    if (10 * lat < 7 * n) return std::nullopt;
    return MapLang::English;
}

std::optional<MapLang> of_file_name(std::string_view name) {
    size_t dot = name.rfind('.');
    std::string stem = ascii_lower(dot == std::string_view::npos ? name : name.substr(0, dot));
    size_t first_end = stem.find('_');
    size_t last_start = stem.rfind('_');
    std::string_view s(stem);
    std::string_view first = s.substr(0, first_end);
    std::string_view last = last_start == std::string_view::npos ? s : s.substr(last_start + 1);
    auto either = [&](std::string_view a, std::string_view b) { return first == a || first == b || last == a || last == b; };
    if (either("en", "eng")) return MapLang::English;
    if (either("ru", "rus")) return MapLang::Russian;
    return std::nullopt;
}

std::optional<MapLang> language_of(std::optional<std::string_view> stored_code, std::optional<MapLang> from_texts,
                                   std::string_view file_name) {
    if (stored_code)
        if (auto l = of_code(*stored_code)) return l;
    if (from_texts) return from_texts;
    return of_file_name(file_name);
}

}  // namespace qm::map_lang
