// A village's tribute text and its offer dialog: the greeting, what the
// village gave, and the villager's offer put (or its outcome reported) in
// the source game's dialog look.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/rules/economy/offer.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::playthrough {
class Game;
}
namespace rules::world {
struct Location;
}

namespace ui::building_view {

using TextLine = std::pair<std::string, shell::Color>;

// What a building's text puts in for its owner ("#NAME1"): the map's owner
// name, or the fallback, translated, where the map left it blank.
std::string owner_or(const rules::world::Location* place, std::string_view fallback);

// The tribute text's lines before wrapping: greeting, gap, what was given.
std::vector<TextLine> village_paragraphs(const rules::playthrough::Game& game, int32_t gold_given, int32_t mana_given);
// The same lines wrapped to 598k at the text size.
std::vector<TextLine> village_lines(const rules::playthrough::Game& game, int32_t gold_given, int32_t mana_given,
                                    float k, float text_size);

// The offer dialog for the pending offer; answered, its outcome's.
dialog::Dialog offer_dialog(const rules::playthrough::Game& game, rules::economy::VillageOffer kind, bool answered);

}  // namespace ui::building_view
