#include "ui/kit/controls/game_texts/texts.hpp"

#include "formats/qm/text/english.hpp"
#include "core/text/ascii.hpp"
#include "ui/kit/text/language/language.hpp"

namespace ui::game_texts {

namespace {

// Reads a file the first time a record needs it.
template <class Read>
const qm::text::ini::Ini* lazy(chrome::LazyIni& f, Read&& read) {
    if (f.state == chrome::LazyIni::NotLoaded) {
        auto ini = read();
        f.state = ini ? chrome::LazyIni::Loaded : chrome::LazyIni::Missing;
        if (ini) f.ini = std::move(*ini);
    }
    return f.state == chrome::LazyIni::Loaded ? &f.ini : nullptr;
}

const qm::text::ini::Ini* loaded_texts(chrome::Chrome& c) {
    return lazy(c.russian_texts, [&] { return read_texts(c.root); });
}

// The non-empty text under [section] key, as the file has it.
std::optional<std::string> raw_text(const qm::text::ini::Ini& texts, std::string_view section, std::string_view key) {
    const qm::text::ini::Section* s = texts.section(section);
    if (!s) return std::nullopt;
    return s->get_nonempty(key);
}

}  // namespace

std::string line_breaks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '#' && i + 1 < s.size() && s[i + 1] == '\\') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::optional<qm::text::ini::Ini> read_texts(const std::filesystem::path& install) {
    return qm::text::english::read(install, "Rus_Quelmarch.ini");
}

std::optional<std::string> text_of(const qm::text::ini::Ini& texts, std::string_view section, std::string_view key) {
    auto v = raw_text(texts, section, key);
    if (!v) return std::nullopt;
    return line_breaks(*v);
}

std::optional<std::string> english_of(chrome::Chrome& chrome, std::string_view section, std::string_view key) {
    std::optional<std::string> prefix = ui::language::data_prefix();
    if (!prefix) return std::nullopt;
    if (!chrome.data_texts || chrome.data_texts->prefix != *prefix)
        chrome.data_texts =
            chrome::DataTexts{*prefix, qm::text::english::data_ini(chrome.root, *prefix, "Rus_Quelmarch.ini")};
    if (chrome.data_texts->ini)
        if (auto v = raw_text(*chrome.data_texts->ini, section, key)) return v;
    if (text::ascii::iequals(*prefix, "eng")) return std::nullopt;
    const qm::text::ini::Ini* english =
        lazy(chrome.english_texts, [&] { return qm::text::english::english_ini(chrome.root, "Rus_Quelmarch.ini"); });
    if (!english) return std::nullopt;
    return raw_text(*english, section, key);
}

std::optional<std::string> option_override(std::string_view key) {
    return chrome::OPTION_OVERRIDES.with_borrow([&](const auto& pairs) -> std::optional<std::string> {
        for (const auto& [k, text] : pairs)
            if (k == key) return text;
        return std::nullopt;
    });
}

std::optional<std::string> ui_text(std::string_view section, std::string_view key) {
    if (section == "Options")
        if (auto o = option_override(key)) return o;
    return chrome::CHROME.with_borrow_mut([&](std::optional<chrome::Chrome>& c) -> std::optional<std::string> {
        if (!c) return std::nullopt;
        if (auto e = english_of(*c, section, key)) return line_breaks(*e);
        const qm::text::ini::Ini* texts = loaded_texts(*c);
        if (!texts) return std::nullopt;
        return text_of(*texts, section, key);
    });
}

std::optional<std::string> option_text(std::string_view key) {
    return chrome::CHROME.with_borrow_mut([&](std::optional<chrome::Chrome>& c) -> std::optional<std::string> {
        if (!c) return std::nullopt;
        const qm::text::ini::Ini* texts = loaded_texts(*c);
        if (!texts) return std::nullopt;
        return raw_text(*texts, "Options", key);
    });
}

std::optional<std::string> section_line(std::string_view section, size_t position) {
    return chrome::CHROME.with_borrow_mut([&](std::optional<chrome::Chrome>& c) -> std::optional<std::string> {
        if (!c) return std::nullopt;
        const qm::text::ini::Ini* texts = loaded_texts(*c);
        if (!texts) return std::nullopt;
        const qm::text::ini::Section* s = texts->section(section);
        if (!s || position >= s->lines.size()) return std::nullopt;
        return std::string(s->lines[position]);
    });
}

bool texts_ready() {
    return chrome::CHROME.with_borrow_mut(
        [](std::optional<chrome::Chrome>& c) { return c && loaded_texts(*c) != nullptr; });
}

}  // namespace ui::game_texts
