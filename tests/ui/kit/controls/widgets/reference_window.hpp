// The off-screen window a reference-picture test draws into: made active,
// with the fonts loaded; null with the reason when no window can open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/shell/sdl_shell.hpp"
#include "ui/kit/controls/widgets/quiet_fonts.hpp"

namespace morvek_test {

inline std::unique_ptr<ui::shell::Shell> open_reference_window(uint32_t w, uint32_t h, std::string& why) {
    ui::shell::WindowConfig config;
    config.width = w;
    config.height = h;
    config.vsync = false;
    auto opened = ui::shell::open_window(config);
    if (!opened) {
        why = opened.error();
        return nullptr;
    }
    std::unique_ptr<ui::shell::Shell> window = std::move(*opened);
    ui::shell::set_active(window.get());
    load_fonts_quietly();
    return window;
}

}  // namespace morvek_test
