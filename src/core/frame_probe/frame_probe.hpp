// Stand-in for frame_probe: the sharp-sampling switch is real; flush and tex_rebuilt are placeholders; on, batch_break, draw and terrain are counting fakes, set_map_options keeps its first text (probing is off unless set_on turns it on) whose counts tests read.
// The frame probe, as far as the foundations call it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace frame_probe {

// Writes "exit: frame probe summary" with the timing table and summary when
// profiling measured frames; writes nothing otherwise.
void flush();
// The sharp-sampling switch: MORVEK_NO_SHARP exactly "1"; read once.
bool sharp_off();
// Counts one texture rebuild of the current frame.
void tex_rebuilt();

// Whether frame probing is on.
bool on();
void set_on(bool on);
// Notes that the sprite batch was broken: the next counted draw starts a new
// estimated batch.
void batch_break();
// Counts a draw of `count` vertices with a texture key (0 without texture).
void draw(uint64_t key, uint32_t count);
// Keeps the terrain options' label for the reports; later calls are ignored.
void set_map_options(std::string_view label);
const std::string& map_options();
// Adds a drawn terrain area to the frame's statistic.
void terrain(float w, float h);

// What the probe has counted (tests read and reset it).
struct Counts {
    uint64_t breaks = 0;
    uint64_t batches = 0;
    uint64_t draws = 0;
    uint64_t vertices = 0;
    uint64_t rebuilt = 0;
    double terrain = 0;
    // The running batch.
    bool broken = true;
    uint64_t last_key = 0;
    uint64_t running = 0;
};
Counts& counts();

// Runs f and adds its duration to a stage of the current frame.
template <class F>
decltype(auto) time(int stage, F&& f) {
    (void)stage;
    return std::forward<F>(f)();
}

}  // namespace frame_probe
