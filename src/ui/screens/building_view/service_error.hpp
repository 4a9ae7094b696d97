// What the town screens show for a refused service, and the hero's gold as
// an icon with its label and amount.
#pragma once

#include <cstdint>
#include <string>

#include "game/rules/town/service.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::playthrough {
class Game;
}

namespace ui::building_view {

// The amount is read by Unpaid only; a kind outside the table reads as NotHere.
std::string service_error(rules::town::ServiceError::Kind kind, int32_t amount);
void gold_group_in_face(const rules::playthrough::Game& game, shell::Rect rect);

}  // namespace ui::building_view
