// The studio's icons: glyphs of the Material Icons font (the Debian package
// fonts-material-design-icons-iconfont), merged into every toolkit font.
// Pictures are named by what they show; the code points that the studio's
// layout texts give (U+E1DC and so on, from another icon font) reach the
// same pictures through `of`, one table for every studio screen.
#pragma once

#include <span>
#include <string>

namespace ui::studio::icons {

// Material Icons code points, by picture.
inline constexpr char32_t FLOPPY = 0xE161;                // save
inline constexpr char32_t FLOPPY_SECOND = 0xEB60;         // save_as
inline constexpr char32_t ARROW_CCW = 0xE166;             // undo
inline constexpr char32_t ARROW_CW = 0xE15A;              // redo
inline constexpr char32_t SHIELD_CHECK = 0xE8E8;          // verified_user
inline constexpr char32_t PLAY = 0xE037;                  // play_arrow
inline constexpr char32_t MAGNIFIER = 0xE8B6;             // search
inline constexpr char32_t FOLDED_MAP = 0xE55B;            // map
inline constexpr char32_t OPEN_BOOK = 0xEA19;             // menu_book
inline constexpr char32_t CARET_UP = 0xE5CE;              // expand_less
inline constexpr char32_t CARET_DOWN = 0xE5CF;            // expand_more
inline constexpr char32_t SIDE_BAR = 0xF114;              // view_sidebar
inline constexpr char32_t CROSS = 0xE5CD;                 // close
inline constexpr char32_t GEAR = 0xE8B8;                  // settings
inline constexpr char32_t TWO_SQUARES = 0xE14D;           // content_copy
inline constexpr char32_t SCISSORS = 0xE14E;              // content_cut
inline constexpr char32_t CLIPBOARD = 0xE14F;             // content_paste
inline constexpr char32_t CLIPBOARD_LINES = 0xE85D;       // assignment
inline constexpr char32_t DASHED_SQUARE_INNER = 0xE162;   // select_all
inline constexpr char32_t DASHED_SQUARE_CORNER = 0xEBB6;  // deselect
inline constexpr char32_t DIAGONAL_SPLIT = 0xE3E8;        // flip
inline constexpr char32_t STAMP = 0xE982;                 // approval
inline constexpr char32_t CHECK = 0xE5CA;                 // check
inline constexpr char32_t POINTER = 0xF1E2;               // north_west
inline constexpr char32_t BRUSH = 0xE3AE;                 // brush
inline constexpr char32_t ERASER = 0xE243;                // format_paint
inline constexpr char32_t BUCKET = 0xE23A;                // format_color_fill
inline constexpr char32_t EYEDROPPER = 0xE3B8;            // colorize
inline constexpr char32_t DASHED_SQUARE = 0xE3C2;         // crop_free
inline constexpr char32_t LASSO = 0xE155;                 // gesture
inline constexpr char32_t WAND = 0xE663;                  // auto_fix_high
inline constexpr char32_t SWORD = 0xEAE9;                 // sports_martial_arts
inline constexpr char32_t BUILDINGS = 0xEA40;             // apartment
inline constexpr char32_t MAP_PIN = 0xE0C8;               // location_on
inline constexpr char32_t NODES = 0xEBBB;                 // polyline
inline constexpr char32_t HAND = 0xE925;                  // pan_tool
inline constexpr char32_t MINUS = 0xE15B;                 // remove
inline constexpr char32_t PLUS = 0xE145;                  // add
inline constexpr char32_t CIRCLE = 0xEF4A;                // circle
inline constexpr char32_t OPPOSED_ARROWS = 0xE8D4;        // swap_horiz
inline constexpr char32_t ZOOM_IN = 0xE8FF;               // zoom_in
inline constexpr char32_t ZOOM_OUT = 0xE900;              // zoom_out
inline constexpr char32_t FOUR_CORNERS = 0xEA10;          // fit_screen
inline constexpr char32_t CROP_MARKS = 0xE3BE;            // crop
inline constexpr char32_t BIN = 0xE872;                   // delete
inline constexpr char32_t CIRCLE_ARROWS = 0xE863;         // autorenew
inline constexpr char32_t LEAVE_BOX = 0xE9BA;             // logout
inline constexpr char32_t DOCUMENT_PLUS = 0xE89C;         // note_add
inline constexpr char32_t OPEN_FOLDER = 0xE2C8;           // folder_open
inline constexpr char32_t LAYERS = 0xE53B;                // layers
inline constexpr char32_t ARROW_LEFT = 0xE5C4;            // arrow_back
inline constexpr char32_t EYE = 0xE8F4;                   // visibility
inline constexpr char32_t EYE_SHUT = 0xE8F5;              // visibility_off
inline constexpr char32_t LOCK = 0xE897;                  // lock
inline constexpr char32_t LOCK_OPEN = 0xE898;             // lock_open
inline constexpr char32_t ARROW_RIGHT = 0xE5C8;           // arrow_forward
inline constexpr char32_t TURN_RIGHT = 0xE5DA;            // subdirectory_arrow_right
inline constexpr char32_t BOLT = 0xEA0B;                  // bolt
inline constexpr char32_t SQUARE = 0xE3C1;                // crop_square
inline constexpr char32_t PEAKS = 0xE564;                 // terrain
inline constexpr char32_t GRAINS = 0xE3EA;                // grain
inline constexpr char32_t TREE = 0xEA63;                  // park
inline constexpr char32_t TUFT = 0xF205;                  // grass
inline constexpr char32_t PERSON = 0xE7FD;                // person
inline constexpr char32_t TOWER = 0xEAAD;                 // fort
inline constexpr char32_t CUBE = 0xE9FE;                  // view_in_ar

// The picture of a code point the studio's layout texts name; nothing (0)
// for one the table does not hold.
char32_t of(char32_t layout_point);

// Every picture above, once: the font's glyph ranges are made from them.
std::span<const char32_t> all();

// A glyph as UTF-8, ready to stand in a label.
std::string text(char32_t glyph);

}  // namespace ui::studio::icons
