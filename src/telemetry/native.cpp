// Stand-in for telemetry: only the statics are real.
#include "telemetry/native.hpp"

namespace telemetry::native {

std::atomic<uint64_t> HOOK_ENTRIES{0};
char HOOK_MSG_BUF[HOOK_MSG_CAPACITY] = {};
std::atomic<std::size_t> HOOK_MSG_LEN{0};
std::atomic<bool> HOOK_MSG_CLAIMED{false};

}  // namespace telemetry::native
