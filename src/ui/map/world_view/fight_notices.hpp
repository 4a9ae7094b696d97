// Fights between computer armies as the world map tells them: the last one
// of a slice becomes the frame's notice, and each leaves crossed swords on
// its cell for three seconds (at most four at once).
#pragma once

#include <optional>
#include <string>

#include "game/rules/playthrough/game.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace ui::world_view {

// The text of one fight; `no_name` stands for an army without a name.
std::string fight_text(const rules::ai::AiBattleNotice& fight, std::string_view no_name);
// Takes the game's fights (none while a pause is pending).
void take_fight_notices(rules::playthrough::Game& game, std::optional<std::string>& notice, MapView& view, double now);
// The swords marks, dropping those 3 s old.
void draw_swords(MapView& view, const Camera& cam, double now);

}  // namespace ui::world_view
