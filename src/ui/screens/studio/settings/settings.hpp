// The studio's settings window: "Interface" (the scale, field keys in the
// inspector's labels, the layout reset) and "Keyboard shortcuts" (the
// command table's rebinding). Everything it changes is the studio
// preferences'; the screen writes them out with the settings.
//
// A frame: while a key is awaited the screen matches no command keys and
// calls `keys` before the toolkit's frame starts (so the awaited key reaches
// no widget), then `show` inside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/controls/gui_host/queue.hpp"
#include "ui/screens/studio/commands/commands.hpp"
#include "ui/screens/studio/rows/rows.hpp"

namespace ui::studio::settings {

struct Window {
    bool open = false;
    // 0 "Interface", 1 "Keyboard shortcuts".
    uint8_t section = 0;
    // "Reset layout" was clicked: the screen clears it and resets the
    // active workspace's layout in the same frame.
    bool reset_layout = false;
    // The command waiting for a new key.
    std::optional<std::string> capturing;
    // The last refused rebinding.
    std::optional<rows::KeyNote> refused;

    // The wait for a key: the first key pressed (or Esc) ends it, taken out
    // of the queue; does nothing unless a key is awaited.
    void keys(gui_host::Queue& queue, ui::settings::StudioPrefs& prefs,
              const std::vector<commands::Binding>& shell_presses);
    // Draws the window while it is open; `shown_scale` is the scale in force,
    // already snapped. A window that ends closed waits for no key.
    void show(ui::settings::StudioPrefs& prefs, uint32_t shown_scale);
};

}  // namespace ui::studio::settings
