// A transport that acts as the phone's does: the whole body or a failure,
// no status and no headers, never a "not modified", no way to continue a
// file, no way to stop a transfer, and a file written only at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "services/update/net/transport.hpp"

namespace morvek_test::net {

class PhoneLike : public update::net::Transport {
public:
    // An address's body, or the failure its request ends with; an address
    // not listed gets "no answer".
    struct Page {
        std::string body;
        std::optional<std::string> failure;
    };
    void page(const std::string& address, Page p);
    // How long every transfer takes.
    std::chrono::milliseconds duration{0};
    int requests() const { return requests_; }

    bool resumes() const override { return false; }
    base::Result<update::net::Answer, std::string> get(const update::net::Get& request) override;
    base::Result<std::uint16_t, std::string> stream(const update::net::Stream& request) override;

private:
    std::mutex lock_;
    std::map<std::string, Page> pages_;
    std::atomic<int> requests_{0};
};

}  // namespace morvek_test::net
