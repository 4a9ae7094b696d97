#include "qm/stored/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace qm::stored {

namespace fs = std::filesystem;

namespace {

QmError::Io errno_error(int e, const fs::path& p) { return path_error(p, std::error_code(e, std::generic_category())); }

// Removes one entry of an open folder; a folder is emptied first, through
// descriptors opened without following links. Gives 0 or the first errno.
int remove_at(int dirfd, const char* name) {
    if (::unlinkat(dirfd, name, 0) == 0) return 0;
    const int first = errno;
    // Linux answers a folder with EISDIR, other systems with EPERM.
    if (first != EISDIR && first != EPERM) return first;
    int fd = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return (errno == ENOTDIR || errno == ELOOP) ? first : errno;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        const int e = errno;
        ::close(fd);
        return e;
    }
    // Names first, then deletes, so the listing is not changed under readdir.
    std::vector<std::string> names;
    int result = 0;
    for (;;) {
        errno = 0;
        dirent* ent = ::readdir(d);
        if (!ent) {
            if (errno) result = errno;
            break;
        }
        if (std::strcmp(ent->d_name, ".") == 0 || std::strcmp(ent->d_name, "..") == 0) continue;
        names.emplace_back(ent->d_name);
    }
    for (const auto& n : names) {
        const int r = remove_at(::dirfd(d), n.c_str());
        if (r && r != ENOENT && !result) result = r;
    }
    ::closedir(d);
    if (result) return result;
    if (::unlinkat(dirfd, name, AT_REMOVEDIR) != 0) return errno;
    return 0;
}

}  // namespace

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

QmError::Io path_error(const fs::path& p, std::error_code ec) { return QmError::Io{.path = p.string(), .code = ec}; }

QmError::Io sys_error(const fs::path& p) { return errno_error(errno, p); }

base::Result<Fd, QmError::Io> create_fresh(const fs::path& p) {
    if (::unlink(p.c_str()) != 0 && errno != ENOENT && errno != EISDIR) return base::err(sys_error(p));
    Fd fd(::open(p.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0) return base::err(sys_error(p));
    return fd;
}

base::Status<QmError::Io> write_all(const Fd& fd, std::string_view bytes, const fs::path& p) {
    const char* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd.get(), at, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return base::err(sys_error(p));
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
    return base::Unit{};
}

base::Result<std::string, QmError::Io> read_all(const Fd& fd, const fs::path& p) {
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

base::Result<std::string, QmError::Io> read_at(int fd, uint64_t at, size_t n, const fs::path& p) {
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

base::Result<std::string, QmError::Io> read_file(const fs::path& p) {
    Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return base::err(sys_error(p));
    return read_all(fd, p);
}

base::Status<QmError::Io> write_new_file(const fs::path& p, std::string_view bytes, bool sync) {
    auto fd = create_fresh(p);
    if (!fd) return base::err(fd.error());
    if (auto w = write_all(*fd, bytes, p); !w) return w;
    if (sync && ::fsync(fd->get()) != 0) return base::err(sys_error(p));
    if (!fd->close()) return base::err(sys_error(p));
    return base::Unit{};
}

base::Status<QmError::Io> replace_file(const fs::path& p, std::string_view bytes, const fs::path& work) {
    auto w = write_new_file(work, bytes, true);
    if (w && ::rename(work.c_str(), p.c_str()) != 0) w = base::err(sys_error(p));
    if (!w) (void)::unlink(work.c_str());
    return w;
}

base::Status<QmError::Io> copy_file(const fs::path& from, const fs::path& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0) return base::err(sys_error(from));
    fs::path work = to;
    work += ".morvek-copy";
    auto out = create_fresh(work);
    if (!out) return base::err(out.error());
    auto copied = [&]() -> base::Status<QmError::Io> {
        std::string buf(size_t{1} << 18, '\0');
        for (;;) {
            const ssize_t n = ::read(in.get(), buf.data(), buf.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return base::err(sys_error(from));
            }
            if (n == 0) break;
            if (auto w = write_all(*out, std::string_view(buf.data(), static_cast<size_t>(n)), work); !w) return w;
        }
        if (::fsync(out->get()) != 0 || !out->close()) return base::err(sys_error(work));
        if (::rename(work.c_str(), to.c_str()) != 0) return base::err(sys_error(to));
        return base::Unit{};
    }();
    if (!copied) (void)::unlink(work.c_str());
    return copied;
}

base::Status<QmError::Io> remove_tree(const fs::path& given) {
    fs::path p = given;
    if (p.filename().empty() && p.has_parent_path()) p = p.parent_path();
    const std::string name = p.filename().string();
    // "x/." would name the folder the call stands in.
    if (name.empty() || name == "." || name == "..") return base::err(errno_error(EINVAL, given));
    fs::path parent = p.parent_path();
    if (parent.empty()) parent = ".";
    Fd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return base::err(sys_error(parent));
    const int r = remove_at(dir.get(), name.c_str());
    if (r) return base::err(errno_error(r, p));
    return base::Unit{};
}

}  // namespace qm::stored
