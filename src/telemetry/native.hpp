// Stand-in for telemetry: the statics are real; the native crash handler is missing.
// Crash-capture statics: the panic hook fills them, the native crash
// handler reads them without locks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace telemetry::native {

inline constexpr std::size_t HOOK_MSG_CAPACITY = 200;

extern std::atomic<uint64_t> HOOK_ENTRIES;
extern char HOOK_MSG_BUF[HOOK_MSG_CAPACITY];
extern std::atomic<std::size_t> HOOK_MSG_LEN;
extern std::atomic<bool> HOOK_MSG_CLAIMED;

}  // namespace telemetry::native
