// The single-instance lock: an advisory lock on "morvek.lock" in a folder of
// the user's own (XDG_RUNTIME_DIR, else a private folder in the temporary
// folder), so another user cannot hold it or point it elsewhere.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace platform {

// XDG_RUNTIME_DIR when it names a usable folder, else "morvek-<uid>" in the
// temporary folder, made 0700 and checked to be the user's own folder.
base::Result<std::filesystem::path, std::string> lock_dir();
// Why a set XDG_RUNTIME_DIR is not used ("not a folder" and the like):
// empty when it is unset, empty or usable. It must be a folder of this
// user's own that others cannot write, or a second copy could not see the
// first's lock.
std::string runtime_dir_problem();

struct InstanceLock {
    enum class Outcome {
        Taken,   // fd holds the lock until released or the process ends
        Held,    // another process holds it
        Failed,  // could not be tried; why says so
    };
    Outcome outcome = Outcome::Failed;
    int fd = -1;
    std::filesystem::path path;
    std::string why;
};

// Opens the file (no links followed, 0600, close-on-exec) and tries an
// exclusive, non-blocking lock. Only "would block" counts as held.
InstanceLock take_instance_lock(const std::filesystem::path& file);
// A short text the holder keeps in the lock file (its clock's start, so a
// second copy stamps its line in the holder's time), and reading it back
// (empty when there is none).
void write_lock_note(int fd, std::string_view note);
std::string read_lock_note(const std::filesystem::path& file);
// Releases a taken lock's advisory lock (the descriptor stays open).
void release_instance_lock(int fd);

}  // namespace platform
