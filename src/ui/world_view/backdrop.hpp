// Stand-in for ui::world_view: battle_backdrop clears the screen to the map's dark ground; the cache keeps nothing.
// The map behind a battle, drawn from a render target the battle view keeps.
#pragma once

#include <cstdint>
#include <optional>

namespace rules::game {
class Game;
}
namespace ui::assets {
class Assets;
}

namespace ui::world_view {

struct BackdropCache {
    std::optional<uint64_t> key;
};

void battle_backdrop(const rules::game::Game& game, const assets::Assets& assets, BackdropCache& cache);

}  // namespace ui::world_view
