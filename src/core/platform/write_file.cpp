#include "core/platform/write_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "core/platform/read_file.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::atomic<uint64_t> NEXT_SIBLING{0};

fs::path folder_of(const fs::path& p) { return p.has_parent_path() ? p.parent_path() : fs::path("."); }

// A new temporary sibling; a name already taken (another writer, a planted
// link) is passed over, never opened.
base::Result<std::pair<Fd, fs::path>, FileError> create_sibling(const fs::path& p, unsigned mode,
                                                                const TempName& name) {
    if (!name.counter) {
        fs::path work = folder_of(p) / name.stem;
        auto fd = create_fresh(work);
        if (!fd) return base::err(fd.error());
        if (mode != 0666 && ::fchmod(fd->get(), mode) != 0) return base::err(sys_error(work));
        return std::make_pair(std::move(fd).value(), std::move(work));
    }
    const std::string stem = "." + name.stem + "." + std::to_string(::getpid()) + ".";
    for (;;) {
        fs::path work = folder_of(p) / (stem + std::to_string(name.counter->fetch_add(1)) + ".tmp");
        Fd fd(::open(work.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.get() >= 0) return std::make_pair(std::move(fd), std::move(work));
        if (errno != EEXIST) return base::err(sys_error(work));
    }
}

// The bytes in a flushed, closed temporary sibling of p.
base::Result<fs::path, FileError> write_sibling(const fs::path& p, std::string_view bytes, unsigned mode,
                                                const TempName& name) {
    auto made = create_sibling(p, mode, name);
    if (!made) return base::err(made.error());
    auto& [fd, work] = made.value();
    auto w = write_all(fd.get(), bytes, work);
    if (w && ::fsync(fd.get()) != 0) w = base::err(sys_error(work));
    if (w && !fd.close()) w = base::err(sys_error(work));
    if (!w) {
        (void)::unlink(work.c_str());
        return base::err(w.error());
    }
    return work;
}

// The flushed sibling renamed over p (a link there is replaced, not
// followed) and the folder flushed; a sibling that cannot be renamed goes.
base::Status<FileError> rename_over(const fs::path& work, const fs::path& p) {
    if (::rename(work.c_str(), p.c_str()) != 0) {
        const FileError e = sys_error(p);
        (void)::unlink(work.c_str());
        return base::err(e);
    }
    return sync_folder(folder_of(p));
}

}  // namespace

base::Result<Fd, FileError> create_fresh(const fs::path& p) {
    if (::unlink(p.c_str()) != 0 && errno != ENOENT && errno != EISDIR) return base::err(sys_error(p));
    Fd fd(::open(p.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0) return base::err(sys_error(p));
    return fd;
}

base::Status<FileError> write_all(int fd, std::string_view bytes, const fs::path& p) {
    const char* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return base::err(sys_error(p));
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
    return base::Unit{};
}

base::Status<FileError> append_existing(const fs::path& p, std::string_view bytes) {
    Fd fd(::open(p.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return base::err(sys_error(p));
    if (auto w = write_all(fd.get(), bytes, p); !w) return w;
    if (!fd.close()) return base::err(sys_error(p));
    return base::Unit{};
}

base::Status<FileError> write_new_file(const fs::path& p, std::string_view bytes, bool sync) {
    auto fd = create_fresh(p);
    if (!fd) return base::err(fd.error());
    if (auto w = write_all(fd->get(), bytes, p); !w) return w;
    if (sync && ::fsync(fd->get()) != 0) return base::err(sys_error(p));
    if (!fd->close()) return base::err(sys_error(p));
    return base::Unit{};
}

base::Status<FileError> sync_folder(const fs::path& folder) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || ::fsync(dir.get()) != 0) return base::err(sys_error(folder));
    return base::Unit{};
}

TempName TempName::of(const fs::path& p) { return {p.filename().string(), &NEXT_SIBLING}; }

base::Status<FileError> replace_file(const fs::path& p, std::string_view bytes, unsigned mode) {
    return replace_file(p, bytes, mode, TempName::of(p));
}

base::Status<FileError> replace_file(const fs::path& p, std::string_view bytes, unsigned mode, const TempName& name) {
    auto work = write_sibling(p, bytes, mode, name);
    if (!work) return base::err(work.error());
    return rename_over(*work, p);
}

base::Status<FileError> place_file(const fs::path& work, const fs::path& p) {
    Fd fd(::open(work.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0 || !fd.close()) {
        const FileError e = sys_error(work);
        (void)::unlink(work.c_str());
        return base::err(e);
    }
    return rename_over(work, p);
}

std::optional<long long> temp_owner(std::string_view name) {
    if (name.size() < 6 || name[0] != '.' || !name.ends_with(".tmp")) return std::nullopt;
    const std::string_view core = name.substr(0, name.size() - 4);
    const size_t n_dot = core.rfind('.');
    if (n_dot == std::string_view::npos || n_dot == 0) return std::nullopt;
    auto digits = [](std::string_view s) {
        if (s.empty() || s.size() > 18) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        return true;
    };
    auto number = [](std::string_view s) {
        long long out = 0;
        for (char c : s) out = out * 10 + (c - '0');
        return out;
    };
    const std::string_view last = core.substr(n_dot + 1);
    if (!digits(last)) return std::nullopt;
    const size_t pid_dot = core.rfind('.', n_dot - 1);
    if (pid_dot != std::string_view::npos && pid_dot != 0) {
        const std::string_view pid = core.substr(pid_dot + 1, n_dot - pid_dot - 1);
        if (digits(pid)) return number(pid);
    }
    // The older form without a count, ".<name>.<pid>.tmp"; a name that reads
    // as the current form is taken as one, since every writer now makes it.
    return number(last);
}

void tidy_temps_in(int folder) {
    std::vector<std::string> names;
    for (auto& [name, type] : names_in(folder))
        if (temp_owner(name)) names.push_back(std::move(name));
    const std::time_t hour_ago = std::time(nullptr) - 3600;
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
        const long long owner = *temp_owner(name);
        const bool dead = owner <= 0 || owner > 0x7fffffff || (::kill(pid_t(owner), 0) != 0 && errno == ESRCH);
        if (dead || st.st_mtime < hour_ago) (void)::unlinkat(folder, name.c_str(), 0);
    }
}

void tidy_temps(const fs::path& folder) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) tidy_temps_in(dir.get());
}

base::Status<FileError> put_new_file(const fs::path& p, std::string_view bytes, unsigned mode) {
    auto work = write_sibling(p, bytes, mode, TempName::of(p));
    if (!work) return base::err(work.error());
    // A hard link never replaces what stands at the path.
    const bool linked = ::link(work->c_str(), p.c_str()) == 0;
    const FileError e = linked ? FileError{} : sys_error(p);
    (void)::unlink(work->c_str());
    if (!linked) return base::err(e);
    return sync_folder(folder_of(p));
}

base::Result<std::optional<fs::path>, FileError> keep_bad(const fs::path& p, std::string_view bytes) {
    for (int n = 1;; ++n) {
        fs::path bad = p;
        bad += n == 1 ? std::string(".bad") : ".bad." + std::to_string(n);
        // Created only while the name is free: an older copy is never replaced.
        Fd fd(::open(bad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd.get() < 0) {
            if (errno != EEXIST) return base::err(sys_error(bad));
            if (auto old = read_file(bad); old && *old == bytes) return std::optional<fs::path>();
            continue;
        }
        auto w = write_all(fd.get(), bytes, bad);
        if (w && ::fsync(fd.get()) != 0) w = base::err(sys_error(bad));
        if (w && !fd.close()) w = base::err(sys_error(bad));
        if (w) w = sync_folder(folder_of(p));
        if (!w) {
            (void)::unlink(bad.c_str());
            return base::err(w.error());
        }
        return std::optional<fs::path>(bad);
    }
}

}  // namespace platform
