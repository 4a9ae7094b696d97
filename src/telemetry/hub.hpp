// Stand-in for telemetry: the hub's interface is real; there is never a hub, as without the user's consent.
// The telemetry hub.
#pragma once

namespace telemetry {

struct Hub {};

// The hub, or null while telemetry is not set up.
Hub* hub();
// The current time for telemetry records, in seconds.
double now_secs();

}  // namespace telemetry
