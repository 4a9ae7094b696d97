// The table of diagnostic codes with their titles and explanations, shown to
// package authors beside a diagnostic that carries a code.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace pack::codes {

struct Code {
    std::string_view code;
    std::string_view title;
    std::string_view text;
};

extern const std::array<Code, 12> CODES;

// The row whose code is exactly the text.
std::optional<Code> find(std::string_view code);

}  // namespace pack::codes
