// What a trailer shot leaves out of the map. The fog of war: a shot leaves it
// out unless its plan asks for it, and MORVEK_TRAILER_NOFOG leaves it out in
// any run; the ground fog, the raised mist, the figures' shade, the sprites'
// fog and the mist at the map's edge all ask here. The interface (overlays,
// game bar, minimap, compass, tooltips, cursor) the same way, by the plan's
// own switch.
#pragma once

#include <optional>
#include <string_view>

#include "core/local/local.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"

namespace ui::world_view {

namespace trailer_nofog {
// Only "1", trimmed, turns it on.
bool from_text(std::optional<std::string_view> text);
bool from_env();
inline constinit local::Local<bool> NOFOG{[] { return from_env(); }};
}  // namespace trailer_nofog

// A trailer configuration (none when no trailer runs) and the no-fog switch.
bool fog_allowed_for(const std::optional<trailer::Config>& config, bool nofog);
// The same for this run's configuration and switch.
bool fog_allowed();
// The mist past the map's edge: view_modes::EXTEND_EDGE where the fog is allowed.
bool edge_mist();

// Whether the map's interface is hidden for this trailer configuration (never
// without one).
bool interface_hidden_for(const std::optional<trailer::Config>& config);
bool interface_hidden();

}  // namespace ui::world_view
