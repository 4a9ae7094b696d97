// The body of the window a conflict opens: the file changed on disk while
// it has unsaved edits here. Reload, Keep mine, and the diff on demand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/screens/studio/screen.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::studio::disk_changes {

enum class Answer : uint8_t { None, Reload, KeepMine };

// The studio's text against the disk's, one diff line an entry.
std::vector<std::string> diff_lines(std::string_view studio, std::string_view disk);
// A diff line's colour by its first characters: removed red, added green,
// file headers and the rest grey.
shell::Color line_colour(std::string_view line);

// Show diff makes the lines, Hide diff drops them.
void toggle_diff(Conflict& conflict, std::string_view studio_text);

Answer banner(Conflict& conflict, std::string_view studio_text);

}  // namespace ui::studio::disk_changes
