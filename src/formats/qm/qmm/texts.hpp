// Small operations on map texts.
#pragma once

#include <string>
#include <string_view>

namespace qm::qmm {

// Every run of two or more spaces (U+0020 only) becomes one space; tabs and
// line breaks stay.
std::string collapse_spaces(std::string_view text);

}  // namespace qm::qmm
