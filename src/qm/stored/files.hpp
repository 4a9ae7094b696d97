// File operations of the program's own game folder that never follow a link
// standing in their way: new files are created fresh (a link at the name is
// removed, not written through) and trees are removed with their links
// removed as links, so a planted link cannot turn a write or a delete onto
// files elsewhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.hpp"
#include "qm/error.hpp"

namespace qm::stored {

// An open file descriptor, closed when the holder ends.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    // Closes now; false when the close reported an error.
    bool close();

private:
    void reset();
    int fd_ = -1;
};

// The error as one whose text is the path, ": " and the cause.
QmError::Io path_error(const std::filesystem::path& p, std::error_code ec);
// The current errno as a path_error.
QmError::Io sys_error(const std::filesystem::path& p);

// Creates a new file for reading and writing at the path; whatever stood
// there, link or file, is removed first (permission bits 0666 before the
// process mask).
base::Result<Fd, QmError::Io> create_fresh(const std::filesystem::path& p);
// Writes all bytes at the file's current position.
base::Status<QmError::Io> write_all(const Fd& fd, std::string_view bytes, const std::filesystem::path& p);

// Reads the file from its current position to its end.
base::Result<std::string, QmError::Io> read_all(const Fd& fd, const std::filesystem::path& p);
// Reads up to n bytes at the offset without moving the file's position;
// fewer at the file's end.
base::Result<std::string, QmError::Io> read_at(int fd, uint64_t at, size_t n, const std::filesystem::path& p);
// Reads the whole file at the path (a link is followed).
base::Result<std::string, QmError::Io> read_file(const std::filesystem::path& p);

// Writes the bytes as a new file at the path (whatever stood there, link or
// file, is removed first; permission bits 0666 before the process mask);
// with `sync`, flushed to stable storage before it is closed.
base::Status<QmError::Io> write_new_file(const std::filesystem::path& p, std::string_view bytes, bool sync);

// Writes the bytes as a new file at `work`, flushed to stable storage, that a
// rename then puts at the path, so a crash half-way leaves the old file or
// the new one, never a part; `work` is removed when a step fails.
base::Status<QmError::Io> replace_file(const std::filesystem::path& p, std::string_view bytes,
                                   const std::filesystem::path& work);

// Copies the file (not followed when it is a link) to `to` through a fresh
// sibling work file that a rename then puts in place.
base::Status<QmError::Io> copy_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes the path and, for a folder, everything below it; a link is removed
// as a link. Missing is an error of the not-found kind.
base::Status<QmError::Io> remove_tree(const std::filesystem::path& p);

}  // namespace qm::stored
