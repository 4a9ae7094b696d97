// stand-in: the world view's sprite size and map scale, the screen effect's
// setting and the army sheet's arrangement mode have no slots of their own
// yet; the options write them here and their modules will read them.
#pragma once

#include <optional>

#include "local/local.hpp"
#include "ui/audio/choices.hpp"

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
