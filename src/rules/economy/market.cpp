// Stand-in for rules::economy: restock_market only clears the goods the content no longer knows and the places that are not fixed, and sets the timer; it draws no new goods yet.
#include "rules/game/game.hpp"

namespace rules::game {

void Game::restock_market(size_t index) {
    if (index >= world.locations.size()) return;
    auto& shop = world.locations[index].shop;
    if (!shop) return;
    for (auto& place : shop->places)
        if (place && !content->try_item(place->item)) place.reset();
    const uint64_t now_minute = now();
    if (shop->timer != 0 && shop->timer - 1 >= now_minute) return;
    for (auto& place : shop->places)
        if (place && !place->fixed) place.reset();
    if (shop->random != 0) shop->timer = now_minute + 720;
}

}  // namespace rules::game
