// The File system tab's folder tree: the package's file list as folders
// (first, by name) and files (in list order); only text files open.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui::studio::files {

struct Dir {
    // Full package paths, in list order.
    std::vector<std::string> files;
    std::map<std::string, Dir> dirs;
};

// Paths with "/" between their parts.
Dir tree_of(const std::vector<std::string>& paths);

// The part after the last "/".
std::string_view leaf_name(std::string_view path);

}  // namespace ui::studio::files

namespace ui::studio {

// One level of the tree, its sub-folders as collapsible headers; a click on
// a text file asks for it to be opened.
void show_dir(const files::Dir& dir, std::optional<std::string>& open_request);

}  // namespace ui::studio
