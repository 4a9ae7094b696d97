// Photo mode's service: its state (the pose, the strip, the drag, the saved
// centre of the map view), the strip of three buttons and where it lies, and
// the shots written as PNG files into the photos folder. The world map runs
// the mode itself (world_view/photo_mode.cpp).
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

// Asks for photo mode from elsewhere (the in-game menu); consumed when read.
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

// The strip's buttons, in order.
inline constexpr size_t SHOT = 0, HIDE = 1, EXIT = 2;

struct Layout {
    shell::Rect strip{};
    std::array<shell::Rect, 3> buttons{};
};
Layout layout(bool phone, float width, float height, float dp, float k, float safe_top);

struct ButtonStates {
    std::array<bool, 3> hovered{}, clicked{};
};
// This frame's pointer over the buttons.
ButtonStates states(const Layout& layout);
void draw_strip(const Layout& layout, const ButtonStates& states, bool phone, float dp);

// The next free "photo-NNNN.png" in the photos folder; the written path or why not.
base::Result<std::filesystem::path, std::string> save_shot(const shell::Image& image);
base::Result<std::filesystem::path, std::string> save_shot_in(const std::filesystem::path& folder,
                                                             const shell::Image& image);

// The state a new photo mode starts from: the saved centre and the pose.
Mode snapshot_start(bool detached, float centre_x, float centre_y, float pitch, float yaw, float zoom);

}  // namespace ui::photo
