// Stand-in for cloud::select: only where a local save stands is here, until the choosing of cloud saves comes.
// Where a local save stands against the cloud.
#pragma once

#include <cstdint>

namespace cloud::select {

enum class SaveState : std::uint8_t { InCloud = 0, Waiting = 1, LocalOnly = 2 };

}  // namespace cloud::select
