// The living parts of buildings on the map: a building sprite with waving
// cloth is drawn from its picture with the cloth cut out, then each cloth
// part as a small fluttering mesh from the atlas, over the card it hangs on.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "formats/qm/sprites/cards.hpp"
#include "game/rules/world/location.hpp"
#include "ui/kit/layers/qm_art/atlas.hpp"
#include "ui/map/world_view/camera.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

struct LivingOf {
    const qm_art::Atlas* atlas = nullptr;
    const qm_art::Living* living = nullptr;
};

// A building's living parts, while the living map (or the holiday look) is
// on, the ground is not bent, the camera shows more than 8 pixels a cell
// and the map is animated.
std::optional<LivingOf> living_of(const Camera& camera, qm_art::QmArt* art, const rules::world::Location& location);

// The card a cloth part hangs on: the first whose triangles hold the part's
// middle, else the card whose foot is nearest; 0 without cards.
size_t part_owner(const living::ClothPart& part, std::span<const qm::sprites::cards::Card> cards, float x, float y,
                  float scale);

// The parts owned by one card (all parts when `card` is none) with the whole
// picture's top-left at (x, y), `scale` screen pixels a picture pixel.
void draw_parts(const qm_art::Atlas& atlas, const qm_art::Slot& slot, const qm_art::Living& living,
                std::span<const qm::sprites::cards::Card> cards, std::optional<size_t> card, float x, float y,
                float scale, float visibility);

// A single building picture drawn with its living parts; false when it has
// none with a loaded picture (the caller draws the still picture).
bool draw_living_picture(const Camera& camera, qm_art::QmArt* art, const rules::world::Location& location,
                         const qm_art::Slot& slot, float x, float y, float scale, float visibility);

}  // namespace ui::world_view
