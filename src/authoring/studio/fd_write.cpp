#include "authoring/studio/fd_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/platform/write_file.hpp"

namespace studio::fd_write {

std::string os_text(int error) { return std::error_code(error, std::generic_category()).message(); }

base::Result<platform::Fd, std::string> open_folder(int top, const std::vector<std::string>& parts, bool create) {
    platform::Fd at(::fcntl(top, F_DUPFD_CLOEXEC, 0));
    if (at.get() < 0) return base::err(os_text(errno));
    for (const std::string& part : parts) {
        int fd = ::openat(at.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && create) {
            if (::mkdirat(at.get(), part.c_str(), 0777) != 0 && errno != EEXIST) return base::err(os_text(errno));
            fd = ::openat(at.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0) return base::err(os_text(errno));
        at = platform::Fd(fd);
    }
    return at;
}

base::Result<Found, std::string> look(int folder, const std::string& name) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return Found::Missing;
        return base::err(os_text(errno));
    }
    return S_ISREG(st.st_mode) ? Found::Regular : Found::Other;
}

base::Status<std::string> write_temp(int folder, const std::string& name, const std::string& temp,
                                     std::string_view bytes) {
    mode_t mode = 0666;
    bool keep_mode = false;
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
        keep_mode = true;
    }
    platform::Fd fd(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0) return base::err(os_text(errno));
    const auto fail = [&](int error) {
        ::unlinkat(folder, temp.c_str(), 0);
        return base::err(os_text(error));
    };
    if (keep_mode && ::fchmod(fd.get(), mode) != 0) return fail(errno);
    if (auto w = platform::write_all(fd.get(), bytes, temp); !w) return fail(w.error().code.value());
    if (::fsync(fd.get()) != 0) return fail(errno);
    if (!fd.close()) return fail(errno ? errno : EIO);
    return base::Unit{};
}

base::Status<std::string> rename_temp(int folder, const std::string& temp, const std::string& name) {
    if (::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder, temp.c_str(), 0);
        return base::err(os_text(error));
    }
    ::fsync(folder);
    return base::Unit{};
}

base::Status<std::string> replace_in(int folder, const std::string& name, const std::string& temp,
                                     std::string_view bytes) {
    if (auto w = write_temp(folder, name, temp, bytes); !w) return w;
    return rename_temp(folder, temp, name);
}

}  // namespace studio::fd_write
