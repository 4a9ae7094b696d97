// Lines of a package text, for every diagnostic that points into a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pack::load {

// 1 plus the line feeds before the offset, which is first clamped to the
// text's length (a carriage return changes nothing).
std::uint32_t line_of(std::string_view text, std::size_t offset);

}  // namespace pack::load
