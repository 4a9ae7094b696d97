#include "ui/screens/studio/icons/icons.hpp"

#include <array>
#include <utility>

#include "core/text/utf8.hpp"

namespace ui::studio::icons {

namespace {

constexpr std::array ALL{
    FLOPPY,
    FLOPPY_SECOND,
    ARROW_CCW,
    ARROW_CW,
    SHIELD_CHECK,
    PLAY,
    MAGNIFIER,
    FOLDED_MAP,
    OPEN_BOOK,
    CARET_UP,
    CARET_DOWN,
    SIDE_BAR,
    CROSS,
    GEAR,
    TWO_SQUARES,
    SCISSORS,
    CLIPBOARD,
    CLIPBOARD_LINES,
    DASHED_SQUARE_INNER,
    DASHED_SQUARE_CORNER,
    DIAGONAL_SPLIT,
    STAMP,
    CHECK,
    POINTER,
    BRUSH,
    ERASER,
    BUCKET,
    EYEDROPPER,
    DASHED_SQUARE,
    LASSO,
    WAND,
    SWORD,
    BUILDINGS,
    MAP_PIN,
    NODES,
    HAND,
    MINUS,
    PLUS,
    CIRCLE,
    OPPOSED_ARROWS,
    ZOOM_IN,
    ZOOM_OUT,
    FOUR_CORNERS,
    CROP_MARKS,
    BIN,
    CIRCLE_ARROWS,
    LEAVE_BOX,
    DOCUMENT_PLUS,
    OPEN_FOLDER,
    LAYERS,
    ARROW_LEFT,
    EYE,
    EYE_SHUT,
    LOCK,
    LOCK_OPEN,
    ARROW_RIGHT,
    TURN_RIGHT,
    BOLT,
    SQUARE,
    PEAKS,
    GRAINS,
    TREE,
    TUFT,
    PERSON,
    TOWER,
    CUBE,
};

// The layout texts' code points and the pictures they stand for.
constexpr std::pair<char32_t, char32_t> LAYOUT[] = {
    {0xE1DC, POINTER},               // select and move
    {0xE6F0, BRUSH},                 // terrain brush
    {0xE21E, ERASER},                // eraser
    {0xE392, BUCKET},                // fill
    {0xE568, EYEDROPPER},            // eyedropper
    {0xE69A, DASHED_SQUARE},         // marquee
    {0xEDC6, LASSO},                 // lasso
    {0xE6B6, WAND},                  // magic wand
    {0xEA48, STAMP},                 // stamp
    {0xE5BA, SWORD},                 // army
    {0xE102, BUILDINGS},             // building
    {0xE316, MAP_PIN},               // point
    {0xE6D0, NODES},                 // trigger zone
    {0xE298, HAND},                  // hand
    {0xE31A, FOLDED_MAP},            // the Map workspace
    {0xE0E6, OPEN_BOOK},             // the Story workspace, the studio guide
    {0xE30C, MAGNIFIER},             // the command field
    {0xE182, CHECK},                 // saved
    {0xE136, CARET_DOWN},            // the drawer, open
    {0xE13C, CARET_UP},              // the drawer, closed
    {0xE058, ARROW_LEFT},            // back to the menu
    {0xE5DE, ARROW_RIGHT},           // a link to a trigger or a dialog
    {0xE06C, TURN_RIGHT},            // where a dialog's choice leads
    {0xE244, BOLT},                  // the story's triggers
    {0xE45E, SQUARE},                // square brush
    {0xE18A, CIRCLE},                // round brush
    {0xE69C, PLUS},                  // add to the selection
    {0xE69E, MINUS},                 // subtract from the selection
    {0xE746, DASHED_SQUARE_INNER},   // select all
    {0xEAF8, DASHED_SQUARE_CORNER},  // deselect
    {0xE744, DIAGONAL_SPLIT},        // invert
    {0xE1CA, TWO_SQUARES},           // copy
    {0xEAE0, SCISSORS},              // cut
    {0xE196, CLIPBOARD},             // paste
    {0xE4A6, BIN},                   // delete
    {0xE7AE, PEAKS},                 // hills and mountains
    {0xE1DA, GRAINS},                // stones
    {0xE6DA, TREE},                  // a forest family
    {0xEBAE, TUFT},                  // thicket
};

}  // namespace

char32_t of(char32_t layout_point) {
    for (const auto& [from, to] : LAYOUT)
        if (from == layout_point) return to;
    return 0;
}

std::span<const char32_t> all() { return ALL; }

std::string text(char32_t glyph) {
    std::string out;
    text::append_utf8(out, glyph);
    return out;
}

}  // namespace ui::studio::icons
