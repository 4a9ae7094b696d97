// Stand-in for the install's file lookup until the install is built: a path
// found component by component, each ignoring ASCII letter case.
#pragma once

#include <filesystem>
#include <string_view>

#include "qm/error.hpp"

namespace qm::install {

// Component by component; rel separates components with '/'.
QmResult<std::filesystem::path> find_path(const std::filesystem::path& folder, std::string_view rel);

}  // namespace qm::install
