#include "services/cloud/env.hpp"

#include <cstring>
#include <thread>

#include "core/platform/random.hpp"

namespace cloud {

Env Env::system() {
    Env e;
    e.now = [] { return std::chrono::steady_clock::now(); };
    e.unix_now = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    e.sleep = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
    e.random64 = []() -> base::Result<std::uint64_t, std::string> {
        auto bytes = platform::secure_random(8);
        if (!bytes) return base::err(bytes.error());
        std::uint64_t r = 0;
        std::memcpy(&r, bytes->data(), 8);
        return r;
    };
    return e;
}

}  // namespace cloud
