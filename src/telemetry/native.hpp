// Stand-in for telemetry: the statics are real; the native crash handler is missing.
// Crash-capture statics: the panic hook fills them, the native crash
// handler reads them without locks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace telemetry::native {

inline constexpr std::size_t HOOK_MSG_CAPACITY = 200;

extern std::atomic<uint64_t> HOOK_ENTRIES;
extern char HOOK_MSG_BUF[HOOK_MSG_CAPACITY];
extern std::atomic<std::size_t> HOOK_MSG_LEN;
extern std::atomic<bool> HOOK_MSG_CLAIMED;

// The panic observer's first step: counts the entry, and the first panic of
// the process keeps a printable copy for the native crash handler, which
// cannot take locks or allocate.
void copy_panic(std::string_view message, std::string_view location) noexcept;

}  // namespace telemetry::native
