// The end-of-map summary page: the chronicle's totals and highlights for the
// map just played, and the box of the map the player explored.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rules/chronicle/summary.hpp"
#include "ui/screens/screen.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::fog {
struct Fog;
}
namespace rules::game {
class Game;
}

namespace ui::summary {

// The explored cells' box with three cells of margin, end exclusive.
struct Box {
    std::array<int32_t, 2> origin{};
    std::array<uint32_t, 2> end{};
    bool operator==(const Box&) const = default;
};

struct Page {
    rules::chronicle::Summary summary;
    std::vector<std::string> highlights;
    Box explored;
};

// The whole map when nothing is explored.
Box explored_box(const rules::fog::Fog& fog, int32_t w, int32_t h);

// `follows`: 2 after a victory, 3 after a defeat, 0 from the hero window
// (the whole chronicle). None when the chronicle has nothing to sum up.
ScreenResult open(const rules::game::Game& game, uint8_t follows, bool lost);

// The height the highlights block needs at a width, text size and margin.
float highlights_need(const std::vector<std::string>& texts, float width, float size, float margin);

// Draws the explored part of the map into a rectangle of the page.
using ExploredView = std::function<void(shell::Rect area, const Box& box)>;

// Draws the page; the answer when a button was used: 0 back to the hero
// window, 1 on after a victory, 2 the main menu, 3 watch the record.
std::optional<uint8_t> frame(const screen::Summary& page, const ExploredView& explored = {});

}  // namespace ui::summary

namespace ui::qm_art {
class QmArt;
}

namespace ui::summary {

// The map drawn so that the explored box fills the area, clipped to it.
void draw_explored(const rules::game::Game& game, qm_art::QmArt* art, shell::Rect area, const Box& box);

}  // namespace ui::summary
