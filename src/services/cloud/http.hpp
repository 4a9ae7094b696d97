// The transport of the program's service requests: one operation, send.
// `Curl` is the desktop's; `Offline` sends nothing (tests, and builds
// without a transport).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "services/update/net/curl.hpp"
#include "program_version.hpp"

namespace cloud::http {

// The version text built into the program.
inline constexpr std::string_view VERSION = morvek::VERSION;

// The largest answer taken (a frame of the largest header and save fits).
inline constexpr std::uint64_t REPLY_CAP = 9u << 20;
// A request ends after this many seconds, answered or not.
inline constexpr long TIME_LIMIT_SECONDS = 30;

struct Reply {
    std::uint16_t status = 0;
    std::string body;
    // The reply's Retry-After in seconds, when it gave a usable one.
    std::optional<std::uint64_t> retry_after;
};

struct Request {
    std::string_view method;   // "GET", "PUT", "POST", "DELETE"
    std::string_view address;  // https only
    // The account key, sent only as "Authorization: Bearer {key}".
    std::optional<std::string_view> credential;
    std::string_view body;
    std::vector<std::pair<std::string, std::string>> headers;
};

class Net {
public:
    virtual ~Net() = default;
    // A reply of any status, or the text of a request that got none.
    virtual base::Result<Reply, std::string> send(const Request& request) = 0;
};

class Offline final : public Net {
public:
    base::Result<Reply, std::string> send(const Request&) override {
        return base::err(std::string("no cloud transport on iOS yet"));
    }
};

class Curl final : public Net {
public:
    explicit Curl(update::net::Config config);
    base::Result<Reply, std::string> send(const Request& request) override;

private:
    update::net::Config config_;
};

// The transport of this platform: the desktop's Curl, shared, unless a
// test put in another.
std::shared_ptr<Net> platform_net();

// Whether this run sends the services' requests to developer services
// (a developer build given MORVEK_DEV_SERVICES that reads); read once.
bool developer_services();

namespace detail {
inline std::mutex NET_LOCK;
inline std::shared_ptr<Net> PUT_IN;  // a test's transport in place of the platform's
}  // namespace detail

// ("x-morvek-version", "1.7.1") and ("x-morvek-commit", the build's commit
// as 7 lowercase hex digits).
std::vector<std::pair<std::string, std::string>> build_headers();

// The build's commit cut to 7 hex digits ("0000000" when it is not known).
std::string commit7(std::string_view rev);

}  // namespace cloud::http
