// The row layout behind every field list of the map editor: a form is made
// over a scrolled content rectangle each frame, then one method a row, top
// to bottom, draws the row only while it lies in the visible band, edits the
// caller's value in place, remembers which field changed (the edit's merge
// key) and moves the cursor down whether it drew or not, so the laid-out
// height is known after the last row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "formats/qm/qmm/fields.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::editor::form {

// (value, label) pairs of a picker.
using Options = widgets::Items;

// What the player did to an event list this frame.
namespace list_action {
struct Add {
    uint16_t event = 0;
    bool operator==(const Add&) const = default;
};
struct Remove {
    size_t position = 0;
    bool operator==(const Remove&) const = default;
};
}  // namespace list_action
using ListAction = std::variant<std::monostate, list_action::Add, list_action::Remove>;

// One picker of a shared row.
struct Column {
    int64_t* value = nullptr;
    const Options* options = nullptr;
    float weight = 1;
};

// s = max(text scale, 1).
float scale();

// Escape closes a window only while no field has the focus and no list is
// open: asked before the window's fields take the key.
bool window_escape();
// A window over the dimmed screen: its fill, gold outline and title.
void window_frame(shell::Rect r, std::string_view title, float title_y);

struct Form {
    std::string prefix;
    std::optional<std::string> changed;
    float x = 0, y = 0, width = 0;
    float top = 0, bottom = 0;
    float start = 0;
    float label_width = 0;

    // Over the content rectangle scrolled by `scroll`; the label column is
    // min(0.42 width, 170).
    static Form over(std::string prefix, shell::Rect content, float scroll);

    // "{prefix}:{key}"
    std::string id(std::string_view key) const;
    // Whether a row of that height at the cursor lies in the band.
    bool shows(float height) const;
    float height() const { return y - start; }
    // Marks the field as changed without drawing.
    void mark(std::string_view key) { changed = id(key); }

    void num(std::string_view key, std::string_view label, int8_t& v, int64_t min, int64_t max);
    void num(std::string_view key, std::string_view label, int16_t& v, int64_t min, int64_t max);
    void num(std::string_view key, std::string_view label, uint16_t& v, int64_t min, int64_t max);
    void num(std::string_view key, std::string_view label, uint32_t& v, int64_t min, int64_t max);
    void num(std::string_view key, std::string_view label, uint8_t& v, int64_t min, int64_t max);
    void pick(std::string_view key, std::string_view label, uint8_t& v, const Options& options);
    void pick(std::string_view key, std::string_view label, int16_t& v, const Options& options);
    void pick(std::string_view key, std::string_view label, uint16_t& v, const Options& options);
    void flag(std::string_view key, std::string_view label, bool& v);
    // A byte switched between 0 and 1 (any other value shows as on).
    void flag(std::string_view key, std::string_view label, uint8_t& v);
    void text(std::string_view key, std::string_view label, std::string& v);
    void memo(std::string_view key, std::string_view label, std::string& v, uint32_t lines);
    // A text already translated, wrapped to the width.
    void note(std::string_view text, shell::Color colour);
    bool button(std::string_view label, bool enabled);
    void slot_header(std::string_view a, std::string_view b, std::string_view c);
    void slot(std::string_view key, const Options& options, uint8_t& pick, uint8_t& a, int64_t max_a, uint8_t& b,
              int64_t max_b);
    void troops(std::string_view key, const Options& units, std::array<qm::qmm::TroopSlot, 6>& slots);
    void pick_row(std::string_view key, std::span<const Column> columns);
    void relations(std::string_view key, std::array<int8_t, 4>& attitudes);
    void threshold(std::string_view key, std::string_view label, int16_t& v, uint16_t max);
    ListAction event_list(std::string_view key, std::span<const uint16_t> events, const Options& options);
    // A 30-high heading over a group of rows.
    void section(std::string_view title);

private:
    template <class T>
    void num_of(std::string_view key, std::string_view label, T& v, int64_t min, int64_t max);
    template <class T>
    void pick_of(std::string_view key, std::string_view label, T& v, const Options& options, int64_t lo, int64_t hi);
    void label(std::string_view text, float row_y) const;
};

// The option lists of the pickers; all but the army label start with (0, "(none)").
}  // namespace ui::editor::form
