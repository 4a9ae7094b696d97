// Puts in an identity for the life of the guard (before any thread that
// reads it starts).
#pragma once

#include <utility>

#include "services/mirror/identity.hpp"

namespace morvek_test {

class UseIdentity {
public:
    // Another identity in use is told of afresh, so a test sees its own line.
    explicit UseIdentity(mirror::Identity id) : id_(std::move(id)), old_(mirror::detail::CURRENT) {
        mirror::detail::CURRENT = &id_;
        mirror::detail::TOLD_UNSET = false;
    }
    ~UseIdentity() { mirror::detail::CURRENT = old_; }
    UseIdentity(const UseIdentity&) = delete;
    UseIdentity& operator=(const UseIdentity&) = delete;

private:
    mirror::Identity id_;
    const mirror::Identity* old_;
};

}  // namespace morvek_test
