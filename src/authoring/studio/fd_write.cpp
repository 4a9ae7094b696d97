#include "authoring/studio/fd_write.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <vector>

#include "core/platform/write_file.hpp"

namespace studio::fd_write {

std::string os_text(int error) { return std::error_code(error, std::generic_category()).message(); }

base::Result<platform::Fd, std::string> open_folder(int top, const std::vector<std::string>& parts, bool create) {
    platform::Fd at(::fcntl(top, F_DUPFD_CLOEXEC, 0));
    if (at.get() < 0) return base::err(os_text(errno));
    std::string walked;
    for (const std::string& part : parts) {
        walked += walked.empty() ? part : "/" + part;
        int fd = ::openat(at.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && create) {
            if (::mkdirat(at.get(), part.c_str(), 0777) != 0 && errno != EEXIST) return base::err(os_text(errno));
            fd = ::openat(at.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0) {
            const int error = errno;
            struct stat st {};
            if (::fstatat(at.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                return base::err(walked + " is a link, and a write never follows one out of its folder");
            return base::err(os_text(error));
        }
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

base::Result<std::string, std::string> write_temp(int folder, const std::string& name, std::string_view bytes) {
    static std::atomic<std::uint64_t> counter{0};
    mode_t mode = 0666;
    bool keep_mode = false;
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
        keep_mode = true;
    }
    const std::string stem = "." + name + "." + std::to_string(::getpid()) + ".";
    std::string temp;
    platform::Fd fd;
    for (;;) {
        temp = stem + std::to_string(counter.fetch_add(1)) + ".tmp";
        fd = platform::Fd(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd.get() >= 0) break;
        if (errno != EEXIST) return base::err(os_text(errno));
    }
    const auto fail = [&](int error) {
        ::unlinkat(folder, temp.c_str(), 0);
        return base::err(os_text(error));
    };
    if (keep_mode && ::fchmod(fd.get(), mode) != 0) return fail(errno);
    if (auto w = platform::write_all(fd.get(), bytes, temp); !w) return fail(w.error().code.value());
    if (::fsync(fd.get()) != 0) return fail(errno);
    if (!fd.close()) return fail(errno ? errno : EIO);
    return temp;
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

base::Status<std::string> replace_in(int folder, const std::string& name, std::string_view bytes) {
    auto temp = write_temp(folder, name, bytes);
    if (!temp) return base::err(temp.error());
    return rename_temp(folder, temp.value(), name);
}

namespace {

void tidy_below(int folder, std::uint32_t depth) {
    platform::tidy_temps_in(folder);
    if (depth >= 32) return;
    std::vector<std::string> subs;
    for (auto& [name, type] : platform::names_in(folder))
        if (type == DT_DIR || type == DT_UNKNOWN) subs.push_back(std::move(name));
    for (const std::string& sub : subs) {
        platform::Fd fd(::openat(folder, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (fd.get() >= 0) tidy_below(fd.get(), depth + 1);
    }
}

}  // namespace

void tidy(int folder) { tidy_below(folder, 0); }

}  // namespace studio::fd_write
