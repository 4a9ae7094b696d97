// The one language of the whole program: the chosen data prefix of the
// source game's texts (none is its own Russian, "Eng" its English data,
// others are the install's translations) and the interface language that
// follows from it (Russian without a prefix, English with one).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui::language {

struct Choice {
    std::string label;
    std::optional<std::string> prefix;
    bool operator==(const Choice&) const = default;
};

// Picks the language at start-up from "settings.json", the font and the
// locale; saves nothing.
void init();
// Sets the interface language and the chosen prefix.
void set(std::optional<std::string> prefix);
// Takes a newly adopted install's languages; keeps the chosen prefix when
// the install offers it (in its own letter case), else falls back to "Eng".
void set_install(const std::filesystem::path& install_folder);
std::optional<std::string> data_prefix();
std::vector<Choice> choices();
// Russian, English, then one choice per (data prefix, label) pair.
std::vector<Choice> choices_with(const std::vector<std::pair<std::string, std::string>>& pairs);
// "ru" without a prefix, "en" for "eng" in any case, else the prefix.
std::string code_of(const std::optional<std::string>& prefix);
std::string current_label();
// The next offered language, stored.
void cycle();
// The offered language at the index, stored; out of range does nothing.
void choose(size_t index);

// Whether a locale names Belarusian, Kazakh, Russian or Ukrainian.
bool russian_speaking(const std::optional<std::string>& locale);

}  // namespace ui::language
