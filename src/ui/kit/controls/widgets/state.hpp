// The widgets' cross-frame state and input gates. Widgets are functions
// called once per frame; what must outlive a frame (the focused field, the
// keys held for repeat, the gates that keep widgets from reacting) lives in
// these per-thread slots. Every read of input goes through ui::frame_input.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/input/mapped/mapped.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::widgets {

inline constexpr size_t UNSET = std::numeric_limits<size_t>::max();

struct Focus {
    // A number field's edit buffer while focused; empty for text fields.
    std::string text;
    uint64_t id = 0;
    size_t caret = UNSET;
    size_t anchor = UNSET;
};

// A press followed in the phone list: whether it began on a row, that row,
// the pointer then and the first visible row then.
struct PopupPress {
    bool on_row = false;
    size_t row = 0;
    float x = 0, y = 0;
    size_t first_at_press = 0;
};

// The one open drop-down list.
struct Popup {
    std::optional<PopupPress> press;
    std::vector<std::pair<int64_t, std::string>> items;
    std::string filter;
    bool phone = false;
    float dp = 0;
    uint64_t id = 0;
    shell::Rect rect;
    size_t first = 0;
    // The filter line's caret and anchor, both unset when opened.
    size_t caret = UNSET, anchor = UNSET;
    size_t rows = 0;
    float scale = 1;
    float row_h = 0, head_h = 0;
    bool keyboard = false;
    // The shell's frame it opened in: the press of that frame opened it (a
    // tap that came and went within one frame) and is no press outside it.
    std::optional<uint64_t> opened_in;
};

// The scrollbar whose thumb is being dragged.
struct ScrollDrag {
    bool active = false;
    shell::Rect rect;
    float grab = 0;
};

// The hint last drawn: its text key, when it appeared and when it was last drawn (ms).
struct HintShown {
    std::string key;
    double start_ms = 0, last_ms = 0;
};

using TipLines = std::vector<std::pair<std::string, shell::Color>>;
struct LaterTip {
    TipLines lines;
    float alpha = 0;
};

// The text the on-screen keyboard strip shows: the field's text, its id and its caret.
struct KeyboardText {
    std::string text;
    uint64_t id = 0;
    size_t caret = 0;
};

using KeyCode = uint16_t;

template <class T>
using Slot = local::Local<local::Cell<T>>;

inline constinit Slot<std::optional<Focus>> FOCUS{[] { return local::Cell<std::optional<Focus>>(); }};
inline constinit Slot<std::optional<Popup>> POPUP{[] { return local::Cell<std::optional<Popup>>(); }};
inline constinit Slot<std::optional<std::pair<uint64_t, int64_t>>> PICKED{
    [] { return local::Cell<std::optional<std::pair<uint64_t, int64_t>>>(); }};
inline constinit local::Local<bool> BLOCKED{[] { return false; }};
inline constinit local::Local<bool> CLAIMED{[] { return false; }};
inline constinit Slot<std::vector<std::pair<KeyCode, double>>> HELD{
    [] { return local::Cell<std::vector<std::pair<KeyCode, double>>>(); }};
struct RepeatKey {
    std::optional<KeyCode> key;
    double since = 0;
};
inline constinit local::Local<RepeatKey> REPEAT_KEY{[] { return RepeatKey(); }};
inline constinit local::Local<std::optional<KeyCode>> HELD_KEY{[] { return std::optional<KeyCode>(); }};
inline constinit local::Local<bool> OUTSIDE_TAP{[] { return false; }};
inline constinit local::Local<std::optional<uint64_t>> DRAG{[] { return std::optional<uint64_t>(); }};
// The text the on-screen keyboard strip edits, its field and caret.
inline constinit Slot<KeyboardText> KEYBOARD_TEXT{[] { return local::Cell<KeyboardText>(); }};
// Set by every focused field that wants the on-screen keyboard this frame.
inline constinit local::Local<bool> KEYBOARD_WANTED{[] { return false; }};
// Whether the system keyboard was last asked to show.
inline constinit local::Local<bool> KEYBOARD_SHOWN{[] { return false; }};
inline constinit Slot<ScrollDrag> SCROLL_DRAG{[] { return local::Cell<ScrollDrag>(); }};
// Hover hints on (the player's setting).
inline constinit local::Local<bool> HINTS{[] { return true; }};
inline constinit Slot<HintShown> HINT_SHOWN{[] { return local::Cell<HintShown>(); }};
inline constinit Slot<std::vector<LaterTip>> LATER{[] { return local::Cell<std::vector<LaterTip>>(); }};

// Identity and focus.
uint64_t field_id(std::string_view label);
void take_focus(std::string_view label);
// The same with the field's whole text selected, so typing replaces it.
void take_focus_selected(std::string_view label);
void set_focus(std::string text, uint64_t id);
void clear_focus();
// A focused field asks for the keyboard: the strip shows its text and caret.
void ask_keyboard(std::string_view text, uint64_t id, size_t caret);
void fields_end_frame();
bool popup_open();

// The active shell's screen size in screen units; 0 x 0 without one.
shell::Size screen_size();

// Pointer and presses.
bool pointer_in(float x, float y, float w, float h);
bool tapped_in(shell::Rect r, std::source_location where = std::source_location::current());
bool clicked();
bool right_clicked();
// A hand at work on a mouse button: one is down, or went down or up this
// frame (a quick click does both in one).
bool hand_on_button();
float wheel();
void swipe_rows(shell::Rect r, float row_height);

// Keys.
bool key(KeyCode k);
bool esc_pressed();
bool enter_pressed();
std::optional<bool> answer_key();
bool ok_key_pressed();
bool ok_key_released();
// A key down at some moment of this frame: down at its end, or gone down or
// up in it. A chord pressed and let go within one frame (a quick one on a
// slow machine) still counts its modifier.
bool key_in_frame(KeyCode k);
bool shortcut_held();
// Either Shift down at some moment of this frame.
bool shift_held();
uint64_t key_repeat(KeyCode k);
void track_held_key();
// A key held: the one the repeat follows, or one it leaves out (Alt, F10,
// Backspace) down.
bool key_held();
bool outside_tap(const std::vector<shell::Rect>& windows, shell::Rect bar, mapped::Point start, mapped::Point end,
                 float threshold);

// Sets the drawing scissor to a rectangle for its lifetime; on drop the pan
// state's own scissor comes back.
class Clip {
public:
    explicit Clip(shell::Rect r);
    ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;
};

}  // namespace ui::widgets
