#include "core/platform/fd.hpp"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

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

std::vector<std::pair<std::string, unsigned char>> names_in(int folder) {
    std::vector<std::pair<std::string, unsigned char>> out;
    const int copy = ::dup(folder);
    DIR* d = copy < 0 ? nullptr : ::fdopendir(copy);
    if (!d) {
        if (copy >= 0) ::close(copy);
        return out;
    }
    ::rewinddir(d);
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..") out.emplace_back(std::string(n), e->d_type);
    }
    ::closedir(d);
    return out;
}

}  // namespace platform
