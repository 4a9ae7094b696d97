// What came, went, was renamed or changed its rights in a set of folders
// since the last look, so a search over many folders can look again only
// where something moved. On Linux through inotify. A folder it cannot watch
// reliably (no watch left, or a file system whose changes may come from
// elsewhere: network and user-space mounts) leaves it without track, and
// every look then says to search everything, so callers never miss what
// they would have found.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/platform/fd.hpp"

namespace platform {

class ChangeWatch {
public:
    ChangeWatch();
    // Watches the folder's own entries and the folder itself (not deeper);
    // a folder watched already costs nothing. False when it cannot: when the
    // folder is not there, and otherwise the watch has no track from then on.
    bool watch(const std::filesystem::path& folder);
    bool watched(const std::filesystem::path& folder) const;
    // The paths that changed since the last look: the entry an event names
    // (folder / name) or the watched folder itself (its rights changed, it
    // was removed or moved; then it is no longer watched). None when the
    // watch lost track (a folder it could not watch, events lost): then
    // everything is to be looked at again. Never waits.
    std::optional<std::vector<std::filesystem::path>> changes();
    // Whether it lost track; then changes() has none.
    bool blind() const { return lost_; }

private:
    Fd fd_;
    bool lost_ = false;
    std::unordered_map<int, std::filesystem::path> folders_;
    std::unordered_map<std::string, int> by_path_;
    // The watches whose file system was found local.
    std::unordered_set<int> local_;
};

}  // namespace platform
