// Photo mode's service: its state (the pose, the strip, the drag, the saved
// centre of the map view), the scripted request and pose, the strip of three
// buttons and where it lies, and the shots written as PNG files into the
// "photos" folder. The world map runs the mode itself
// (world_view/photo_mode.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/base/result.hpp"
#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::photo {

// Asks for photo mode from elsewhere (the in-game menu, a staged scene);
// consumed when read.
inline constinit local::Local<bool> REQUEST{[] { return false; }};

inline constexpr uint8_t DRAG_PRESSED = 0, DRAG_MOVING = 1, DRAG_NONE = 2;

struct Drag {
    float start_x = 0, start_y = 0, last_x = 0, last_y = 0;
    bool rotate = false;
    uint8_t state = DRAG_NONE;
};

struct Mode {
    bool on = false;
    // The map view's free centre before the mode began, put back on leaving.
    bool detached = false;
    float centre_x = 0, centre_y = 0;
    float pitch = 8, yaw = 0, zoom = 1;
    bool strip = true;
    Drag drag;
    bool pending_shot = false;
};
inline constinit local::Local<Mode> MODE{[] { return Mode(); }};

inline bool active() { return MODE.slot().on; }

// MORVEK_SCENE_PHOTO, trimmed, exactly "1": photo mode is asked for.
void snapshot_request();
// The staged pose over a mode just entered: MORVEK_SCENE_PHOTO_PITCH (8 to
// 89.9), _YAW (into (-180, 180]), _ZOOM, _STRIP ("0" hides it) and _SHOT
// ("1" asks for one shot); a variable unset or not a number changes nothing.
void snapshot_start(Mode& mode);

// The strip's buttons, in order.
inline constexpr size_t SHOT = 0, HIDE = 1, EXIT = 2;

struct Layout {
    shell::Rect strip{};
    std::array<shell::Rect, 3> buttons{};
    bool operator==(const Layout&) const = default;
};
// The strip along the bottom, above the bottom inset: finger-sized buttons
// sharing the width on a phone (unit dp), a fixed row on a desktop (unit k).
Layout layout(bool phone, float width, float height, float phone_unit, float desktop_unit, float bottom_inset);

struct ButtonStates {
    std::array<bool, 3> hovered{}, clicked{};
};
// This frame's pointer over the buttons, and the buttons clicked (a press
// that began on one let go on it).
ButtonStates states(const Layout& layout);
void draw_strip(const Layout& layout, const ButtonStates& states, bool phone, float phone_unit);

// "morvek-YYYY-MM-DD-HH-MM-SS" + suffix + ".png" of a local wall-clock time
// given as seconds since 1970 plus the local offset; n 1 has no suffix, n 2
// "-2" and so on.
std::string shot_name(int64_t local_seconds, uint32_t n);
// Seconds since 1970 (0 before it) with the local offset added; under a
// fixed interface clock the scripted runs' fixed time in UTC.
int64_t local_now();

// The picture, top row first, written opaque as a PNG into the folder under
// the first free name of the time: the name is taken with an exclusive
// create, and a write that fails removes its part. The path or why not.
base::Result<std::filesystem::path, std::string> save_shot_in(const std::filesystem::path& folder,
                                                              const shell::Image& image, int64_t local_seconds);
// The same into "photos" in the program's folder at the time now.
base::Result<std::filesystem::path, std::string> save_shot(const shell::Image& image);

}  // namespace ui::photo
