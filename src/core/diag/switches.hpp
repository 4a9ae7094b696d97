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
// One word for the three switches, so that asking whether profiling is on
// is one load: debug mode, forced by the benchmark, the environment's part,
// and a bit saying the environment is not read yet.
inline constexpr uint8_t DEBUG = 1, FORCED = 2, ENV = 4, UNREAD = 0x80;
inline constinit std::atomic<uint8_t> SWITCHES{UNREAD};
uint8_t read_profile_env();
inline uint8_t switches() {
    const uint8_t b = SWITCHES.load(std::memory_order_relaxed);
    return b & UNREAD ? read_profile_env() : b;
}
}  // namespace detail

inline bool debug_mode() { return (detail::SWITCHES.load(std::memory_order_relaxed) & detail::DEBUG) != 0; }
void set_debug(bool on);
inline bool forced_profile() { return (detail::SWITCHES.load(std::memory_order_relaxed) & detail::FORCED) != 0; }
void set_forced_profile(bool on);
// The environment's part of profiling, worked out once.
inline bool profile_env() { return (detail::switches() & detail::ENV) != 0; }
inline bool profiling() { return (detail::switches() & (detail::DEBUG | detail::FORCED | detail::ENV)) != 0; }
// The slow-frame threshold in milliseconds, worked out once.
uint32_t slow_frame_ms();

// The rule behind slow_frame_ms, for one run's inputs: the MORVEK_PROFILE
// text (none when unset or not text) and the profile file's text.
uint32_t slow_frame_ms_from(std::optional<std::string_view> env, std::optional<std::string_view> file);

}  // namespace diag
