// The hand-off to the window shell: the window's settings and the frame
// loop the shell runs. Until the shell is wired in, open_window runs the
// frame loop directly, with no window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace main_app {

struct Icon {
    uint32_t size;              // square, in pixels
    std::vector<uint8_t> rgba;  // size x size x 4 bytes
};

struct WindowConfig {
    std::string title = "Morvek";
    uint32_t width = 1280;
    uint32_t height = 800;
    bool high_dpi = true;
    // Rendering through OpenGL ES 2.0.
    uint32_t max_vertices = 10000;
    uint32_t max_indices = 5000;
    std::vector<Icon> icons;  // 16, 32 and 64 pixels
};

// The program's icon drawn at one size (RGBA, 8 bits a channel).
Icon icon(uint32_t size);

using FrameLoop = void (*)();

// Starts the window shell with the settings and runs the frame loop in it;
// returns when the shell returns.
void open_window(const WindowConfig& config, FrameLoop amain);

// The frame loop until the application shell arrives: ends the run at once
// through the orderly exit.
void placeholder_amain();

}  // namespace main_app
