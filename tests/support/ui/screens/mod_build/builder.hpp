// The tests' own mod builder in place of build_mod; an empty one restores it.
#pragma once

#include <mutex>
#include <utility>

#include "ui/screens/mod_build/mod_build.hpp"

namespace morvek_test {

inline void set_mod_builder(ui::ModBuilder builder) {
    std::lock_guard guard(ui::detail::BUILDER_LOCK);
    ui::detail::BUILDER = std::move(builder);
}

}  // namespace morvek_test
