// The pointer the player sees: a source-game cursor picture at the pointer,
// a drawn arrow at touchpad mode's virtual pointer, a system cursor icon, or
// nothing. A cursor shows in touchpad mode and wherever a real mouse is the
// pointer; with direct gestures the finger is the pointer and the system
// cursor is hidden.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::cursor {

// The picture wished this frame: 0 normal, 1 ask, 2 denied, 3 clock, 4 house,
// 5 swords, 6 talk, 7 and above none.
inline constinit local::Local<uint8_t> WANT{[] { return uint8_t(0); }};
// A system icon 0 to 11 wished this frame, 12 for none.
inline constinit local::Local<uint8_t> SYSTEM{[] { return uint8_t(12); }};
// The immediate-mode GUI toolkit owns the pointer this frame.
inline constinit local::Local<bool> TOOLKIT{[] { return false; }};

inline constexpr uint8_t HIDDEN = 12, TOOLKIT_OWNED = 13;
// What was last applied to the shell: an icon 0 to 11 (shown), 12 (hidden)
// or 13 (left to the toolkit). The shell starts with the arrow shown.
inline constinit local::Local<uint8_t> APPLIED{[] { return uint8_t(0); }};

// The App's per-frame reset.
void reset_frame();
void draw();
// Hides the system cursor (the shell is told once).
void hide_system();
// The pointer is the system's own this frame (the map editor's): shown,
// and left alone by draw.
void release();

// One picture of a cursor (a still one, or a frame of an animation).
struct Picture {
    shell::TextureId texture = 0;
    float w = 0, h = 0;
};
// The still picture from the window art (0 to 2) or the frames of the
// "Windows/" animation (3 to 6) of a wish; none without the install's art.
std::vector<Picture> cursor_pictures(uint8_t want);

// The animation frame shown at interface time t (seconds).
size_t animation_frame(double t, uint32_t period_ms, size_t frames);

// What the world map knows of the cell under the pointer.
struct HoverArmy {
    int8_t attitude = 0;
    bool meeting = false;
};
struct HoverLocation {
    uint8_t cursor_class = 0;
    std::vector<HoverArmy> armies;
    bool garrison = false;
    bool neutral_owner = false;
    int8_t attitude = 0;
};
enum class OnCell : uint8_t { Nothing, Army, HeroCell, HeroShip };
struct Hover {
    OnCell on = OnCell::Nothing;
    HoverArmy army;
    std::optional<HoverLocation> location;
    bool neutral = false;
    bool unexplored = false;
    bool targetable = false;
};
uint8_t map_pointer(uint8_t last, const Hover& hover);

}  // namespace ui::cursor
