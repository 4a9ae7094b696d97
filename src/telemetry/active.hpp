// Stand-in for telemetry: only the environment switch is real; the consent it will sit beside is not built yet.
// Whether telemetry may run in this process at all.
#pragma once

namespace telemetry {

// False when MORVEK_TELEMETRY is "off" or MORVEK_SNAPSHOT or MORVEK_SCENE is
// set; reads only the environment.
bool active();

}  // namespace telemetry
