// Stand-in for telemetry: there is never a hub.
#include "telemetry/hub.hpp"

#include <chrono>

namespace telemetry {

Hub* hub() { return nullptr; }

double now_secs() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace telemetry
