// The install's translated copies of the unit, item, spell and interface
// files ("Eng_Units.ini" beside "Rus_Units.ini"), the program's own English
// copies of them, the dictionary from Russian text to translation that
// they make, and the further data languages an install offers.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/qm/text/ini.hpp"

namespace qm::data {
struct UnitDef;
struct ArtefactDef;
struct SpellDef;
}  // namespace qm::data

namespace qm::text::english {

// Where built-in copies come from: a file name to its bytes. The program's
// own table is `bundled`; tests hand in theirs.
using Bundled = std::optional<std::string_view> (*)(std::string_view name);

// The built-in English file of that name (ASCII case ignored), if any.
std::optional<std::string_view> bundled(std::string_view name);

// The install's file, found ignoring letter case; none when missing or
// unreadable.
std::optional<ini::Ini> read(const std::filesystem::path& folder, std::string_view file);

// "Eng" and "Rus_Spells.ini" give "Eng_Spells.ini".
std::string data_file(std::string_view prefix, std::string_view russian_file);

// The install's translated file, else the built-in copy of that name.
std::optional<ini::Ini> data_ini(const std::filesystem::path& folder, std::string_view prefix,
                                 std::string_view russian_file, Bundled built_in = bundled);
std::optional<ini::Ini> english_ini(const std::filesystem::path& folder, std::string_view russian_file,
                                    Bundled built_in = bundled);

class Dictionary {
public:
    // The install's Russian unit, item and spell files; a missing one adds
    // no translations.
    struct Russian {
        const ini::Ini* units = nullptr;
        const ini::Ini* artefacts = nullptr;
        const ini::Ini* spells = nullptr;
    };

    // None when the language has neither a main-ini copy nor any translation.
    static std::optional<Dictionary> load_prefix(const std::filesystem::path& folder, std::string_view prefix,
                                                 Bundled built_in = bundled);
    // The same with the Russian files already read, so they are not read again.
    static std::optional<Dictionary> load_prefix(const std::filesystem::path& folder, std::string_view prefix,
                                                 const Russian& russian, Bundled built_in = bundled);

    // The translation of a text (compared trimmed), possibly empty.
    std::optional<std::string_view> english(std::string_view text) const;

    // Replaces unit and item names and descriptions and spell names that
    // have a translation.
    void apply(std::vector<data::UnitDef>& units, std::vector<data::ArtefactDef>& items,
               std::vector<data::SpellDef>& spells) const;

    std::optional<ini::Ini> texts;  // the language's copy of "Rus_Quelmarch.ini"
    std::unordered_map<std::string, std::string> map;
};

struct DataLanguage {
    std::string prefix;  // as written in the file name
    std::string name;    // from the units file's first line
    bool operator==(const DataLanguage&) const = default;
};

// "; Morvek translation: Deutsch" gives "Deutsch".
std::optional<std::string> header_name(std::string_view first_line);

// "Deu_Units.ini" gives "Deu"; Rus and an empty prefix give none.
std::optional<std::string> units_prefix(std::string_view file_name);

// The install's data languages other than Russian and English, sorted by
// name (lower-cased), then prefix.
std::vector<DataLanguage> discover(const std::filesystem::path& folder);

}  // namespace qm::text::english
