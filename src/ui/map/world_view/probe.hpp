// The frame probe's stages as the world map uses them: each stage entered
// is also noted, in order, while PROBE_RECORD is on, so a scripted frame can
// tell which work ran inside which stage.
#pragma once

#include <vector>

#include "core/frame_probe/frame_probe.hpp"
#include "core/local/local.hpp"

namespace ui::world_view {

using frame_probe::Stage;

struct ProbeNote {
    Stage stage = Stage::tick;
    bool inside = false;  // entered (true) or left (false)
};
inline constinit local::Local<bool> PROBE_RECORD{[] { return false; }};
inline constinit local::Local<std::vector<ProbeNote>> PROBE_NOTES{[] { return std::vector<ProbeNote>(); }};

template <class F>
decltype(auto) stage(Stage n, F&& f) {
    if (PROBE_RECORD.slot()) PROBE_NOTES.slot().push_back({n, true});
    struct Leave {
        Stage n;
        ~Leave() {
            if (PROBE_RECORD.slot()) PROBE_NOTES.slot().push_back({n, false});
        }
    } leave{n};
    return frame_probe::time(n, std::forward<F>(f));
}

}  // namespace ui::world_view
