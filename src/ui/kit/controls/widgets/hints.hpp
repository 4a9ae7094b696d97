// Hover tooltips and hint boxes near the pointer, drawn at once or queued to
// be drawn after the rest of the screen, with their 300 ms fade-in; the
// styled tooltip panel and the recolouring of its corner ornaments.
#pragma once

#include <cstdint>

#include "formats/qm/gfx/image.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::widgets {

inline constexpr float HINT_ALPHA = 160.0f / 255.0f;

// The hint's alpha now: it fades in over 300 ms; a gap of more than 500 ms
// or another text starts it again.
float hint_fade(const TipLines& lines, float max_alpha);
void tooltip(const TipLines& lines);
void queue_later(bool always, const TipLines& lines);
void draw_later();
// The panel near the pointer, kept 4 pixels inside the screen.
shell::Rect tooltip_rect(const TipLines& lines);
void tooltip_content(const TipLines& lines, float alpha);
void hint_box_always(const TipLines& lines, float width);
void tooltip_panel_styled(shell::Rect r, uint8_t style, float u);
// A corner ornament recoloured for a style (0 normal, 1 hostile, 2 neutral).
void tip_corner_image(qm::gfx::Image& image, uint8_t style);

}  // namespace ui::widgets
