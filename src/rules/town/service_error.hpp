// Stand-in for rules::town: only NotHere, the first variant of the building services' error, which a hall offer not available returns.
#pragma once

#include <cstdint>

namespace rules::town {

enum class ServiceError : std::uint8_t { NotHere };

}  // namespace rules::town
