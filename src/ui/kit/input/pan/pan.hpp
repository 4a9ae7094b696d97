// Panning of screens smaller than the 960 x 720 unit canvas: a finger drag on
// a window (the gesture mapper's Pan areas) or a middle-button drag moves the
// whole interface; the bottom bar stays and covers what lies beneath it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/local/local.hpp"
#include "game/rules/formation/formation.hpp"
#include "ui/kit/input/mapped/mapped.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"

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

void begin_frame(bool may_act, uint64_t screen, uint64_t dialogs);
void sync();
void end_frame();
void cover_bar();
void restore_scissor();
void window_area(shell::Rect r);
void drag_source(shell::Rect r);
// A formation's cards as a screen lays them out: the cards of every row of
// the formation, each at (left + pitch_x x column, top + pitch_y x line) in
// whole units, column and line from the formation's display order; a line
// past the last shown is held to it, and lines count from the bottom when
// the grid is drawn the other way up.
struct CardGrid {
    rules::formation::Formation formation;
    float left = 0, top = 0, pitch_x = 0, pitch_y = 0, card_w = 0, card_h = 0;
    uint8_t lines = 2;
    bool upside_down = false;
};
// The cards' bounding rectangle; empty without cards.
shell::Rect grid_box(const CardGrid& g);
// One drag source over the grid's cards (as drag_source).
void drag_grid(const CardGrid& g);
void pull_source(shell::Rect r, mapped::SwipeKind kind, float param);
// Runs a drawing with panning off.
void unpanned(const std::function<void()>& draw);

}  // namespace ui::pan
