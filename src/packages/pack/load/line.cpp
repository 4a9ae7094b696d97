#include "packages/pack/load/line.hpp"

#include <algorithm>

namespace pack::load {

std::uint32_t line_of(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    return 1 + static_cast<std::uint32_t>(std::count(before.begin(), before.end(), '\n'));
}

}  // namespace pack::load
