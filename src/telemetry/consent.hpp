// stand-in: telemetry::consent, the player's answer to "Help Morvek?", kept
// for this run only until the telemetry front stores it.
#pragma once

#include <atomic>

namespace telemetry {

inline std::atomic<bool> CONSENT{false};
inline bool consent() { return CONSENT.load(); }
inline void set_consent(bool on) { CONSENT.store(on); }

}  // namespace telemetry
