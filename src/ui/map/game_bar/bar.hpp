// The in-game bar: eight ovals, the time (or the three time buttons while the
// pointer is over the middle) and the four resource figures. Drawn once a
// frame by the screen that shows it; it answers what was clicked and the
// caller acts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/kit/base/display/display.hpp"
#include "ui/map/game_bar/layout.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::playthrough {
class Game;
}

namespace ui::game_bar {

enum class OvalLook : uint8_t { Normal = 0, Disabled = 1, Active = 2, Marked = 3 };

// Oval indices: 0 main menu, 1 sound settings, 2 save, 3 load, 4 hero,
// 5 army, 6 spell book, 7 scenario map; 8 is no click.
inline constexpr uint8_t NO_OVAL = 8;
// The layout slot of oval i: 0 1 3 2 | 4 5 6 7.
inline constexpr std::array<size_t, 8> OVAL_SLOT = {0, 1, 3, 2, 4, 5, 6, 7};
// Time codes: 0 wait 1 hour, 1 centre on the hero, 2 wait 4 hours, 3 none.
inline constexpr uint8_t NO_TIME = 3;

using Looks = std::function<OvalLook(uint8_t)>;
using Lines = std::vector<std::pair<std::string, shell::Color>>;

// The click that wins among those of one frame.
uint8_t first_oval(const std::vector<uint8_t>& clicked);
uint8_t first_time(const std::vector<uint8_t>& clicked);

std::pair<uint8_t, std::optional<std::string>> oval(uint8_t index, shell::Rect rect, OvalLook look);
std::pair<uint8_t, std::optional<std::string>> time_button(uint8_t index, shell::Rect rect);
// The three time buttons' rectangles for a bar.
shell::Rect time_rect(uint8_t index, const shell::Rect& bar, float v);
// Whether the pointer is in the box that shows the time buttons, edges included.
bool in_time_box(float px, float py, const shell::Rect& bar, float v);

Lines time_lines(const rules::playthrough::Game& game);
// The sideways phone's fitting: the wrapped pieces and the scale they fit at.
std::pair<Lines, float> stack_time(const Lines& lines, float max_width, float k, float max_height);
// "- 12", or "- 12 / 3" with mana wages.
std::string wages_text(int32_t gold, int32_t mana);
void resources(const rules::playthrough::Game& game, const display::Insets& safe, float strip_top, float strip_height,
               float bar_x, float bar_w, float screen_w, float screen_h);

// Where figure i's centre goes: its eighth point, moved inward to fit a
// rounded corner.
float figure_centre(const display::Insets& safe, int i, float bar_x, float bar_w, float left_extent, float right_extent,
                    float test_y, float screen_w, float screen_h);

std::pair<uint8_t, uint8_t> draw_bar(const rules::playthrough::Game& game, const Looks& looks, bool time_allowed);

}  // namespace ui::game_bar
