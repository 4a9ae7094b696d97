// Copying maps the player picked into a maps folder of the game: each keeps
// its plain file name, an existing map of the same name (in any ASCII case)
// stays unless the player asks to replace it, and each file is written to a
// temporary file that a rename moves into place, so a map is either absent
// or complete.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace qm::install::map_import {

struct Map {
    std::string name;   // the file name the map gets in the maps folder
    std::string bytes;  // the map file's whole content
};

// The file names written, in input order, or the error text to show.
base::Result<std::vector<std::string>, std::string> write_maps(const std::filesystem::path& folder,
                                                               const std::vector<Map>& maps, bool replace);
// The names of all the folder's entries; empty when it cannot be listed.
std::vector<std::string> existing_names(const std::filesystem::path& folder);
// Not empty, not "." or "..", and no "/", "\" or NUL.
bool is_plain_name(std::string_view name);

}  // namespace qm::install::map_import
