// Re-extracts an install's missing files from a local copy of the game's zip
// archive. Each file is written beside its destination and moved into place
// only once its size and SHA-256 match the manifest.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "formats/qm/integrity/manifest.hpp"

namespace qm::integrity {

// The number of files repaired, or a ready-to-show text. Stops at the first
// failure; files moved into place before it stay.
base::Result<uint64_t, std::string> repair(const std::filesystem::path& install, const Manifest& m,
                                           const std::filesystem::path& archive, const std::vector<std::string>& names);

}  // namespace qm::integrity
