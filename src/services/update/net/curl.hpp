// The desktop's HTTPS transport over libcurl. Certificates and host names
// are always verified (TLS 1.2 at least); redirects stay on https and end
// after five; a call ends at its time limit, after 15 s without a
// connection, when no byte came for the stall window (or, with more
// addresses to try, fewer than the threshold), on a cancel, or when the
// body passes its cap.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/update/net/transport.hpp"

namespace update::net {

struct Config {
    // Trusted authorities in place of the system's (tests).
    std::optional<std::filesystem::path> ca_file;
    // Host maps: "host:port:address" and "host:port:to-host:to-port" (tests).
    std::vector<std::string> resolve;
    std::vector<std::string> connect_to;
    // Refuses to open a connection to any address outside 127.0.0.0/8.
    bool loopback_only = false;
    std::chrono::milliseconds stall_window{30000};
    std::chrono::seconds connect_limit{15};
};

class Curl : public Transport {
public:
    explicit Curl(Config config);
    bool resumes() const override { return true; }
    base::Result<Answer, std::string> get(const Get& request) override;
    base::Result<std::uint16_t, std::string> stream(const Stream& request) override;

private:
    Config config_;
};

}  // namespace update::net
