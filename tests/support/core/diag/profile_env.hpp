// Puts the environment's part of profiling as if it had been read so.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/diag/switches.hpp"

namespace morvek_test {

inline void set_profile_env(bool on) {
    namespace d = diag::detail;
    uint8_t b = d::SWITCHES.load(std::memory_order_relaxed);
    while (!d::SWITCHES.compare_exchange_weak(b, uint8_t((b & ~(d::UNREAD | d::ENV)) | (on ? d::ENV : 0)),
                                              std::memory_order_relaxed)) {
    }
}

}  // namespace morvek_test
