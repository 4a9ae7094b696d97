// Phone window layouts: where a window of a design size goes and at which
// scale, upright or sideways, around the safe area and above the bottom bar;
// and the two-pane game windows, whose right pane an upright phone stacks
// under the left one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::window_layout {

struct Placement {
    bool placed = false;
    float k = 0;
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Placement&) const = default;
};

// The stack mode of the two-pane window being drawn, 0 to 3.
inline constinit local::Local<uint8_t> STACK{[] { return uint8_t(0); }};

Placement portrait_game_now(float w, float h);
Placement portrait_title_now(float w, float h);
Placement sideways_now(float w, float h);
Placement sideways_game_now(float w, float h);

// Replaces ui::display::WINDOW_K and returns the previous value.
float exit_scale();

bool portrait();
float title_bottom();
// The design height a title window of width w can fill; 0 for none.
float portrait_title_fill(float w);
struct BookSize {
    bool upright = false;
    float w = 0, h = 0;
    bool operator==(const BookSize&) const = default;
};
BookSize upright_book_video(float w);

void scaled(uint8_t mode, const std::function<void()>& draw);
std::array<float, 4> portrait_k_for(uint8_t mode);
float height_of(uint8_t mode);
// The two-pane window's rectangle for the current STACK.
shell::Rect window();
shell::Rect upper(shell::Rect win);
shell::Rect divider(shell::Rect win);
// Upright, stack mode 1: the silver line between the stacked panes.
void seam(shell::Rect win);
// The titled window frame and its silver lines between the panes and along
// the divider strip, drawn over the window's content.
void frame(shell::Rect win);
// An element given in the source game's window coordinates.
shell::Rect at(shell::Vec2 origin, float x, float y, float w, float h);

struct MarketPanes {
    std::array<shell::Rect, 4> buttons;
    std::array<shell::Rect, 4> panes;
    int rows = 4;
    float row_h = 0;
    float caption_y = 0;
};
MarketPanes market_panes_in(shell::Rect r, float s);

}  // namespace ui::window_layout

// The title's phone menus live here because the title placements above need
// the upright one's room; the title screen draws by them (ui/main_menu).
namespace ui::main_menu {

// The phone layouts; `active` false leaves the rest unset.
struct MenuLayout {
    bool active = false;
    std::array<shell::Rect, 5> ovals{};
    // The first `tiles` are laid out: five, or six with the store's tile.
    std::array<shell::Rect, 6> chips{};
    size_t tiles = 5;
    float chips_top = 0;
    float chip_height = 0;
    float foot_y = 0;
    float logo_top = 0;
    float scale = 1;
};

// Desktop (and landscape-phone) oval i: 214 k by 112 k, centred at
// (232 + 92 i) k + u.
shell::Rect desktop_oval(size_t i, float w, float k, float u);

// Upright phone: t the top inset, q the reserved block height, text the
// text-size setting. Windows get the room above the chips.
MenuLayout portrait_menu(float w, float h, float k, float dp, float t, float q, float text, size_t tiles = 5);
// Landscape phone with side chips; l, r, t the safe insets.
MenuLayout sideways_menu(float w, float h, float k, float dp, float u, float r, float t, size_t tiles = 5);

// The height the install's help takes on an upright title, 0 without it.
inline constinit local::Local<float> BLOCK_RESERVE{[] { return 0.0f; }};
}  // namespace ui::main_menu
