// Whether anything came, went, was renamed or changed its rights in a set
// of folders since the last look, so a search over many folders can skip
// its walk while nothing moves. On Linux through inotify. A folder it cannot
// watch reliably (no watch left, or a file system whose changes may come
// from elsewhere: network and user-space mounts) leaves every look at
// "changed", so callers never miss what they would have found.
#pragma once

#include <filesystem>

#include "platform/fd.hpp"

namespace platform {

class ChangeWatch {
public:
    // Watches nothing yet (and so sees no change).
    ChangeWatch();
    // Watches the folder's own entries and the folder itself (not deeper);
    // false when it cannot, and from then on every look says changed.
    bool watch(const std::filesystem::path& folder);
    // Whether something changed in a watched folder since the last look
    // (the first: since its watch was set). Never waits.
    bool changed();

private:
    Fd fd_;
    bool blind_ = false;
};

}  // namespace platform
