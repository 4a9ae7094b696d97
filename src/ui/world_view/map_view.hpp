// Stand-in for ui::world_view: the view's show flags and the camera slot are real; events become play-log lines, question and event windows, and day reports, without any map show.
// What the App asks of the world map's view: whether it holds dialogs back
// or has event shows due, its opening around the hero, and the handler that
// turns game events into what the player sees.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "local/local.hpp"
#include "rules/game/event.hpp"
#include "ui/dialogs/dialog.hpp"
#include "ui/screens/screen.hpp"

namespace rules::game {
class Game;
}

namespace ui::world_view {

// The last camera: a kind and two words; a second word of 2 makes the next
// world-map frame fit the camera again.
inline constinit local::Local<std::array<uint32_t, 3>> LAST_CAM{[] { return std::array<uint32_t, 3>{}; }};

struct MapView {
    // An event show waits to run, and one runs.
    bool show_pending = false;
    bool show_running = false;
    bool first_fit = true;

    bool holds_dialogs() const { return show_running; }
    bool shows_due() const { return show_pending; }
    void forget_shows() { show_pending = show_running = false; }
    // Centred on the hero with no pending shows.
    void open_around_hero(const rules::game::Game&) {
        forget_shows();
        first_fit = true;
    }
};

// Turns the events into dialogs, notices and play-log lines; a screen to
// switch to, or none.
ScreenResult handle_events(rules::game::Game& game, const std::vector<rules::game::Event>& events,
                           std::optional<std::string>& notice, std::deque<dialog::Dialog>& dialogs);

}  // namespace ui::world_view
