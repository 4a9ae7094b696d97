// Reading switches from the environment: a variable as text (none when unset
// or not valid UTF-8) and the one rule for whole numbers in switches and
// options (optional leading "+", then digits only, no overflow), and beside it
// the one rule for fractional numbers (parse_float).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::optional<std::string> env_text(const char* name);
// Says once a run that a set variable's value is not taken, as the log line
// "area: NAME="value" is not …; using …" (`why` gives both halves).
void refuse_env(std::string_view area, const char* name, std::string_view why);
// The system's temporary folder: TMPDIR when set and not empty, else /tmp.
std::string temp_dir();
std::optional<uint64_t> parse_unsigned(std::string_view text);
std::optional<uint32_t> parse_u32(std::string_view text);
std::string_view trim(std::string_view text);
// A finite 32-bit float in decimal form: an optional sign, digits with an
// optional point and exponent, nothing after. "nan", "inf", hexadecimal,
// empty text and numbers beyond the float range are refused.
std::optional<float> parse_float(std::string_view text);
// A variable's trimmed text through parse_float; none when unset or refused.
std::optional<float> env_float(const char* name);

}  // namespace platform
