// The trailer recorder's frame hooks: the first frame builds the game the
// shot names and opens the outputs; before every frame the game and the
// camera follow the shot's timeline (or the free camera flies); after it the
// picture is captured until the shot's last frame, then the outputs close
// and the run ends. The application asks it to answer dialogs and to settle
// battles on the map.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/trailer/shot.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/screens/screen/screen.hpp"

namespace ui {
class App;
}

namespace ui::trailer {

// The screen as read back: top row first, every alpha 255.
struct Frame {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
using ReadBack = std::function<Frame()>;

void before_frame(App& app);
// True when the run is over and the program should end.
bool after_frame(App& app, const ReadBack& read);
// Why the shot could not play (no such map, a save that does not load, an
// output that could not be written); none while it plays or when it played.
std::optional<std::string> failure();

// The answer to the dialog at the front of the queue: 0 close, 1 the first
// button, 2 the second, 4 leave it open.
uint8_t auto_close(const dialog::Dialog& dialog);
// A pending battle settled on the map: the screen to show (the world map or
// the victory screen), or none when the battle screen opens as usual.
ScreenResult battle_on_map(rules::playthrough::Game& game, std::optional<std::string>& notice,
                           std::deque<dialog::Dialog>& dialogs);

}  // namespace ui::trailer
