// Stand-in for frame_probe: stage runs the probe's timer and, while PROBE_RECORD is on, notes each stage entered and left in order.
// The frame probe's stages as the world map uses them, so a scripted frame
// can tell which work ran inside which stage.
#pragma once

#include <vector>

#include "core/frame_probe/frame_probe.hpp"
#include "core/local/local.hpp"

namespace ui::world_view {

inline constexpr int STAGE_TICK = 0, STAGE_TERRAIN = 1, STAGE_MAP = 2, STAGE_GROUND_CACHE = 3, STAGE_WATER = 4;

struct ProbeNote {
    int stage = 0;
    bool inside = false;  // entered (true) or left (false)
};
inline constinit local::Local<bool> PROBE_RECORD{[] { return false; }};
inline constinit local::Local<std::vector<ProbeNote>> PROBE_NOTES{[] { return std::vector<ProbeNote>(); }};
// The stage open now (-1 none), for work that wants to know where it runs.
inline constinit local::Local<int> PROBE_OPEN{[] { return -1; }};

template <class F>
decltype(auto) stage(int n, F&& f) {
    const int before = PROBE_OPEN.slot();
    if (PROBE_RECORD.slot()) PROBE_NOTES.slot().push_back({n, true});
    PROBE_OPEN.slot() = n;
    struct Leave {
        int n, before;
        ~Leave() {
            PROBE_OPEN.slot() = before;
            if (PROBE_RECORD.slot()) PROBE_NOTES.slot().push_back({n, false});
        }
    } leave{n, before};
    return frame_probe::time(n, std::forward<F>(f));
}

}  // namespace ui::world_view
