// The editor's file layer: whether a map lies inside a folder, and the
// atomic write every saved map goes through.
#pragma once

#include <filesystem>
#include <span>

#include "base/result.hpp"
#include "platform/file_error.hpp"
#include "qm/install/maps.hpp"

namespace editor::files {

// By canonical paths when both resolve, else by the paths as given.
bool is_inside(const std::filesystem::path& path, const std::filesystem::path& folder);

// Makes the missing folders, then replaces the file atomically; a failure
// leaves the old file and no temporary sibling.
base::Status<platform::FileError> write_atomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// The map entries of a folder, sorted; an unreadable folder gives none.
// Stand-in for editor::files: a plain listing of the folder's "*.qmm" files.
std::vector<qm::install::MapEntry> list_dir(const std::filesystem::path& folder);

}  // namespace editor::files
