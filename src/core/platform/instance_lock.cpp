#include "core/platform/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/platform/env.hpp"

namespace platform {

namespace fs = std::filesystem;

std::string runtime_dir_problem() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (!xdg || !*xdg) return {};
    struct stat st {};
    if (::stat(xdg, &st) != 0) return std::string("not usable (") + std::strerror(errno) + ")";
    if (!S_ISDIR(st.st_mode)) return "not a folder";
    if (st.st_uid != ::geteuid()) return "not this user's own folder";
    if ((st.st_mode & 022) != 0) return "writable by other users";
    if (::access(xdg, W_OK | X_OK) != 0) return std::string("not writable (") + std::strerror(errno) + ")";
    return {};
}

base::Result<fs::path, std::string> lock_dir() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg && runtime_dir_problem().empty()) return fs::path(xdg);
    fs::path tmp = temp_dir();
    fs::path dir = tmp / ("morvek-" + std::to_string(::geteuid()));
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return base::err("cannot make " + dir.string() + ": " + std::strerror(errno));
    }
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) return base::err("cannot check " + dir.string() + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        return base::err(dir.string() + " is not a folder of this user's own");
    }
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
        return base::err("cannot make " + dir.string() + " private: " + std::strerror(errno));
    }
    return dir;
}

InstanceLock take_instance_lock(const fs::path& file) {
    InstanceLock lock;
    lock.path = file;
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        lock.why = "cannot open " + file.string() + ": " + std::strerror(errno);
        return lock;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        lock.outcome = InstanceLock::Outcome::Taken;
        lock.fd = fd;
        return lock;
    }
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
        lock.outcome = InstanceLock::Outcome::Held;
    } else {
        lock.why = "cannot lock " + file.string() + ": " + std::strerror(err);
    }
    return lock;
}

void write_lock_note(int fd, std::string_view note) {
    if (fd < 0 || ::ftruncate(fd, 0) != 0) return;
    (void)!::pwrite(fd, note.data(), note.size(), 0);
}

std::string read_lock_note(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    char buf[128];
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    ::close(fd);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

void release_instance_lock(int fd) {
    if (fd >= 0) ::flock(fd, LOCK_UN);
}

}  // namespace platform
