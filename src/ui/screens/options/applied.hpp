// Stand-in for ui::world_view: the sprite size, map scale, screen effect and arrangement slots are real; no module reads them yet.
// The options write here what the world view, the screen effect and the army
// sheet will read from slots of their own.
#pragma once

#include <optional>

#include "core/local/local.hpp"
#include "ui/kit/audio/choices.hpp"

namespace ui::main_menu {

struct CrtSetting {
    bool curve = false;
    crt::Strength strength = crt::Strength::Off;
    std::optional<crt::Quality> quality;
    bool operator==(const CrtSetting&) const = default;
};

struct Applied {
    float sprite_view = 1.5f;
    float map_scale = 1;
    CrtSetting crt;
    unit_drag::Controls arrangement = unit_drag::Controls::Both;
};
inline constinit local::Local<Applied> APPLIED{[] { return Applied(); }};

}  // namespace ui::main_menu
