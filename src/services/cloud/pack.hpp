// A save's bytes as they travel to the cloud: one zstd frame at level 9,
// bounded on both sides so neither a large save nor a hostile frame can make
// the device hold more than the limits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace cloud::pack {

inline constexpr std::uint64_t PACKED_LIMIT = 8388608;     // 8 MiB
inline constexpr std::uint64_t UNPACKED_LIMIT = 67108864;  // 64 MiB
inline constexpr int LEVEL = 9;

base::Result<std::string, std::string> pack(std::string_view save);
base::Result<std::string, std::string> unpack(std::string_view packed);

}  // namespace cloud::pack
