// Names for files moved in beside existing ones: "game (2).mvsave".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rules::save {

// The final path component's stem (without its last extension) and that
// extension, both as UTF-8 with invalid bytes replaced by U+FFFD. A name
// like ".profile" is all stem; ".", ".." and an empty component have no stem.
struct NameParts {
    std::optional<std::string> stem;
    std::optional<std::string> extension;
};
NameParts split_name(std::string_view path);

// The name of the n-th copy: the name itself for n = 1, else
// "stem (n).ext" of its final component.
std::string numbered_name(std::string_view name, uint32_t n);

}  // namespace rules::save
