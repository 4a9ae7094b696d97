// Stand-in for ui: a black frame with the program's title in place of the screens.
// The main until the screens arrive, ending after `frame_limit` presented
// frames when given or when the window is closed.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/shell/frame_task.hpp"

namespace ui::shell {

FrameTask demo_main(Shell& shell, std::optional<uint64_t> frame_limit);

}  // namespace ui::shell
