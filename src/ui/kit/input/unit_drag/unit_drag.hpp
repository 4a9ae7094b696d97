// How units are arranged on the formation grids (the army sheet, the
// garrison, the barracks): the player's mode and the one unit drag in
// progress, which dragged_unit::follow carries from frame to frame.
#pragma once

#include <cstdint>
#include <utility>

#include "core/local/local.hpp"
#include "ui/kit/base/settings/choices.hpp"

namespace ui::unit_drag {

// The mode in force, copied from the settings when the options are applied.
inline constinit local::Local<Controls> CONTROLS{[] { return Controls::Both; }};

// Whether a press on a unit arms a drag in this mode.
inline bool drags(Controls c) { return c != Controls::Clicks; }

struct DragState {
    size_t unit = 0;
    float start_x = 0, start_y = 0;
    uint32_t portrait = 0;
    int32_t hp = 0;
    int32_t max_hp = 0;
    uint8_t tag = 0;
    bool dead = false;
    uint8_t state = 2;  // 0 pressed, 1 moving, 2 none
};
inline constinit local::Local<DragState> DRAG{[] { return DragState(); }};

// Further than this from the press, a drag is moving.
inline constexpr float THRESHOLD = 5;

// One frame of the drag's input, read from the toolkit by dragged_unit::follow.
struct DragInput {
    float x = 0, y = 0;
    bool held = false;      // input held by the input layer
    bool pressing = false;  // the primary button or a finger still down
    bool blocked = false;
};
// (the drag's tag, its unit) on a drop, else (2, 0). Updates `d`.
std::pair<uint8_t, size_t> step(DragState& d, const DragInput& in);

}  // namespace ui::unit_drag
