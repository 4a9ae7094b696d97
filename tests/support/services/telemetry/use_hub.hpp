// A telemetry Hub installed for the guard's life (no sender, no handler).
#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "services/telemetry/hub.hpp"

namespace morvek_test {

class UseHub {
public:
    explicit UseHub(std::shared_ptr<telemetry::Hub> h) {
        std::lock_guard lock(telemetry::detail::HUB_MUTEX);
        old_ = std::exchange(telemetry::detail::HUB, std::move(h));
        telemetry::detail::HUB_RAW.store(telemetry::detail::HUB.get(), std::memory_order_release);
    }
    ~UseHub() {
        std::lock_guard lock(telemetry::detail::HUB_MUTEX);
        telemetry::detail::HUB = std::move(old_);
        telemetry::detail::HUB_RAW.store(telemetry::detail::HUB.get(), std::memory_order_release);
    }
    UseHub(const UseHub&) = delete;
    UseHub& operator=(const UseHub&) = delete;

private:
    std::shared_ptr<telemetry::Hub> old_;
};

}  // namespace morvek_test
