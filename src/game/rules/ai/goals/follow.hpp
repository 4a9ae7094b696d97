// Following a goal after every finished step, replacing an army's path with
// its per-step strides, dropping a goal, and the wander points of an army
// without one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace rules::playthrough {
class Game;
}
namespace rules::world {
struct Army;
}
namespace rules::map {
class TileMap;
}

namespace rules::ai {
struct HeroSpots;
}

namespace rules::ai::goals {

inline constexpr size_t ROUTE_LIMIT = 60000;

void follow_goal(playthrough::Game& g, size_t army, const HeroSpots& spots);
// Tells an attached story that the army stands at the cell (of a building
// when given); the slice's end turns it into "army_arrives".
void queue_arrival(playthrough::Game& g, size_t army, std::pair<int32_t, int32_t> cell,
                   std::optional<uint16_t> building);
void set_goal_path(playthrough::Game& g, size_t army, std::vector<std::array<int32_t, 2>> path);
// The strides of the army's remaining route, as its route search wrote them
// (the cells already walked counted before it); a load rebuilds them.
void rebuild_strides(const map::TileMap& m, world::Army& a);
void drop_goal(std::vector<world::Army>& armies, size_t army);

}  // namespace rules::ai::goals

namespace rules::ai {

// Draws the four wander points: eight draws of the game's generator.
void ai_wander(playthrough::Game& g, size_t army);

}  // namespace rules::ai
