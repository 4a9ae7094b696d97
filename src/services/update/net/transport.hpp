// The one way the program reaches the network: an HTTPS GET into memory or
// into a file. `Curl` is the desktop's transport; tests put in their own
// (the loopback configuration, or one that acts like the phone's).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "services/update/validators.hpp"

namespace update::net {

// Bodies held in memory stop here unless the caller says otherwise.
inline constexpr std::uint64_t BODY_CAP = 4u << 20;

struct Get {
    std::string_view address;
    std::uint32_t time_limit = 60;           // seconds, the whole call
    std::uint64_t cap = BODY_CAP;            // bytes of body
    const Validators* validators = nullptr;  // a conditional request when set
};

struct Answer {
    bool not_modified = false;  // 304 to a conditional request
    std::string body;
    Validators validators;  // as the reply gave them, sane ones only
};

struct Stream {
    std::string_view address;
    std::filesystem::path path;  // the file the body goes into
    std::uint64_t offset = 0;    // bytes of it to keep and continue from
    std::uint32_t time_limit = 3600;
    bool more = false;                        // more addresses follow: a slow transfer gives up early
    std::uint64_t threshold = 0;              // bytes a window must bring when more follow
    std::optional<std::uint64_t> size_limit;  // the file may not grow past this: over_size(limit)
    const std::atomic<bool>* cancel = nullptr;
};

class Transport {
public:
    virtual ~Transport() = default;
    // Whether a partly downloaded file can be continued.
    virtual bool resumes() const = 0;
    // A 2xx body (never empty), a 304 to a conditional request, or the
    // failure: "HTTP {status}[ retry-after {s}]", "an empty answer",
    // "stalled", "cancelled", the library's text.
    virtual base::Result<Answer, std::string> get(const Get& request) = 0;
    // The body into the file; the 2xx status, or a failure as for get.
    virtual base::Result<std::uint16_t, std::string> stream(const Stream& request) = 0;
};

// The transport in use: the desktop's own unless a test put in another.
std::shared_ptr<Transport> current();

namespace detail {
// The transport in use once made (a test may put in its own).
inline std::mutex SLOT_LOCK;
inline std::shared_ptr<Transport> SLOT;
}  // namespace detail

// The failure of a body that would grow a file past its size limit.
std::string over_size(std::uint64_t limit);

// The first test every address passes: "not an https address: ..." unless
// it starts with "https://", "not a URL: ..." when it holds a NUL, a
// control character or a blank.
std::optional<std::string> address_error(std::string_view address);

}  // namespace update::net
