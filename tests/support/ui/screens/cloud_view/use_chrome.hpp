// Puts in a chrome for the cloud window for the life of the guard.
#pragma once

#include "ui/screens/cloud_view/chrome.hpp"

namespace morvek_test::cloud_view {

class UseChrome {
public:
    explicit UseChrome(ui::cloud_view::Chrome& c) : old_(ui::cloud_view::detail::CHROME) {
        ui::cloud_view::detail::CHROME = &c;
    }
    ~UseChrome() { ui::cloud_view::detail::CHROME = old_; }
    UseChrome(const UseChrome&) = delete;
    UseChrome& operator=(const UseChrome&) = delete;

private:
    ui::cloud_view::Chrome* old_;
};

}  // namespace morvek_test::cloud_view
