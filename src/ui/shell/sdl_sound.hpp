// SDL2's audio device over our mixer: opened at 44,100 Hz, 16-bit stereo
// (SDL converts where the device wants another format), driver chosen by
// SDL_AUDIODRIVER ("dummy" in the tests, "disk" to record what played).
#pragma once

#include <memory>
#include <string>

#include "core/base/result.hpp"
#include "ui/shell/sound.hpp"

namespace ui::shell::sound {

// The output closes the device when the last reference goes.
base::Result<std::shared_ptr<Output>, std::string> open_device();
// The audio driver SDL runs ("none" before the device opens).
std::string driver_name();

}  // namespace ui::shell::sound
