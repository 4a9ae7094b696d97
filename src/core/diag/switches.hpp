// The process-wide debug and profiling switches. Profiling is on in debug
// mode, when the benchmark forces it, or when MORVEK_PROFILE is set or a
// "profile" file exists in the data folder (worked out once per run).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace diag {

bool debug_mode();
void set_debug(bool on);
void set_forced_profile(bool on);
bool profiling();
// The environment's part of profiling, worked out once.
bool profile_env();
// The slow-frame threshold in milliseconds, worked out once.
uint32_t slow_frame_ms();

// The rule behind slow_frame_ms, for one run's inputs: the MORVEK_PROFILE
// text (none when unset or not text) and the profile file's text.
uint32_t slow_frame_ms_from(std::optional<std::string_view> env, std::optional<std::string_view> file);

}  // namespace diag
