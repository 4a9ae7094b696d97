// Stand-in for telemetry: only the statics and the panic copy are real.
#include "telemetry/native.hpp"

namespace telemetry::native {

std::atomic<uint64_t> HOOK_ENTRIES{0};
char HOOK_MSG_BUF[HOOK_MSG_CAPACITY] = {};
std::atomic<std::size_t> HOOK_MSG_LEN{0};
std::atomic<bool> HOOK_MSG_CLAIMED{false};

void copy_panic(std::string_view message, std::string_view location) noexcept {
    HOOK_ENTRIES.fetch_add(1);
    if (HOOK_MSG_CLAIMED.exchange(true)) return;
    std::size_t n = 0;
    auto put = [&](std::string_view s) {
        for (char c : s) {
            if (n == HOOK_MSG_CAPACITY) return;
            auto b = static_cast<unsigned char>(c);
            HOOK_MSG_BUF[n++] = (b >= 0x20 && b <= 0x7E) ? c : ' ';
        }
    };
    put(message);
    put(location);
    HOOK_MSG_LEN.store(n, std::memory_order_release);
}

}  // namespace telemetry::native
