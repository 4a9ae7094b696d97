// Opens the real window: SDL2 with an OpenGL ES 2 context and the GlGpu.
// Headless machines run it with SDL_VIDEODRIVER=offscreen (EGL pbuffers on
// Mesa) or under xvfb-run with the x11 driver.
#pragma once

#include <memory>
#include <string>

#include "core/base/result.hpp"
#include "ui/shell/shell.hpp"

namespace ui::shell {

// One window per process. The error says which step failed and why.
base::Result<std::unique_ptr<Shell>, std::string> open_window(const WindowConfig& config);

}  // namespace ui::shell
