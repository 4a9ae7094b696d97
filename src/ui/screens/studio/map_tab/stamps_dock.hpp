// The Stamps tab: the package's stamps, each with a small picture of its
// terrain, its name, its size and a Paste button that arms it for the Stamp
// tool. The pieces apart from drawing are here for the palette and tests.
#pragma once

#include <cstdint>

#include "authoring/studio/region/region.hpp"
#include "packages/pack/terrain/terrain.hpp"
#include "ui/screens/studio/map_tab/canvas.hpp"

namespace ui::studio::map_tab {

// The side of one cell of a stamp's picture: 120 over the longer side, kept
// within 1 to 6.
float stamp_cell_size(uint32_t width, uint32_t height);
// A cell's colour in the picture: the default colour of its terrain code,
// codes above 15 as 15.
pack::terrain::Rgb stamp_colour(uint8_t code);
// The stamp armed for the Stamp tool: a copy of its clip at anchor (0, 0),
// pasted again at every click until another pick is chosen.
void choose_stamp(Canvas& canvas, const ::studio::region::Stamp& stamp);

}  // namespace ui::studio::map_tab
