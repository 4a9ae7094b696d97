// Puts in the pauses' clock, sleep and jitter for the life of the guard,
// with an empty pause table at either end.
#pragma once

#include <mutex>
#include <utility>

#include "services/mirror/pauses.hpp"

namespace morvek_test {

class UseHooks {
public:
    explicit UseHooks(mirror::Hooks hooks) {
        std::lock_guard guard(mirror::PAUSES.lock);
        old_ = std::exchange(mirror::PAUSES.hooks, std::move(hooks));
        mirror::PAUSES.pauses.clear();
        mirror::PAUSES.jitter_state = 0;
    }
    ~UseHooks() {
        std::lock_guard guard(mirror::PAUSES.lock);
        mirror::PAUSES.hooks = std::move(old_);
        mirror::PAUSES.pauses.clear();
    }
    UseHooks(const UseHooks&) = delete;
    UseHooks& operator=(const UseHooks&) = delete;

private:
    mirror::Hooks old_;
};

}  // namespace morvek_test
