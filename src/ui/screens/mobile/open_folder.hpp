// Showing a folder of ours in the system's file manager.
#pragma once

#include <filesystem>
#include <functional>

namespace ui::mobile {

// Asks the system to show the folder: "xdg-open" started with the folder as
// its one argument (no shell in between), the child reaped off the main
// thread. Only an absolute path is handed on. False when refused.
bool open_folder(const std::filesystem::path& folder);

// How open_folder starts the file manager; tests put their own.
using FolderOpener = std::function<bool(const std::filesystem::path&)>;
void set_folder_opener(FolderOpener opener);

}  // namespace ui::mobile
