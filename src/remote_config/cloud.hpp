// Stand-in for remote_config: cloud_allowed is the real question; it answers false until the configuration is fetched.
// Whether the cloud tab and rows of the options show.
#pragma once

namespace remote_config {

inline bool cloud_allowed() { return false; }

}  // namespace remote_config
