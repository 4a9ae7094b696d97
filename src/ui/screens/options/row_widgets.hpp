// The options rows' widgets: the labelled row with its value button and
// help button, the sliders, the tabs, the check list and the help popup.
// Each is drawn and hit-tested in one call and answers this frame's input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/base/settings/settings.hpp"
#include "ui/screens/options/options.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::main_menu {

// The running row position: y is the top of the next row.
struct Cursor {
    float x = 0, y = 0, w = 0, h = 0;
};

struct RowButton {
    bool clicked = false;
    shell::Rect rect;
};

RowButton labelled_row_help(Cursor& c, const RowLayout& l, std::string_view label, std::string_view value,
                            std::optional<std::string_view> help);
void value_text_row(Cursor& c, const RowLayout& l, std::string_view label, std::string_view value,
                    std::optional<std::string_view> help);
bool scroll_button(shell::Rect r, std::string_view caption, bool phone, float size);
void help_button(const RowLayout& l, std::string_view text, float x, float width, float y);
void draw_help_pop(bool phone, float k);

std::optional<float> slider(shell::Rect track, float position);
std::optional<float> option_slider_step(shell::Rect box, std::string_view label, float position, float label_size,
                                        float step);
std::optional<float> slider_row_at(Cursor& c, const RowLayout& l, std::string_view label, float position, float step);
void slider_draw(Cursor& c, const RowLayout& l, settings::Settings& s, size_t index);
std::optional<float> tune_slider(Cursor& c, const RowLayout& l, std::string_view label, std::string_view value,
                                 std::optional<std::string_view> help, float position);

// True when a tab other than the current one was clicked.
bool tab_buttons(const std::vector<shell::Rect>& rects, std::optional<shell::Rect> clip, float caption_size,
                 bool cloud_allowed);
bool settings_button(shell::Rect r, std::string_view caption);

// One check of the general page at (x, y): box and label (wrapped to
// wrap_w when above 0, lines 18 apart); true when flipped.
bool draw_check(float x, float y, float k, const CheckItem& item, float row_h, float wrap_w = 0);

void draw_row(Row r, Cursor& c, const RowLayout& l, settings::Settings& s, const RowContext& ctx);
void language_row(Cursor& c, const RowLayout& l);
void send_log_row(Cursor& c, const RowLayout& l);
void bench_row(Cursor& c, const RowLayout& l, bool in_game);

// Opens the log file's folder, creating it for the owner only; the log
// line says when it cannot.
void open_log_folder();

// A text in the interface language, owned.
std::string translated(std::string_view t);

}  // namespace ui::main_menu
