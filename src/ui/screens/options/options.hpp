// The options window: the general page and the five groups of rows, drawn
// over the title's backdrop or the world map, editing the settings record
// live; Cancel puts back the copy taken when the window opened.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/base/settings/settings.hpp"
#include "ui/screens/options/rows.hpp"
#include "ui/screens/options/slots.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::main_menu {

// One frame of the window (or of its key assignment); true in the frame it
// closes, kept or put back. `wide_default`: what "Wide front row" shows
// while unset; `in_game`: a game is under way.
bool options_window(settings::Settings& s, bool wide_default, bool in_game);

void open_group(std::optional<Group> g);
// Closes keeping every change (the game bar was used under the window).
void close_options_kept();
// Pins the help text of the row of that name; other names do nothing.
void scene_help(std::string_view row_name);

// Closing rules shared by both layouts.
enum class Outcome : uint8_t { Stay, Keep, PutBack };
struct FrameInput {
    bool tab_switched = false, apply = false, enter = false, cancel = false, closed = false, escape = false;
};
Outcome outcome_of(const FrameInput& in);
// Ends the window: page, scrolls and pinned help reset; the record put back
// from the snapshot when asked (the live keys follow the restored pairs; the
// minimap corner stays as it is now).
void close_window(settings::Settings& s, bool put_back);
// Takes the snapshot when none is held.
void snapshot_if_new(const settings::Settings& s);

// The phone form on the current screen.
bool phone_now();

// The row layout of both forms.
struct RowLayout {
    bool phone = false;
    float k = 1;
    float row_h = 28, gap = 8, label_size = 14, spacing = 17, least_value = 170;
};
RowLayout desktop_rows(float k, float size);
RowLayout phone_rows(float k);

// A row's label wrapped to a width, cached across frames.
const std::vector<std::string>& wrap_label(std::string_view label, float width, float size);
// The widest of those lines, measured once with them.
float widest_label_line(std::string_view label, float width, float size);
// Drops the label cache (tests, benchmarks).
void clear_label_wraps();

// Desktop window geometry: logical size and the factor it is drawn at.
struct DesktopWindow {
    float w = 774, h = 516;
    std::optional<float> window_k;  // set when the window shrinks to fit
};
DesktopWindow desktop_window(float size, float k, float available_h);

// Phone geometry.
std::vector<shell::Rect> upright_tabs(shell::Rect content, size_t count);
struct TabColumn {
    std::vector<shell::Rect> tabs;
    float gap = 6, height = 44;
    float overflow = 0;
};
TabColumn sideways_tabs(shell::Rect content, size_t count, float space_bottom);
std::vector<float> bottom_row_widths(const std::vector<float>& widths, float available, float gap);

// Key assignment.
void open_keys();
void open_keys_from_help();
// Takes the key for the listening action unless a key button was clicked
// this frame; `keys` follows the key map.
void take_new_key(settings::Settings& s, bool clicked_this_frame);
// The desktop key window's height for the text size, falling back to the
// normal size when the larger one would shrink the interface.
float keys_window_height(float size, float k, float screen_h);
// One frame of the key window; true when one opened from the key help closes.
bool keys_window(settings::Settings& s, bool in_game);

}  // namespace ui::main_menu
