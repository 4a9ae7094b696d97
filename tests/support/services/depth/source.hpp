// Puts a source of the depth model in place of the published one for the
// rest of the process (the loopback server's file).
#pragma once

#include <mutex>
#include <utility>

#include "services/depth/fetch/fetch.hpp"

namespace morvek_test::depth_fetch {

inline void use_source(::depth::fetch::Source source) {
    std::lock_guard g(::depth::fetch::detail::SOURCE_LOCK);
    ::depth::fetch::detail::SOURCE_GIVEN = std::move(source);
}

}  // namespace morvek_test::depth_fetch
