// The source game's interface texts by section and key, in the interface
// language, for every screen that shows one; callers fall back to their own
// English text (through i18n::tr) when these answer nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/qm/text/ini.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"

namespace ui::game_texts {

// The text for the key, with the "#\" line-break marks as newlines.
std::optional<std::string> ui_text(std::string_view section, std::string_view key);

// The raw, non-empty value of the key in "Options".
std::optional<std::string> option_text(std::string_view key);

// A key-less line of a section, counted from 0.
std::optional<std::string> section_line(std::string_view section, size_t position);

// Whether "Rus_Quelmarch.ini" could be read.
bool texts_ready();

std::optional<std::string> option_override(std::string_view key);

// The English interface text of the key for the chosen data language;
// always none while the game's own language (Russian) is chosen.
std::optional<std::string> english_of(chrome::Chrome& chrome, std::string_view section, std::string_view key);

// The sections of the install's "Rus_Quelmarch.ini", or none.
std::optional<qm::text::ini::Ini> read_texts(const std::filesystem::path& install);

// The non-empty value with "#\" replaced by newlines, or none.
std::optional<std::string> text_of(const qm::text::ini::Ini& texts, std::string_view section, std::string_view key);

// Turns every "#\" into a newline, left to right.
std::string line_breaks(std::string_view s);

}  // namespace ui::game_texts
