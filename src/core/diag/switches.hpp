// The process-wide debug and profiling switches. Profiling is on in debug
// mode, when the benchmark forces it, or when MORVEK_PROFILE is set or a
// "profile" file exists in the data folder (worked out once per run). The
// flags are plain words read inline: the frame probe asks on every call.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

namespace diag {

namespace detail {
inline constinit std::atomic<bool> DEBUG{false};
inline constinit std::atomic<bool> FORCED_PROFILE{false};
// -1 until the environment and the profile file have been looked at.
inline constinit std::atomic<int8_t> PROFILE_ENV{-1};
bool read_profile_env();
}  // namespace detail

inline bool debug_mode() { return detail::DEBUG.load(std::memory_order_relaxed); }
void set_debug(bool on);
inline bool forced_profile() { return detail::FORCED_PROFILE.load(std::memory_order_relaxed); }
void set_forced_profile(bool on);
// The environment's part of profiling, worked out once.
inline bool profile_env() {
    const int8_t v = detail::PROFILE_ENV.load(std::memory_order_relaxed);
    return v < 0 ? detail::read_profile_env() : v != 0;
}
// Puts the environment's part as if it had been read so (tests).
void set_profile_env(bool on);
inline bool profiling() { return debug_mode() || forced_profile() || profile_env(); }
// The slow-frame threshold in milliseconds, worked out once.
uint32_t slow_frame_ms();

// The rule behind slow_frame_ms, for one run's inputs: the MORVEK_PROFILE
// text (none when unset or not text) and the profile file's text.
uint32_t slow_frame_ms_from(std::optional<std::string_view> env, std::optional<std::string_view> file);

}  // namespace diag
