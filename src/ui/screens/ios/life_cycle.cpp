#include "ui/screens/ios/life_cycle.hpp"

#include <variant>

#include "ui/screens/session/keeper.hpp"
#include "ui/shell/shell.hpp"

namespace ui::ios {

void observe_app_state(shell::Shell& shell) {
    if (detail::OBSERVING.exchange(true)) return;
    shell.on_raw_event([](const shell::InputEvent& e) {
        const auto* w = std::get_if<shell::WindowEvent>(&e);
        if (!w) return;
        if (w->change == shell::WindowChange::Background || w->change == shell::WindowChange::Terminating ||
            w->change == shell::WindowChange::Minimized)
            app_state_changed();
    });
}

void app_state_changed() { session::flush_now(); }

}  // namespace ui::ios
