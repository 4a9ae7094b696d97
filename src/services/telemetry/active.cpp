#include "services/telemetry/active.hpp"
#include "core/platform/env.hpp"
#include "services/mirror/identity.hpp"

#include <cstdlib>
#include <cstring>

namespace telemetry {

bool active() {
    // A build that names no project has no service to send to: nothing is
    // queued and nobody is asked. The identity is read without its log
    // line, since the panic hook asks too.
    if (!mirror::identity().configured()) return false;
    const char* t = std::getenv("MORVEK_TELEMETRY");
    if (t && std::strcmp(t, "off") == 0) return false;
    // "off" is the one value it knows; the consent decides otherwise.
    if (t) platform::refuse_env("telemetry", "MORVEK_TELEMETRY", "is not off; using the player's consent");
    return !std::getenv("MORVEK_SNAPSHOT") && !std::getenv("MORVEK_SCENE");
}

}  // namespace telemetry
