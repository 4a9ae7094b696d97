#include "formats/qm/text/map_lang.hpp"

#include <string>
#include <vector>

#include "formats/qm/qmm/scenario.hpp"
#include "formats/qm/text/text.hpp"
#include "core/text/ascii.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"

namespace qm::text::map_lang {

std::optional<MapLang> of_code(std::string_view code) {
    std::string c = ::text::ascii::lower(search::unicode::trim(code));
    if (c == "ru") return MapLang::Russian;
    if (c == "en") return MapLang::English;
    return std::nullopt;
}

std::optional<MapLang> of_texts(std::span<const std::string_view> texts) {
    uint64_t cyr = 0, lat = 0;
    for (std::string_view t : texts) {
        size_t i = 0;
        while (i < t.size()) {
            char32_t c = ::text::next_utf8(t, i);
            if (!search::unicode::is_alphabetic(c)) continue;
            if (c >= 0x400 && c <= 0x4FF) ++cyr;
            else if (c < 0x80 || (c >= 0xC0 && c <= 0x24F)) ++lat;
        }
    }
    const uint64_t n = cyr + lat;
    if (n < 20) return std::nullopt;
    if (10 * cyr >= 7 * n) return MapLang::Russian;
    if (10 * lat < 7 * n) return std::nullopt;
    return MapLang::English;
}

std::optional<MapLang> of_scenario(const qmm::Scenario& map) {
    std::vector<std::string> titles;
    titles.reserve(map.events.size());
    for (const qmm::Event& e : map.events) titles.push_back(e.display_title());
    std::vector<std::string_view> texts = {map.texts[0], map.texts[1], map.texts[2]};
    for (size_t i = 0; i < map.events.size(); ++i) {
        texts.push_back(titles[i]);
        texts.push_back(map.events[i].question);
        texts.push_back(map.events[i].message);
    }
    return of_texts(texts);
}

std::optional<MapLang> of_file_name(std::string_view name) {
    size_t dot = name.rfind('.');
    std::string stem = ::text::ascii::lower(dot == std::string_view::npos ? name : name.substr(0, dot));
    size_t first_end = stem.find('_');
    size_t last_start = stem.rfind('_');
    std::string_view s(stem);
    std::string_view first = s.substr(0, first_end);
    std::string_view last = last_start == std::string_view::npos ? s : s.substr(last_start + 1);
    auto either = [&](std::string_view a, std::string_view b) {
        return first == a || first == b || last == a || last == b;
    };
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

}  // namespace qm::text::map_lang
