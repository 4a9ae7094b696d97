// The reveal shows' darkness: what a show keeps over the cells it
// uncovered, and how the growing circle wipes it away.
#pragma once

#include <cstdint>
#include <vector>

#include "game/rules/playthrough/game.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace ui::world_view {

// The alpha that, drawn black over darkness `after`, gives darkness `before`.
uint8_t restore_alpha(uint32_t before, uint32_t after);
// A changing cell's alpha at progress p of the wave (0 to 1), d map units from the centre.
uint8_t wave_alpha(uint8_t before, uint8_t after, float d, float p, float radius);
// The show's progress at a time: none before it starts.
float show_progress(const Showing& show, double now);

// The before and after darkness, the changing cells and the wave radius of a request.
void fill_reveal(Showing& show, const rules::playthrough::Game& game, const rules::playthrough::Shown& shown);

// Whether a show at progress p still lays darkness over a w x h fog: it has
// that fog's darkness and changing cells and is not over.
bool lays_darkness(const Showing& show, int32_t width, int32_t height, float p);
// The alpha a show at progress p lays over one of its changing cells.
uint8_t cell_alpha(const Showing& show, uint64_t cell, float distance, float p);

// The extra darkness (0 to 1 a cell) the shows lay over the fog at a time.
std::vector<float> show_darkness(const std::deque<Showing>& shows, const std::optional<Showing>& current, int32_t width,
                                 int32_t height, double now);

}  // namespace ui::world_view
