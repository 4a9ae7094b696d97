#include "services/server_status/status.hpp"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

#include "services/cloud/http.hpp"
#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/diag/thread.hpp"
#include "services/mirror/pauses.hpp"
#include "services/remote_config/config.hpp"
#include "services/telemetry/active.hpp"

namespace server_status {

namespace {

std::mutex LOCK;
std::uint8_t STATUS = UNKNOWN;

void probe(const std::string& address) {
    cloud::http::Request req;
    req.method = "GET";
    const std::string health = health_address(address);
    req.address = health;
    req.headers = cloud::http::build_headers();
    auto r = cloud::http::platform_net()->send(req);
    note(r && r->status < 500 ? ONLINE : OFFLINE);
}

}  // namespace

void note(std::uint8_t status) {
    std::lock_guard lock(LOCK);
    STATUS = status;
}

std::uint8_t last() {
    std::lock_guard lock(LOCK);
    return STATUS;
}

std::string health_address(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address + "/healthz";
}

bool start_probe(bool has_account, const ProbeConfig& config) {
    if (!telemetry::active()) return false;
    if (!has_account && !config.telemetry_allowed) return false;
    if (last() != UNKNOWN) return false;
    if (detail::PROBED.exchange(true)) return false;
    const std::string* pick = nullptr;
    for (const auto& a : config.api)
        if (!mirror::paused(a)) {
            pick = &a;
            break;
        }
    if (!pick) return false;
    try {
        diag::spawn("server status probe", [address = *pick] { probe(address); }).detach();
    } catch (const std::system_error& e) {
        diag::log("server status: the probe does not start: " + diag::redact(e.what()));
        return false;
    }
    return true;
}

bool start_probe(bool has_account) {
    const remote_config::Config c = remote_config::current();
    return start_probe(has_account, ProbeConfig{c.telemetry, c.api});
}

std::uint8_t mark(bool telemetry_allowed, bool has_account, std::uint32_t state_code) {
    if (!telemetry_allowed && !has_account) return 2;
    std::uint8_t s = OFFLINE;
    if (state_code == 1 || state_code == 4 || state_code == 5) s = ONLINE;
    else if (state_code == 0 || state_code == 2) s = last();
    return s == UNKNOWN ? 3 : s;
}

std::optional<std::uint8_t> forced() {
    const char* v = std::getenv("MORVEK_SERVER_STATUS");
    if (!v) return std::nullopt;
    static const char* WORDS[] = {"online", "offline", "off", "unknown"};
    for (std::uint8_t i = 0; i < 4; ++i)
        if (std::strcmp(v, WORDS[i]) == 0) return i;
    return std::nullopt;
}

}  // namespace server_status
