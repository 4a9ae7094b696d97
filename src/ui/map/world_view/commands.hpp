// The player's commands on the world map: walking to a tapped cell after a
// route preview, re-entering or storming the hero's own location, stopping,
// waiting, casting an aimed spell and the game bar's windows.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/map/world_view/next.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace ui::world_view {

struct Gates {
    bool blocked = false;
    bool over_minimap = false;  // the pointer is over the minimap or the compass
    bool over_interface = false;
};

// A tap on the map (step 16): the screen it opens, if any.
MapResult tap_commands(rules::playthrough::Game& game, MapView& view, const Camera& camera,
                       std::optional<CellXY> pointed, const Gates& gates, std::optional<std::string>& notice,
                       std::deque<dialog::Dialog>& dialogs, bool right_release);

// The wait keys.
void wait_keys(rules::playthrough::Game& game, const MapView& view, const Gates& gates);

// The game bar under the map with the map's own looks: everything off while input is taken, save and the
// spell book off during a fight, the map oval marked while the scenario map is open.
std::pair<uint8_t, uint8_t> draw_bar(const rules::playthrough::Game& game, bool blocked, bool no_foe, bool minimap_on,
                                     bool may_wait);
// The game bar's command and wait choice, then the window keys.
MapResult bar_commands(rules::playthrough::Game& game, MapView& view, std::pair<uint8_t, uint8_t> answer,
                       std::optional<std::string>& notice, const Gates& gates, double now);

// The WALK line of the play log.
std::string walk_line(CellXY from, CellXY to, size_t steps, uint64_t minutes);

}  // namespace ui::world_view
