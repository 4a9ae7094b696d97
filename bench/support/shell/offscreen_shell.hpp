// The window shell the frame benchmarks draw through: the real SDL window at
// 1280x800 on the offscreen video driver, without vsync, opened on first use.
#pragma once

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ui/shell/sdl_shell.hpp"

namespace morvek_bench {

inline ui::shell::Shell& offscreen_shell() {
    static std::unique_ptr<ui::shell::Shell> s = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ui::shell::WindowConfig c;
        c.vsync = false;
        auto r = ui::shell::open_window(c);
        if (!r.ok()) {
            std::fprintf(stderr, "%s\n", r.error().c_str());
            std::abort();
        }
        return std::move(*r);
    }();
    return *s;
}

// Waits for the renderer: a frame's time holds its drawing, not only its
// hand-over (for benchmarks that may not include GL themselves).
inline void gl_finish() { glFinish(); }

// An empty frame through the shell, waited for: the frame the aims measure
// against.
inline void empty_frame(ui::shell::Shell& s) {
    s.begin_frame();
    s.gpu().clear({0, 0, 0, 1});
    s.end_frame();
    glFinish();
}

}  // namespace morvek_bench
