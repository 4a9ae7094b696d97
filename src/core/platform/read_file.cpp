#include "core/platform/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

base::Result<std::string, FileError> read_all(const Fd& fd, const std::filesystem::path& p) {
    std::string out;
    struct stat st;
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return base::err(sys_error(p));
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

base::Result<std::string, FileError> read_at(int fd, uint64_t at, size_t n, const std::filesystem::path& p) {
    std::string out(n, '\0');
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, out.data() + got, n - got, static_cast<off_t>(at + got));
        if (r < 0) {
            if (errno == EINTR) continue;
            return base::err(sys_error(p));
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    out.resize(got);
    return out;
}

base::Result<std::string, FileError> read_file(const std::filesystem::path& p) {
    Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return base::err(sys_error(p));
    return read_all(fd, p);
}

}  // namespace platform
