// Whether the fog of war is drawn at all: a trailer shot leaves it out unless
// its plan asks for it, and MORVEK_TRAILER_NOFOG leaves it out in any run.
// The ground fog, the raised mist, the figures' shade, the sprites' fog and
// the mist at the map's edge all ask here.
#pragma once

#include <optional>
#include <string_view>

#include "local/local.hpp"
#include "ui/trailer.hpp"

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
// The mist past the map's edge: EXTEND_EDGE where the fog is allowed.
bool edge_mist();

}  // namespace ui::world_view
