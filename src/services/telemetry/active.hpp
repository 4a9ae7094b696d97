// Whether telemetry may run in this process at all.
#pragma once

namespace telemetry {

// False in a build that names no project (nothing could be sent), and when
// MORVEK_TELEMETRY is "off" or MORVEK_SNAPSHOT or MORVEK_SCENE is set.
bool active();

}  // namespace telemetry
