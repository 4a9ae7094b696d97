// The hub items offered from the player's other devices: the offer waiting
// for an answer, and forgetting what this run checked and offered, as a new
// run starts (what the player answered stays in its file).
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "ui/screens/cloud_view/window.hpp"

namespace morvek_test::cloud_view {

// The offer waiting for the player's answer, if any.
inline std::optional<ui::cloud_view::Offer> waiting_offer() {
    auto& o = ui::cloud_view::detail::OFFER;
    std::lock_guard g(o.lock);
    return o.value;
}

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
