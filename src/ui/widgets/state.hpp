// The widgets' cross-frame state and input gates. Widgets are functions
// called once per frame; what must outlive a frame (the focused field, the
// keys held for repeat, the gates that keep widgets from reacting) lives in
// these per-thread slots. Every read of input goes through ui::input.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "local/local.hpp"
#include "ui/input/mapped.hpp"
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

// Stand-in for ui::widgets: Popup holds only the owning field's id; the list's rows and placement are placeholders.
struct Popup {
    uint64_t id = 0;
};

using KeyCode = uint16_t;

template <class T>
using Slot = local::Local<local::Cell<T>>;

inline constinit Slot<std::optional<Focus>> FOCUS{[] { return local::Cell<std::optional<Focus>>(); }};
inline constinit Slot<std::optional<Popup>> POPUP{[] { return local::Cell<std::optional<Popup>>(); }};
inline constinit Slot<std::optional<std::pair<uint64_t, int64_t>>> PICKED{
    [] { return local::Cell<std::optional<std::pair<uint64_t, int64_t>>>(); }};
inline constinit local::Local<bool> BLOCKED{[] { return false; }};
inline constinit local::Local<bool> SWALLOWED{[] { return false; }};
inline constinit local::Local<bool> CLAIMED{[] { return false; }};
inline constinit local::Local<std::optional<input::Point>> POINTER{[] { return std::optional<input::Point>(); }};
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
// The text the on-screen keyboard strip edits, and its field.
inline constinit Slot<std::pair<std::string, uint64_t>> KEYBOARD_TEXT{
    [] { return local::Cell<std::pair<std::string, uint64_t>>(); }};

// Identity and focus.
uint64_t field_id(std::string_view label);
void take_focus(std::string_view label);
void set_focus(std::string text, uint64_t id);
void clear_focus();
void set_keyboard_text(std::string_view text, uint64_t id);
void fields_end_frame();
bool popup_open();

// Pointer and presses.
input::Point pointer();
bool pointer_in(float x, float y, float w, float h);
bool mouse_in(float x, float y, float w, float h);
bool tapped_in(shell::Rect r);
bool clicked();
bool right_clicked();
float wheel();
void swipe_rows(shell::Rect r, float row_height);

// Keys.
bool key(KeyCode k);
bool esc_pressed();
bool enter_pressed();
std::optional<bool> answer_key();
bool ok_key_pressed();
bool ok_key_released();
bool any_key_pressed();
bool shortcut_held();
uint64_t key_repeat(KeyCode k);
void track_held_key();
bool outside_tap(const std::vector<shell::Rect>& windows, shell::Rect bar, input::Point start, input::Point end,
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
