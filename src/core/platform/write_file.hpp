// Writing files: a fresh file that never writes through a link, all bytes
// at once, and the atomic replace every record, cache entry and save goes
// through (a crash leaves the old file or the new one, never a part).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/platform/fd.hpp"
#include "core/platform/file_error.hpp"

namespace platform {

// Creates a new file for reading and writing at the path; whatever stood
// there, link or file, is removed first (permission bits 0666 before the
// process mask).
base::Result<Fd, FileError> create_fresh(const std::filesystem::path& p);

// Writes all bytes at the descriptor's current position; errors name p.
base::Status<FileError> write_all(int fd, std::string_view bytes, const std::filesystem::path& p);

// Writes the bytes as a new file at the path (whatever stood there, link or
// file, is removed first); with `sync`, flushed to stable storage before it
// is closed.
base::Status<FileError> write_new_file(const std::filesystem::path& p, std::string_view bytes, bool sync);

// Appends the bytes to a file that exists (it is not created, nor opened
// through a link): a log-like file that grows between atomic rewrites.
base::Status<FileError> append_existing(const std::filesystem::path& p, std::string_view bytes);

// Flushes a folder's entries (a rename or a new name in it) to stable storage.
base::Status<FileError> sync_folder(const std::filesystem::path& folder);

// Puts the bytes at the path atomically: written to a temporary sibling of
// a name no other writer uses (".<name>.<pid>.<n>.tmp", never opened through
// a link), flushed, renamed over the path (a link there is replaced, not
// followed), and the folder flushed. On failure the path is untouched and
// the sibling removed. `mode`: the permission bits before the process mask.
base::Status<FileError> replace_file(const std::filesystem::path& p, std::string_view bytes, unsigned mode = 0666);

// The same for a sibling another writer (an outside program) has finished:
// flushed, renamed over the path, the folder flushed. On failure the path
// is untouched and the sibling removed.
base::Status<FileError> place_file(const std::filesystem::path& work, const std::filesystem::path& p);

// The temporary sibling's name: "." + stem + "." + pid + "." + n + ".tmp",
// n taken from the counter (a writer whose readers know its names keeps a
// stem and a counter of its own).
struct TempName {
    std::string stem;
    std::atomic<uint64_t>* counter = nullptr;
    // The file's own name and the counter every other writer shares.
    static TempName of(const std::filesystem::path& p);
    // Exactly this name beside the file, without pid or counter (a file
    // whose one writer is known by its temporary's name); whatever stands
    // there, link or file, is removed first.
    static TempName exact(std::string name) { return {std::move(name), nullptr}; }
};
base::Status<FileError> replace_file(const std::filesystem::path& p, std::string_view bytes, unsigned mode,
                                     const TempName& name);

// The writer's process id in a temporary sibling's name (".<name>.<pid>.<n>.tmp",
// or the older ".<name>.<pid>.tmp" of earlier releases' studio); none for
// any other name.
std::optional<long long> temp_owner(std::string_view name);

// Removes the temporary siblings a killed write left in the open folder
// (not below it, nothing followed through a link): those whose writer is
// gone, and any an hour old (its process id may have been reused).
void tidy_temps_in(int folder);
void tidy_temps(const std::filesystem::path& folder);

// The same, but only while nothing stands at the path: a name taken
// meanwhile fails with the error "file exists" and is left untouched.
base::Status<FileError> put_new_file(const std::filesystem::path& p, std::string_view bytes, unsigned mode = 0666);

// Keeps the bytes of an unreadable file beside it before a save replaces
// it: as "<name>.bad", or "<name>.bad.2", ".bad.3"... when an older copy
// with other bytes stands there, so no copy is ever overwritten. Gives the
// copy's path, or none when a copy with these bytes is already kept.
base::Result<std::optional<std::filesystem::path>, FileError> keep_bad(const std::filesystem::path& p,
                                                                       std::string_view bytes);

}  // namespace platform
