// Finding an install's files by name: the exact name first, else the first
// listed entry whose name matches ignoring ASCII letter case, else the same
// search in the install beneath a mod overlay.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "formats/qm/error.hpp"

namespace qm::install {

// Only the folder itself.
QmResult<std::filesystem::path> find_here(const std::filesystem::path& folder, std::string_view name);
// The folder, then its overlay fallback.
QmResult<std::filesystem::path> find(const std::filesystem::path& folder, std::string_view name);
// The '/'-separated components of rel, empty ones left out.
std::vector<std::string_view> rel_parts(std::string_view rel);
// Component by component; rel separates components with '/'.
QmResult<std::filesystem::path> find_path(const std::filesystem::path& folder, std::string_view rel);

// The error of a file that is not there.
QmError not_found(const std::filesystem::path& p);

}  // namespace qm::install
