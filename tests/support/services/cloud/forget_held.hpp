// Forgets what this run learnt of the saves, so the next held list reads
// and packs each save again.
#pragma once

#include <mutex>

#include "services/cloud/sync.hpp"

namespace morvek_test::cloud {

inline void forget_held() {
    std::lock_guard g(::cloud::sync::detail::KNOWN_LOCK);
    ::cloud::sync::detail::KNOWN.clear();
}

}  // namespace morvek_test::cloud
