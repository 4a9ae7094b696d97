// The chosen data language (stand-in for the language choice until it is
// built: only setting the choice and reading its data prefix). No prefix
// means the source game's own Russian data; "Eng" its English data.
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
