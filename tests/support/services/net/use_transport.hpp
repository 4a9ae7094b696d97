// Puts in a transport for the downloads for the life of the guard.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "services/update/net/transport.hpp"

namespace morvek_test::net {

class UseTransport {
public:
    explicit UseTransport(std::shared_ptr<update::net::Transport> t) {
        std::lock_guard guard(update::net::detail::SLOT_LOCK);
        old_ = std::exchange(update::net::detail::SLOT, std::move(t));
    }
    ~UseTransport() {
        std::lock_guard guard(update::net::detail::SLOT_LOCK);
        update::net::detail::SLOT = std::move(old_);
    }
    UseTransport(const UseTransport&) = delete;
    UseTransport& operator=(const UseTransport&) = delete;

private:
    std::shared_ptr<update::net::Transport> old_;
};

}  // namespace morvek_test::net
