// Bytes from the system's secure random source: getrandom, then the TLS
// library's generator; never a weaker source. Keys and ids are made of
// them, so a failure is an error, not a fallback.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace platform {

// n random bytes, or the sources' error text.
base::Result<std::string, std::string> secure_random(std::size_t n);

// The bytes as lowercase hexadecimal digits, two per byte, in order.
std::string hex(std::string_view bytes);

}  // namespace platform
