// stand-in: remote_config::cloud_allowed, false until the remote
// configuration is fetched; the cloud tab and rows stay hidden meanwhile.
#pragma once

namespace remote_config {

inline bool cloud_allowed() { return false; }

}  // namespace remote_config
