// A temporary HOME for tests of the program's own game folder, whose unpack
// folder is then <home>/Documents/Quelmarch.
#pragma once

#include <filesystem>

#include "formats/qm/install/tree.hpp"

namespace testtree {

struct OwnedHome {
    TempDir dir;
    EnvVar home{"HOME", dir.path().string()};
    std::filesystem::path owned() const { return dir / "Documents/Quelmarch"; }
    std::filesystem::path next() const { return dir / "Documents/Quelmarch.new"; }
    std::filesystem::path old() const { return dir / "Documents/Quelmarch.old"; }
};

// Anything stands at the path, a dangling link included.
inline bool exists_here(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace testtree
