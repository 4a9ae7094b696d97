#include "core/platform/fd.hpp"

#include <unistd.h>

#include <cerrno>

#include "core/platform/file_error.hpp"

namespace platform {

void Fd::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool Fd::close() {
    if (fd_ < 0) return true;
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0;
}

FileError path_error(const std::filesystem::path& p, std::error_code ec) {
    return FileError{ec, p.string() + ": " + ec.message()};
}

FileError sys_error(const std::filesystem::path& p) {
    return path_error(p, std::error_code(errno, std::generic_category()));
}

}  // namespace platform
