// When Morvek looks for a newer release at start.
#pragma once

#include <cstdint>

namespace update {

enum class Mode : uint8_t { Ask, Always, Off };

}  // namespace update
