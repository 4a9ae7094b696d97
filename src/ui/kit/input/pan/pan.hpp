// Panning of screens smaller than the 960 x 720 unit canvas: a finger drag on
// a window (the gesture mapper's Pan areas) or a middle-button drag moves the
// whole interface; the bottom bar stays and covers what lies beneath it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/local/local.hpp"
#include "ui/kit/input/mapped/mapped.hpp"

namespace ui::pan {

// What Pan::frame reads of one frame.
struct FrameRecord {
    bool may_act = false;
    uint64_t screen = 0;
    uint64_t dialogs = 0;
    mapped::Point pointer;
    bool middle_down = false;
    mapped::Point map_pan;
};

struct Pan {
    std::optional<uint64_t> screen;
    mapped::Point offset;
    uint64_t dialogs = 0;
    bool dragging = false;
    mapped::Point last_pointer;

    void frame(const FrameRecord& f);
    // Whole units, clamped into the allowed range.
    void settle(float w, float h, float k, float bar_allowance);
};

// The active shell's screen in screen units; 0 x 0 without one.
struct Screen {
    float w = 0, h = 0;
};
Screen screen();

struct Range {
    float x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};
Range range(float w, float h, float k, float bar_allowance);
// Whether a w x h screen is smaller than the canvas at unit k.
bool small_screen(float w, float h, float k);

inline constinit local::Local<Pan> PAN{[] { return Pan(); }};
inline constinit local::Local<bool> ON{[] { return false; }};
inline constinit local::Local<bool> COVER{[] { return false; }};
inline constinit local::Local<bool> CAMERA{[] { return false; }};
inline constinit local::Local<std::optional<mapped::Point>> FORCED{[] { return std::optional<mapped::Point>(); }};

void sync();
// Runs a drawing with panning off.
void unpanned(const std::function<void()>& draw);

}  // namespace ui::pan
