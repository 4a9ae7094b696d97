// The end-of-map summary page: the chronicle's totals and highlights for the
// map just played, and the box of the map the player explored.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/chronicle/summary.hpp"
#include "ui/screens/screen/screen.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::fog {
struct Fog;
}
namespace rules::playthrough {
class Game;
}
namespace ui::qm_art {
class QmArt;
}

namespace ui::summary {

// The explored cells' box with three cells of margin, end exclusive.
struct Box {
    std::array<int32_t, 2> origin{};
    std::array<uint32_t, 2> end{};
    bool operator==(const Box&) const = default;
};

// A route mark resolved to its cell: a place taken (a flag) or a battle
// (an X, light when won).
struct Mark {
    bool place = false;
    bool won = false;
    std::array<int32_t, 2> cell{};
    bool operator==(const Mark&) const = default;
};

struct Page {
    rules::chronicle::Summary summary;
    std::vector<std::string> highlights;
    Box explored;
    std::vector<Mark> marks;
    bool mark_hero = true;
    bool replay = false;
};

// Where the page's parts lie at a body size.
struct Layout {
    shell::Rect window, content, map, totals, highlights, buttons;
    float scale = 1, line = 0, body = 0, v = 0, button_h = 0;
    bool upright = false;
};

// The page's window on a screen: `density` above 0 is a phone, `k` the
// interface scale.
shell::Rect window_of(shell::Size screen, float density, float k);
// The page's layout in that window, whose frame leaves `content` inside (a
// phone's page stands upright when `portrait`); the body size is the first
// of five that fits the highlights, the totals and the counter rows.
Layout layout(const Page& page, shell::Rect window, shell::Rect content, float density, float k, bool portrait);

// The route's steps whose both ends lie inside the box: i for the step from
// cell i to cell i + 1.
std::vector<size_t> route_steps(const std::vector<std::pair<int32_t, int32_t>>& route, const Box& box);

// The whole map when nothing is explored.
Box explored_box(const rules::fog::Fog& fog, int32_t w, int32_t h);

// `follows`: 2 after a victory, 3 after a defeat, 0 from the hero window
// (the whole chronicle). None when the chronicle has nothing to sum up.
// From the hero window, its state comes back with Close.
ScreenResult open(const rules::playthrough::Game& game, uint8_t follows, bool lost,
                  const items_view::HeroWindowState& hero = {});

// The height the highlights block needs at a width, text size and margin.
float highlights_need(const std::vector<std::string>& texts, float width, float size, float margin);

// Draws the page; the answer when a button or key was used: 0 back to the
// hero window, 1 on after a victory, 2 on after a defeat, 3 watch the record.
// The map is the game's minimap picture of the explored box, with its fog.
std::optional<uint8_t> frame(const rules::playthrough::Game& game, qm_art::QmArt* art, const screen::Summary& page);

}  // namespace ui::summary
