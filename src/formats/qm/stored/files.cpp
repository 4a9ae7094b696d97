#include "formats/qm/stored/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/platform/fd.hpp"
#include "core/platform/write_file.hpp"

namespace qm::stored {

namespace fs = std::filesystem;
using platform::create_fresh;
using platform::Fd;
using platform::sys_error;
using platform::write_all;

namespace {

IoError errno_error(int e, const fs::path& p) {
    return platform::path_error(p, std::error_code(e, std::generic_category()));
}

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

base::Status<IoError> copy_file(const fs::path& from, const fs::path& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0) return base::err(sys_error(from));
    fs::path work = to;
    work += ".morvek-copy";
    auto out = create_fresh(work);
    if (!out) return base::err(out.error());
    auto copied = [&]() -> base::Status<IoError> {
        std::string buf(size_t{1} << 18, '\0');
        for (;;) {
            const ssize_t n = ::read(in.get(), buf.data(), buf.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return base::err(sys_error(from));
            }
            if (n == 0) break;
            if (auto w = write_all(out->get(), std::string_view(buf.data(), static_cast<size_t>(n)), work); !w)
                return w;
        }
        if (::fsync(out->get()) != 0 || !out->close()) return base::err(sys_error(work));
        if (::rename(work.c_str(), to.c_str()) != 0) return base::err(sys_error(to));
        return base::Unit{};
    }();
    if (!copied) (void)::unlink(work.c_str());
    return copied;
}

base::Status<IoError> remove_tree(const fs::path& given) {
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
