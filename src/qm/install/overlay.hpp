// Stand-in for the install's folder listing until mod overlays are built:
// the folder's own entries.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/result.hpp"

namespace qm::install {

struct DirEntry {
    std::string name;  // decoded from the file system's bytes, lossy
    std::filesystem::path path;

    bool operator==(const DirEntry&) const = default;
};

base::Result<std::vector<DirEntry>, std::error_code> read_dir_overlaid(const std::filesystem::path& folder);

}  // namespace qm::install
