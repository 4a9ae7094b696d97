// Stand-in for ui::mist: MODE and GROUND_LUMA are the slots; the mist itself and MORVEK_MIST are missing.
#pragma once

#include <optional>

#include "local/local.hpp"
#include "ui/audio/choices.hpp"

namespace ui::mist {

inline constinit local::Local<MistMode> MODE{[] { return MistMode::Off; }};
// The mean luminance of the ground the minimap shows, 0 to 1.
inline constinit local::Local<std::optional<float>> GROUND_LUMA{[] { return std::optional<float>(); }};

}  // namespace ui::mist
