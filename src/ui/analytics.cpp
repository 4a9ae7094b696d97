// Stand-in for ui::analytics: the slot is real and stays empty.
#include "ui/analytics.hpp"

namespace ui::analytics {

constinit local::Local<local::Cell<std::optional<telemetry::events::Tracker>>> TRACKER{
    [] { return local::Cell<std::optional<telemetry::events::Tracker>>{}; }};

void help_opened() {
    TRACKER.slot().borrow_mut([](std::optional<telemetry::events::Tracker>& t) {
        if (t) t->help_opened();
    });
}

}  // namespace ui::analytics
