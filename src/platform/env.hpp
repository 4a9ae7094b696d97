// Reading switches from the environment: a variable as text (none when unset
// or not valid UTF-8) and the one rule for whole numbers in switches and
// options (optional leading "+", then digits only, no overflow).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::optional<std::string> env_text(const char* name);
// The system's temporary folder: TMPDIR when set and not empty, else /tmp.
std::string temp_dir();
std::optional<uint64_t> parse_unsigned(std::string_view text);
std::optional<uint32_t> parse_u32(std::string_view text);
std::string_view trim(std::string_view text);

}  // namespace platform
