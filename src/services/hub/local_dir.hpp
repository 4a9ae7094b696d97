// The hub's local folder: MORVEK_HUB_DIR, or "hub" in the program's data
// folder.
#pragma once

#include <filesystem>
#include <optional>

namespace hub {

std::optional<std::filesystem::path> local_dir();

}  // namespace hub
