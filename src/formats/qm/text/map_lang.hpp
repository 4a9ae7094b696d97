// The language a map's texts are written in, for the scenario list: a stored
// code first, then a count of the letters in the map's texts, then the file
// name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qm::qmm {
struct Scenario;
}

namespace qm::text::map_lang {

enum class MapLang : uint8_t { Russian, English };

// "ru" or "en" after trimming and ASCII lower-casing.
std::optional<MapLang> of_code(std::string_view code);

// At least 20 letters, then 70 per cent Cyrillic or 70 per cent Latin.
std::optional<MapLang> of_texts(std::span<const std::string_view> texts);

// The guess from a map's title, description, campaign name and its events'
// displayed titles, questions and messages.
std::optional<MapLang> of_scenario(const qmm::Scenario& map);

// "en"/"eng" or "ru"/"rus" as the first or last '_' piece of the name's stem.
std::optional<MapLang> of_file_name(std::string_view name);

std::optional<MapLang> language_of(std::optional<std::string_view> stored_code, std::optional<MapLang> from_texts,
                                   std::string_view file_name);

}  // namespace qm::text::map_lang
