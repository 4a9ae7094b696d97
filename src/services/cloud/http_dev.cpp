#include "services/cloud/http_dev.hpp"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "services/mirror/identity.hpp"
#include "core/platform/read_file.hpp"

namespace cloud::http {

std::optional<update::net::Config> developer_config(bool dev_build, const char* file) {
    if (!file) return std::nullopt;
    if (!dev_build) {
        static std::atomic<bool> told{false};
        if (!told.exchange(true)) diag::log("http: MORVEK_DEV_SERVICES is ignored in this build");
        return std::nullopt;
    }
    auto text = platform::read_file(file);
    if (!text) {
        diag::log("http: developer services file does not read, using the real services: " +
                  diag::redact(text.error().text));
        return std::nullopt;
    }
    auto dev = record::read<DevServices>(*text);
    if (!dev || dev->port == 0 || dev->ca.empty()) {
        diag::log("http: developer services file is not morvek-standin's, using the real services");
        return std::nullopt;
    }
    update::net::Config c;
    c.ca_file = dev->ca;
    c.loopback_only = true;
    const auto& id = mirror::identity();
    const std::string to = ":443:127.0.0.1:" + std::to_string(dev->port);
    for (const std::string& host :
         {id.own_host, id.site_host, id.api_host, id.pages_host(), id.asset_host, id.object_host})
        if (!host.empty()) c.connect_to.push_back(host + to);
    diag::log("http: developer services at 127.0.0.1:" + std::to_string(dev->port));
    return c;
}

namespace {
std::mutex RUN_CONFIG_LOCK;
// Empty until read; then the answer, kept for the rest of the run.
std::optional<std::optional<update::net::Config>> RUN_CONFIG;
}  // namespace

const std::optional<update::net::Config>& run_developer_config() {
#ifdef MORVEK_DEV_NET
    constexpr bool DEV_BUILD = true;
#else
    constexpr bool DEV_BUILD = false;
#endif
    std::lock_guard lock(RUN_CONFIG_LOCK);
    if (!RUN_CONFIG) RUN_CONFIG = developer_config(DEV_BUILD, std::getenv("MORVEK_DEV_SERVICES"));
    return *RUN_CONFIG;
}

void forget_run_developer_config() {
    std::lock_guard lock(RUN_CONFIG_LOCK);
    RUN_CONFIG.reset();
}

}  // namespace cloud::http
