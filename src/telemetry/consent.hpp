// Stand-in for telemetry: the consent is real for the run; it is not stored yet.
// The player's answer to "Help Morvek?".
#pragma once

#include <atomic>

namespace telemetry {

inline std::atomic<bool> CONSENT{false};
inline bool consent() { return CONSENT.load(); }
inline void set_consent(bool on) { CONSENT.store(on); }

}  // namespace telemetry
