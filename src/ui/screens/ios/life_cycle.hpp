// The program's life cycle on a phone: once it leaves the foreground the
// system may suspend or end it without warning, so going to the background
// and being ended write the resumable session slot at once, on the thread
// that reports the moment. The window shell reports them as window events
// (a minimised window counts too: the desktop's nearest moment).
#pragma once

#include <atomic>

namespace ui::shell {
class Shell;
}

namespace ui::ios {

// Registers the observer with the shell; a second call does nothing.
void observe_app_state(shell::Shell& shell);
// The observer's answer to each of those moments: the session slot is
// written now, on the calling thread.
void app_state_changed();
namespace detail {
// Whether a shell is observed; the tests clear it to observe another one.
inline std::atomic<bool> OBSERVING{false};
}  // namespace detail

}  // namespace ui::ios
