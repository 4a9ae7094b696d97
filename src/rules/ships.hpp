// The hero's ship: where it lies and whether he is aboard.
#pragma once

#include <array>
#include <cstdint>

namespace rules::ships {

struct Ship {
    std::array<int32_t, 2> tile{};
    bool aboard = false;
    bool operator==(const Ship&) const = default;
};

}  // namespace rules::ships
