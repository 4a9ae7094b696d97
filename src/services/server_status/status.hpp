// Whether the program's services are reachable: the last known status, the
// one probe a run makes, and the marker the main menu draws.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server_status {

// 0 answered, 1 did not (or a server error), 2 unknown.
inline constexpr std::uint8_t ONLINE = 0, OFFLINE = 1, UNKNOWN = 2;

void note(std::uint8_t status);
std::uint8_t last();

// What the probe needs of the remote configuration.
struct ProbeConfig {
    bool telemetry_allowed = false;
    std::vector<std::string> api;  // service addresses, in order
};

// Starts the one probe of the run when telemetry is active, the device has
// an account or telemetry is allowed, the status is unknown and no probe
// started before. True when a probe thread started.
bool start_probe(bool has_account, const ProbeConfig& config);
// The same over the current remote configuration: whether it allows
// telemetry, and its service addresses. Start-up calls this once.
bool start_probe(bool has_account);

// The address the probe asks: trailing "/" removed, "/healthz" added.
std::string health_address(std::string address);

// The menu marker: 0 online, 1 offline, 2 off, 3 unknown.
std::uint8_t mark(bool telemetry_allowed, bool has_account, std::uint32_t state_code);

// MORVEK_SERVER_STATUS: "online", "offline", "off" or "unknown".
std::optional<std::uint8_t> forced();

namespace detail {
// Whether this run's one probe has started.
inline std::atomic<bool> PROBED{false};
}  // namespace detail

}  // namespace server_status
