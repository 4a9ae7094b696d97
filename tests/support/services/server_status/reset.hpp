// Forgets the services' status and that the run's probe started, so the
// next start-up probes again.
#pragma once

#include "services/server_status/status.hpp"

namespace morvek_test {

inline void reset_server_status() {
    server_status::note(server_status::UNKNOWN);
    server_status::detail::PROBED.store(false);
}

}  // namespace morvek_test
