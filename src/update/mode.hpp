// Stand-in for update: only the start-up check's mode, which the settings store.
// When Morvek looks for a newer release at start.
#pragma once

#include <cstdint>

namespace update {

enum class Mode : uint8_t { Ask, Always, Off };

}  // namespace update
