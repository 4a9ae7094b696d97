// Mod overlays: a mod's game folder holds only what the mod adds or changes
// and lies over the install. Every lookup by name and every listing of an
// install folder sees the mod's files first and the install's beneath them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "formats/qm/error.hpp"

namespace qm::install {

struct DirEntry {
    std::string name;  // decoded from the file system's bytes, lossy
    std::filesystem::path path;

    bool operator==(const DirEntry&) const = default;
};

// Registers the overlay folder over the base folder; a folder registered
// again replaces its earlier pair.
void set_overlay(const std::filesystem::path& overlay, const std::filesystem::path& base);

// For a path inside a registered overlay folder, the same path inside its base.
std::optional<std::filesystem::path> overlay_fallback(const std::filesystem::path& p);

// The folder's entries in listing order, then the entries of its base
// counterpart (overlays chain) whose names, ASCII case ignored, are not yet
// there.
QmResult<std::vector<DirEntry>> read_dir_overlaid(const std::filesystem::path& folder);

}  // namespace qm::install
