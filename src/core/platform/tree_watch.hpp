// What changed below a folder, at any depth, since the last look: through
// inotify, drained without waiting (the kernel's queue holds what comes in
// between). Only changes count: creation, removal, writes, moves and
// attribute changes, not reads, so whoever reads a changed file does not
// hear of it again. Links are followed, but each folder is watched once by
// its canonical path, so a link loop ends.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "core/platform/fd.hpp"

namespace platform {

class TreeWatch {
public:
    // The folder must be canonical.
    static base::Result<TreeWatch, std::string> start(const std::filesystem::path& root);

    struct Drained {
        // The entries events named, each by its path through the root.
        std::vector<std::filesystem::path> paths;
        // Events were lost (the queue overflowed, the read failed): anything
        // may have changed.
        bool lost = false;
    };
    Drained drain();

private:
    // Adds the folder and, unless its canonical path is watched already,
    // every folder below it; the files found are added to `found`.
    void add_tree(const std::filesystem::path& folder, std::vector<std::filesystem::path>* found);

    Fd fd_;
    std::map<int, std::filesystem::path> folders_;
    std::set<std::string> canonical_;
    std::map<int, std::string> canonical_of_;
};

}  // namespace platform
