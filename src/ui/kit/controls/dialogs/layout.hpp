// The sizes of the two dialog layouts: the compact offer box and the event
// window whose size follows its content. Lengths are design pixels times the
// window scale unless a field says pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/kit/controls/widgets/markup_row.hpp"

namespace ui::dialog {

// What the layouts read of the screen and the display settings each frame.
struct Screen {
    float w = 0, h = 0;  // pixels
    float bar = 0;       // the bottom bar's height, B
    float title = 0;     // the title's extra height, T
    float dp = 0;        // density, 0 = off
    float ts = 1;        // text size, at least 1
    bool large = false;  // large windows
    float base = 1;      // the snapped base scale
    float k = 1;         // the chrome scale
    static Screen current();
    // A screen too small to hold a dialog (a minimised window reports 0 x 0).
    bool degenerate() const { return w <= 12 || h <= 12; }
    bool portrait_phone() const { return dp > 0 && h > w; }
};

// The item names under the icons of an item row: their size and the height
// the row gains for them (design pixels).
inline constexpr float ITEM_NAME = 13;
inline constexpr float ITEM_NAME_ROW = 18;

// A body row: a markup row with its style (0..3, 4 for a `lines` row).
struct BodyRow {
    widgets::MarkupRow row;
    uint8_t style = 0;
    bool beside = false;  // narrowed by the picture column
};

struct EventLayout {
    std::vector<BodyRow> rows;
    size_t beside_rows = 0;
    std::vector<std::string> caption;
    float caption_block = 0;
    float width = 0;       // content width
    float text_scale = 1;  // t
    float scale = 1;       // s
    float font = 0;        // pixels
    float row_height = 0;  // pixels
    bool picture = false;
    float picture_w = 0, picture_h = 0;
    bool picture_above = false;
    bool flows = false;  // the markup flows around the picture
    float picture_column = 0;
    float picture_block = 0;  // picture + 1 + caption block
    float wrap = 0;           // pixels
    float resources = 0, items_lost = 0, items_received = 0, spells = 0, units_joined = 0, units_departed = 0, note = 0,
          lower = 0;
    size_t resource_columns = 1;
    float lower_room = 0;   // what of the lower part shows unscrolled
    float text_height = 0;  // design
    float box = 0;          // text box height G
    size_t visible = 0;
    float enlarge = 1;
    float picture_factor = 1;
    float button_extra = 0;  // pixels
    float design_height = 0;
};

// Scales at or near a whole number become it (display::snap).
float snap(float s);
// Whether the dialog shows nothing but learnt spells.
bool spell_only(const Dialog& d);

EventLayout event_layout(const Dialog& d, bool phone, float s, float t, float w, const Screen& screen);

// The event window as drawn this frame.
struct EventFrame {
    EventLayout layout;
    float s0 = 1;
    float margin = 0;                            // side margin, pixels
    float button_w = 0, button_h = 0, band = 0;  // pixels
    bool big_button = false;                     // the phone's large button
    float card = 0;                              // pixels the window grew so the first spell card fits
    shell::Rect window;
};
// With a game, a spell-only dialog grows to hold its first spell's card.
EventFrame event_frame(const Dialog& d, const Screen& screen, const rules::playthrough::Game* game = nullptr);

// A spell's card as a tooltip, in pixels (the side margin's padding
// included); none when the game lacks the spell.
std::optional<shell::Vec2> spell_tip_size(const rules::playthrough::Game* game, uint32_t spell, const Screen& screen,
                                          float s, float margin);

// The offer box as drawn this frame.
struct OfferFrame {
    float s = 1, t = 1;
    float content = 114, picture_h = 210, picture_column = 106;
    float top = 114;
    float text_column = 0, wrap = 0;  // design; wrap in pixels
    float font = 0, row_height = 0;   // pixels
    std::vector<BodyRow> rows;
    float text_box = 0;  // pixels
    size_t visible = 0;
    shell::Rect window;
};
OfferFrame offer_frame(const Dialog& d, const Screen& screen);

// The text scale both layouts start from.
float base_text_scale(const Screen& screen);

}  // namespace ui::dialog
