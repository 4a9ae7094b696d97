// The title screen's arithmetic, apart from drawing: where the ovals, chips
// and title sit, which part of the castle picture fills the screen, which
// flame frames show at a time, and the texts of the corner marks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/kit/base/settings/choices.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace ui::main_menu {

// MORVEK_MENU_FRAME: "cropped" crops the backdrop; any other value leaves the
// setting's choice (none when unset).
std::optional<MenuFrame> menu_frame_override(const char* value);

// A frame can be drawn only on a screen with room and a usable scale; a 0x0
// window or a k of zero or NaN would cross the bounds of later clamps.
bool drawable(float w, float h, float k);

// The canvas offset: 0 when the screen is short or wide enough, else the
// half of what exceeds 720 k.
float canvas_offset(float w, float h, float k);

// The first oval (0 to 4) whose rectangle holds the point, edges included.
std::optional<size_t> hovered_oval(const std::array<shell::Rect, 5>& ovals, shell::Vec2 p);
// The largest right edge among ovals overlapping the band, 0 when none does.
float oval_edge(const std::array<shell::Rect, 5>& ovals, float top, float bottom);

// The part of a tw x th picture that fills a w x h screen.
shell::Rect castle_source(MenuFrame frame, float w, float h, float tw, float th);

// The plate flames at t milliseconds: frames of the 4x4 atlas and their alphas.
struct PlateFlames {
    uint32_t frame = 0, next = 1;
    float alpha = 0, next_alpha = 0;
    bool operator==(const PlateFlames&) const = default;
};
PlateFlames plate_flames(int64_t ms);
shell::Rect plate_flame_source(uint32_t frame);

// The title flames at t seconds: nine frames at ten a second.
struct TitleFlames {
    uint32_t frame = 0, next = 1;
    float alpha = 0.85f, next_alpha = 0;
};
TitleFlames title_flames(double seconds);

// Loader dot j's alpha at t seconds; never above 1 whatever the sign of t.
float loader_dot_alpha(int j, double seconds);

// "v" and the program's version, as the studio and the log name it.
std::string version_label();

// The server mark's text and dot colour; none for an unknown status.
struct ServerMark {
    std::string_view text;
    shell::Color dot;
};
std::optional<ServerMark> server_mark_of(uint8_t status);

// The room a phone's rounded corner takes from a text at baseline y, size h.
float corner_allowance(float screen_h, float radius, float y, float h);

}  // namespace ui::main_menu
