// Stand-in for ui::item_text: a paper box with the item's name.
#include "ui/item_text/item_text.hpp"

#include "rules/content/content.hpp"
#include "rules/game/game.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/chrome/text_effects.hpp"

namespace ui::item_text {

std::pair<float, float> tooltip_size(const rules::game::Game*, uint32_t, float scale) {
    return {260 * scale, 90 * scale};
}

void draw(const rules::game::Game* game, const assets::Assets& assets, uint32_t item, shell::Rect rect, int,
          float scale) {
    chrome::fill(rect, {0.22f, 0.16f, 0.1f, 0.97f});
    chrome::outline(rect, 1, {0.75f, 0.65f, 0.45f, 1});
    assets.draw_item(item, rect.x + 10 * scale, rect.y + 10 * scale, 50 * scale);
    const qm::data::ArtefactDef* def = game ? game->content->try_item(item) : nullptr;
    chrome::shadow_text(def ? def->name : "?", {1, 0.95f, 0.8f, 1}, rect.x + 70 * scale, rect.y + 30 * scale,
                        14 * scale);
}

}  // namespace ui::item_text
