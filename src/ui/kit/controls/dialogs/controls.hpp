// The small drawing operations the dialogs are built from: resource icons
// with drawn fallbacks, the dialog's button, an item's or a spell's tooltip,
// and the scrolling of the text rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::assets {
class Assets;
}

namespace ui::dialog {

// The window picture of a resource kind at a size ("res1-44" up to 48),
// none for kinds without one.
std::optional<std::string> resource_picture(uint8_t kind, float size);
// Centred on (x, y): the install's picture, else a drawn icon.
void resource_icon(uint8_t kind, float x, float y, float size);
// The drawn icon alone.
void vector_icon(uint8_t kind, float x, float y, float size);

// The label's size for a button of that height: 13.8 DP on a phone.
float button_label_size(float height);
// Answers whether it was clicked this frame (and queues the click cue).
bool dialog_button(std::string_view label, bool enabled, float x, float y, float width, float height);

struct Tip {
    uint32_t id = 0;
    TipKind kind = TipKind::None;
    shell::Rect rect;
    bool operator==(const Tip&) const = default;
};
void draw_tip_padded(const Tip& tip, const rules::playthrough::Game* game, const assets::Assets& assets, float scale,
                     float inset);

// The first visible of `total` rows with `visible` shown, moved by wheel,
// keys and drag; stored in the dialog's scroll.
size_t scrolled(Dialog& dialog, size_t total, size_t visible, shell::Rect area, float k);

// Filled shapes in screen pixels.
void fill_triangle(shell::Vec2 a, shell::Vec2 b, shell::Vec2 c, shell::Color colour);
void fill_ellipse(float cx, float cy, float rx, float ry, shell::Color colour);
void stroke_ellipse(float cx, float cy, float rx, float ry, float width, shell::Color colour);

}  // namespace ui::dialog
