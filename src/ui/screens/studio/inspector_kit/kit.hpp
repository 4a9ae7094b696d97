// The Inspector's rows: the object's header with its badge, the search
// field with its clear button, the label column and the three row forms
// (text-like, switch, TOML value), and the counting that hides a section
// the query matches nothing in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui::studio::inspector_kit {

// What a row gave this frame: a typed text, and whether its reset was clicked.
struct Outcome {
    std::optional<std::string> set;
    bool reset = false;
};

// A row's field: its label, key, whether the file sets it, the text shown
// and whether the key goes under the label.
struct Row {
    std::string_view label, key;
    bool set = false;
    std::string_view value;
    bool show_key = false;
};

void header(char32_t icon, std::string_view title, std::string_view subtitle);
// The trimmed query, kept by the toolkit's id of `id` across frames and tabs.
// While the "studio-inspector-find" flag is up the field takes the keyboard
// (and the flag goes down); a click on the row's magnifier raises it.
std::string search_with(std::string_view id, std::string_view hint);
void ask_find();
bool matches(std::string_view query, std::string_view label, std::string_view key);

// Before a section: false while the previous frame counted none of its rows
// for this same query (never without a query). Rows drawn after it count.
bool section_begin(std::string_view section, std::string_view query);
void count_shown(std::string_view query);

void label_column(const Row& row);
// The text-like row; the editing text lives under the toolkit id of
// "inspect-field", the key and `id`. The description, when there is one,
// stands under the field with the value as its hover text.
Outcome text_row(std::string_view query, const Row& row, std::string_view id,
                 std::optional<std::string_view> description);
Outcome switch_row(std::string_view query, const Row& row);
Outcome toml_row(std::string_view query, const Row& row);

}  // namespace ui::studio::inspector_kit
