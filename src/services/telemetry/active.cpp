#include "services/telemetry/active.hpp"

#include <cstdlib>
#include <cstring>

namespace telemetry {

bool active() {
    const char* t = std::getenv("MORVEK_TELEMETRY");
    if (t && std::strcmp(t, "off") == 0) return false;
    return !std::getenv("MORVEK_SNAPSHOT") && !std::getenv("MORVEK_SCENE");
}

}  // namespace telemetry
