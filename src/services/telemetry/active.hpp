// Whether telemetry may run in this process at all.
#pragma once

namespace telemetry {

// False when MORVEK_TELEMETRY is "off" or MORVEK_SNAPSHOT or MORVEK_SCENE is
// set; reads only the environment.
bool active();

}  // namespace telemetry
