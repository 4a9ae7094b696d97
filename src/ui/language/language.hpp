// Stand-in for ui::language: setting the choice and reading its data prefix are real; the rest of the language choice is missing.
// The chosen data language. No prefix means the source game's own Russian
// data; "Eng" its English data.
#pragma once

#include <optional>
#include <string>

namespace ui::language {

// Sets the interface language (Russian without a prefix, English with one)
// and the chosen prefix.
void set(std::optional<std::string> prefix);

// A copy of the chosen prefix.
std::optional<std::string> data_prefix();

}  // namespace ui::language
