// The Script tab's editor: a pending reveal turned into the editor's cursor
// and scroll, and the cursor followed onto the map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "authoring/studio/map/selection.hpp"
#include "authoring/studio/workspace.hpp"
#include "ui/screens/studio/screen.hpp"

namespace ui::studio::script {

// Characters (UTF-8 sequences) that begin before the byte; a byte inside a
// character counts that character.
size_t char_of(std::string_view text, size_t byte);
// The byte where the character of that index begins; the end past the last.
size_t byte_of(std::string_view text, size_t chars);

// A reveal as the editor takes it: a character range and the line to show.
struct Place {
    size_t begin = 0, end = 0;  // characters
    uint32_t line = 1;
    bool operator==(const Place&) const = default;
};
std::optional<Place> place_of(std::string_view text, const Reveal& reveal);
// The scroll offset that shows the line as the fourth row.
float scroll_of(uint32_t line, float row_height);

// The cursor at a character of the document: when it moved since
// `last_cursor` and the document is a file of the shown map, the object
// whose entry holds it becomes the selection. True when the selection changed.
bool follow_cursor(::studio::Workspace& workspace, std::optional<std::pair<std::string, size_t>>& last_cursor,
                   std::optional<::studio::map::Selection>& selection, const std::optional<std::string>& shown_map,
                   const std::string& path, size_t cursor);

}  // namespace ui::studio::script
