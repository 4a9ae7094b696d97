// Developer services: a build with MORVEK_DEV_NET sends every request for
// the project's hosts to a local morvek-standin named by MORVEK_DEV_SERVICES (its
// standin.json), trusting only that tool's authority.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/record/record.hpp"
#include "services/update/net/curl.hpp"

namespace cloud::http {

// What morvek-standin writes into DIR/standin.json.
struct DevServices {
    std::uint16_t port = 0;
    std::string ca;  // the authority's certificate, PEM
    bool operator==(const DevServices&) const = default;
};

inline const auto& describe(record::Of<DevServices>) {
    using record::field;
    static const auto d =
        record::fields<DevServices>("DevServices", field("port", &DevServices::port), field("ca", &DevServices::ca));
    return d;
}

// The transport configuration for `file` (MORVEK_DEV_SERVICES) in a build
// that allows developer services; none, with a log line, otherwise.
std::optional<update::net::Config> developer_config(bool dev_build, const char* file);

// This run's: `developer_config` of this build and MORVEK_DEV_SERVICES, read
// once, so the downloads and the service requests share one answer and one
// log line.
const std::optional<update::net::Config>& run_developer_config();

// Drops the answer read once: a test's forked child reads its own variable,
// not what an earlier test of the parent read.
void forget_run_developer_config();

}  // namespace cloud::http
