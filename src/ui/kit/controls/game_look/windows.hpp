// The source game's windows and buttons: the window with its shadow,
// surface, title bar, corner ornaments, close button and steel outlines (and
// its taller-titled phone form), the outline-only window, silver and glow
// frames, and the marble, red, pill and close buttons with drawn fallbacks
// for an install that lacks their pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::game_look {

struct WindowOut {
    shell::Rect content;
    bool closed = false;
};

// `covered` are panels the caller draws over the window next, opaque and
// whole: the surface under them is left out.
WindowOut window_styled(shell::Rect r, std::string_view title, uint8_t kind, bool with_close,
                        std::optional<shell::Color> title_color = std::nullopt, float title_scale = 1,
                        std::span<const shell::Rect> covered = {});
WindowOut window_grown(shell::Rect r, std::string_view title, uint8_t kind, bool with_close);
WindowOut window_with_title_color_grown(shell::Rect r, std::string_view title, uint8_t kind, bool with_close,
                                        shell::Color title_color);
// What a grown window of the kind at `r` covers opaque and whole (its
// surface, grown as its title asks), or none when its surface shows through.
std::optional<shell::Rect> grown_surface(shell::Rect r, uint8_t kind);
// The grown windows' title scale (times k), and how much taller their title bar is.
float grown_scale();
float title_grow();
void window_frames_titled(shell::Rect r, float step);

void silver_line(float x1, float y1, float x2, float y2, float thickness);
void glow_frame(shell::Rect r, shell::Color color, bool strong);

bool pill_button(shell::Rect r, std::string_view label, bool enabled, bool selected);
bool close_button_at(shell::Rect icon, shell::Rect hit, bool red);
bool close_button(bool red, float x, float y, float size);
// The close button's hit rectangle: the icon on a desktop; on a phone 44 dp
// wide centred on the icon within the screen, at most as tall, ending at `bottom`.
shell::Rect close_hit(shell::Rect icon, float bottom);
bool battle_exit_frame(shell::Rect r, std::string_view title, float scale);

}  // namespace ui::game_look
