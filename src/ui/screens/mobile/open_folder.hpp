// Showing a folder of ours in the system's file manager.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>

namespace ui::mobile {

// Asks the system to show the folder: "xdg-open" started with the folder as
// its one argument (no shell in between), the child reaped off the main
// thread. Only an absolute path is handed on. False when refused.
bool open_folder(const std::filesystem::path& folder);

// How open_folder starts the file manager: "xdg-open", or the opener put
// here (the tests' openers, support/ui/screens/mobile/openers.hpp).
using FolderOpener = std::function<bool(const std::filesystem::path&)>;
namespace detail {
inline std::mutex FOLDER_OPENER_LOCK;
inline FolderOpener FOLDER_OPENER;
}  // namespace detail

}  // namespace ui::mobile
