// Forgets what this run checked and offered of the hub items, as a new run
// starts: what the player answered stays in its file.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "ui/screens/cloud_view/window.hpp"

namespace morvek_test::cloud_view {

inline void forget_offers() {
    namespace d = ui::cloud_view::detail;
    {
        std::lock_guard g(d::OFFER.lock);
        d::OFFER.value.reset();
    }
    std::lock_guard g(d::OFFER_SEEN.lock);
    d::OFFER_SEEN.value.reset();
}

}  // namespace morvek_test::cloud_view
