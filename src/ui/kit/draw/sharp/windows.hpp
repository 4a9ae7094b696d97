// The lit-windows pass: at night every visible building sprite is drawn a
// second time through the windows material, which reads the building mask at
// the sprite's own texture coordinates and adds a flickering candle light, or
// during the holiday look a garland running through five modes, onto the
// screen, faded with the fog of war like the building itself.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/shell/gpu.hpp"

namespace ui::sharp {

// The garland's mode, the next mode and the fade between them.
struct Garland {
    uint8_t mode = 0, next = 1;
    float fade = 0;
    bool operator==(const Garland&) const = default;
};
// Each mode holds for 8 s; the last 0.3 s of each period cross-fade into the next.
Garland garland_at(double t);

// Binds the windows material (BuildingMask, FogVis and its uniforms) as a
// blend run, runs `draw`, and restores the default material; without the
// material `draw` runs plainly.
void windows_pass(shell::TextureId mask, std::optional<Garland> garland, float night,
                  const std::function<void()>& draw);

}  // namespace ui::sharp
