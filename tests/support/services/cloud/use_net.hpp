// Puts in a transport for the program's service requests for the life of
// the guard.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "services/cloud/http.hpp"

namespace morvek_test::cloud {

class UseNet {
public:
    explicit UseNet(std::shared_ptr<::cloud::http::Net> net) {
        std::lock_guard lock(::cloud::http::detail::NET_LOCK);
        old_ = std::exchange(::cloud::http::detail::PUT_IN, std::move(net));
    }
    ~UseNet() {
        std::lock_guard lock(::cloud::http::detail::NET_LOCK);
        ::cloud::http::detail::PUT_IN = std::move(old_);
    }
    UseNet(const UseNet&) = delete;
    UseNet& operator=(const UseNet&) = delete;

private:
    std::shared_ptr<::cloud::http::Net> old_;
};

}  // namespace morvek_test::cloud
