#include "core/frame_probe/frame_probe.hpp"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/diag/log.hpp"

namespace frame_probe {

// Stand-in for frame_probe: flush and tex_rebuilt do nothing yet.
void flush() {}

namespace {
thread_local Counts COUNTS;
thread_local bool ON = false;
}  // namespace

Counts& counts() { return COUNTS; }
bool on() { return ON; }
void set_on(bool on) { ON = on; }

void tex_rebuilt() {
    if (ON) ++COUNTS.rebuilt;
}

void batch_break() {
    if (ON) ++COUNTS.breaks, COUNTS.broken = true;
}

void draw(uint64_t key, uint32_t count) {
    if (!ON) return;
    if (COUNTS.broken || key != COUNTS.last_key || COUNTS.running + count > 10000) {
        ++COUNTS.batches;
        COUNTS.running = 0;
    }
    COUNTS.broken = false;
    COUNTS.last_key = key;
    COUNTS.running += count;
    ++COUNTS.draws;
    COUNTS.vertices += count;
}

namespace {
std::optional<std::string> MAP_OPTIONS;
}

void set_map_options(std::string_view label) {
    if (!MAP_OPTIONS) MAP_OPTIONS.emplace(label);
}

const std::string& map_options() {
    static const std::string none;
    return MAP_OPTIONS ? *MAP_OPTIONS : none;
}

void terrain(float w, float h) {
    if (ON) COUNTS.terrain += double(w) * double(h);
}

bool sharp_off() {
    static const bool OFF = [] {
        const char* v = std::getenv("MORVEK_NO_SHARP");
        bool off = v && std::strcmp(v, "1") == 0;
        if (off) diag::log("sharp sampling off (profiling)");
        return off;
    }();
    return OFF;
}

}  // namespace frame_probe
