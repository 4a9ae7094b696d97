// GPU timing for the frame probe: the drawing code's 16 GPU stage points
// (a drain inside the stage on a sampled frame, else a timer marker while
// MORVEK_GPU_STAGES is on), the markers' time-elapsed queries (or drains
// where the context has none), and the ground drawing timed between drains.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "core/frame_probe/frame_probe.hpp"
#include "core/local/local.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::gpu_probe {

using frame_probe::Stage;

// Flushes the batched draws and waits for the GPU.
void drain(shell::Gpu& gpu);

// Takes the active GPU's submission counters (draw calls, bytes, seconds)
// into the probe under the stage; nothing is taken while the probe is off.
void report_submitted(Stage s);

// A GPU stage point on the active window's GPU.
void point(Stage s);
void point_on(shell::Gpu& gpu, Stage s);

namespace timers {

inline constexpr size_t MOST_PENDING = 256;

struct Pending {
    uint64_t frame = 0;
    Stage stage = Stage::gpu_ui;
    uint32_t name = 0;
};

struct Timers {
    // The query open since the last marker.
    bool open = false;
    uint32_t name = 0;
    // Ended queries whose results are awaited, oldest first.
    std::deque<Pending> pending;
    // Without timer queries: when the last marker drained.
    std::optional<frame_probe::Instant> last_marker;
    bool told_drains = false;
};
inline constinit local::Local<Timers> STATE{[] { return Timers(); }};
// Query names ready for reuse.
inline constinit local::Local<std::vector<uint32_t>> FREE{[] { return std::vector<uint32_t>(); }};

// Ends the open span as the given stage and opens the next.
void marker(shell::Gpu& gpu, uint64_t frame, Stage s);

}  // namespace timers

// The ground drawing, measured between two drains while the timers are on.
template <class F>
decltype(auto) timed(shell::Gpu* gpu, F&& ground) {
    if (!gpu || !frame_probe::gpu_timers_on()) return std::forward<F>(ground)();
    const auto [kind, view] = frame_probe::current_kind();
    drain(*gpu);
    struct Record {
        shell::Gpu& gpu;
        uint8_t kind;
        bool view;
        frame_probe::Instant t0;
        ~Record() {
            drain(gpu);
            const auto d = frame_probe::now() - t0;
            frame_probe::record_gpu(kind, view, float(std::chrono::duration<double, std::milli>(d).count()));
        }
    } record{*gpu, kind, view, frame_probe::now()};
    return std::forward<F>(ground)();
}

}  // namespace ui::gpu_probe
