// The rendering experiment switches: four on/off flags and a swap interval,
// read once from the environment at start-up; the benchmark swaps in other
// values for a measured run and puts the old ones back.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lab {

// The variables from_env reads, at start-up before the ".env" file is.
inline constexpr std::string_view FLAG_VARIABLES[] = {
    "MORVEK_REPLAY_FLOOR", "MORVEK_GPU_FINISH", "MORVEK_CLEAR_TARGETS", "MORVEK_SWAP_INTERVAL", "MORVEK_STATIC_DRAW"};

struct Flags {
    bool replay_floor = false;
    bool gpu_finish = false;
    std::optional<int32_t> swap_interval;
    bool clear_targets = false;
    bool static_draw = false;

    static Flags from_env();
    // The active switches, comma-separated ("gpu-finish,swap-interval0").
    std::string describe() const;

    bool operator==(const Flags&) const = default;
};

// The swap interval in force (1 at start).
extern std::atomic<int32_t> SWAP;

// Off for none, empty, "0", "false" or "off" (trimmed, any letter case).
bool on_from(std::optional<std::string_view> value);
void set(const Flags& flags);
Flags current();
// The swap interval when it changed since the last call.
std::optional<int32_t> take_swap();
bool replay_floor();
bool gpu_finish();
bool clear_targets();
bool static_draw();

}  // namespace lab
