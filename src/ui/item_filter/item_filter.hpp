// Stand-in for ui::item_filter: a plain search field (a dark box, the typed text or the placeholder, the counts) until the item screens' own field arrives.
// The search field of the item and unit lists: a click or Control+F
// focuses it; with the focus it takes the typed text and Escape empties it
// and drops the focus; without it Escape empties a filter that is not empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/shell/geometry.hpp"

namespace ui::item_filter {

inline constexpr size_t MAX_CHARS = 60;

struct Keys {
    bool submitted = false;  // Enter with a filter that is not blank
    bool active = false;     // the field took this frame's keys
    bool operator==(const Keys&) const = default;
};

// `reserved` keys are left to the screen.
Keys handle_keys(std::string_view field, std::string& text, shell::Rect rect, const std::vector<uint16_t>& reserved);
Keys field_hinted(std::string_view field, std::string& text, shell::Rect rect, const std::vector<uint16_t>& reserved,
                  size_t found, size_t of, bool always, std::string_view placeholder);

}  // namespace ui::item_filter
