// An open file descriptor, closed when the holder ends.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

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

// The names in an open folder, "." and ".." left out, each with its entry
// type (DT_DIR, DT_REG...; DT_UNKNOWN where the file system gives none);
// empty when the folder cannot be read.
std::vector<std::pair<std::string, unsigned char>> names_in(int folder);

}  // namespace platform
