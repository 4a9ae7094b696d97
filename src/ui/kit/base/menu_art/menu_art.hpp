// A folder of menu pictures for a start without a source-game install:
// MORVEK_MENU_ART_DIR, or "Resources/menu-art" beside the program's folder,
// used only when it holds the window art's marble.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ui::menu_art {

// The folders looked at, in order: the variable's alone when it is set and
// not empty, else the one beside the executable's folder (none unknown).
std::vector<std::filesystem::path> candidates(const std::optional<std::string>& env,
                                              const std::optional<std::filesystem::path>& executable);
// The first candidate holding "Graphics/Windows/Win-marble.lit".
std::optional<std::filesystem::path> first_with_art(const std::vector<std::filesystem::path>& folders);
std::optional<std::filesystem::path> root();

}  // namespace ui::menu_art
