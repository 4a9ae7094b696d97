#include "packages/pack/files/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "packages/pack/files/capped.hpp"
#include "core/platform/fd.hpp"
#include "core/platform/write_file.hpp"
#include "core/text/utf8.hpp"

namespace pack::files {

namespace {

namespace fs = std::filesystem;

std::string os_error(int e) { return std::error_code(e, std::system_category()).message(); }
std::string shown(const fs::path& p) { return text::lossy_utf8(p.native()); }

base::Err<std::string> fail(std::string m) { return base::err(std::move(m)); }

// Reads at most limit + 1 bytes, so a file that grew or lied shows it.
bool read_fd(int fd, std::uint64_t limit, std::uint64_t expected, std::string& out, int& error) {
    return read_capped(
        [&](char* to, std::size_t n) -> ssize_t {
            for (;;) {
                const ssize_t got = ::read(fd, to, n);
                if (got >= 0 || errno != EINTR) {
                    if (got < 0) error = errno;
                    return got;
                }
            }
        },
        limit, expected, out);
}

struct Walk {
    fs::path root;
    Files set;
    Budget budget;

    Done collect(int dir, const fs::path& folder, const std::string& prefix, std::uint32_t depth);
    Done file(int fd, const fs::path& entry, const std::string& path);
};

bool inside(const fs::path& root, const fs::path& target) {
    auto r = root.begin(), t = target.begin();
    for (; r != root.end(); ++r, ++t)
        if (t == target.end() || *r != *t) return false;
    return true;
}

Done Walk::file(int fd, const fs::path& entry, const std::string& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail("cannot read " + shown(entry) + ": " + os_error(errno));
    if (!S_ISREG(st.st_mode)) {
        refuse(set.refused, path, "not a regular file is not read");
        return base::Unit{};
    }
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    if (auto a = budget.admit(path, size); !a.ok()) return a;
    std::string bytes;
    int error = 0;
    if (!read_fd(fd, MAX_FILE, size, bytes, error)) return fail("cannot read " + path + ": " + os_error(error));
    if (bytes.size() > MAX_FILE) return fail(path + " is larger than 32 MiB (more than its declared size)");
    if (auto c = budget.correct(path, size, bytes.size()); !c.ok()) return c;
    set.insert(path, std::move(bytes));
    return base::Unit{};
}

Done Walk::collect(int dir, const fs::path& folder, const std::string& prefix, std::uint32_t depth) {
    if (depth > MAX_DEPTH) return fail("the package's folders nest deeper than 32 levels (at " + prefix + ")");
    std::vector<std::string> names;
    {
        const int copy = ::dup(dir);
        DIR* d = copy < 0 ? nullptr : ::fdopendir(copy);
        if (!d) {
            const int e = errno;
            if (copy >= 0) ::close(copy);
            return fail("cannot read " + shown(folder) + ": " + os_error(e));
        }
        ::rewinddir(d);
        for (;;) {
            errno = 0;
            const dirent* e = ::readdir(d);
            if (!e) break;
            const std::string_view n = e->d_name;
            if (n != "." && n != "..") names.emplace_back(n);
        }
        const int e = errno;
        ::closedir(d);
        if (e != 0) return fail("cannot read " + shown(folder) + ": " + os_error(e));
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const fs::path entry = folder / name;
        if (prefix.empty() && (name == ".git" || name == ".editor" || name == ".claude")) {
            struct stat st {};
            if (::fstatat(dir, name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) continue;
        }
        // A writer's hidden temporary (".<name>.<pid>.<n>.tmp") a killed save
        // left is no file of the package: the studio tidies it away.
        if (platform::temp_owner(name)) {
            struct stat st {};
            if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) continue;
        }
        if (!text::is_utf8(name)) {
            refuse(set.refused, prefix + text::lossy_utf8(name), "file name is not UTF-8",
                   "rename it with ASCII or UTF-8 characters");
            continue;
        }
        const std::string path = prefix + name;
        struct stat st {};
        if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            refuse(set.refused, path, "cannot read " + shown(entry) + ": " + os_error(errno));
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            platform::Fd sub(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.get() < 0) return fail("cannot read " + shown(entry) + ": " + os_error(errno));
            if (auto r = collect(sub.get(), entry, path + "/", depth + 1); !r.ok()) return r;
        } else if (S_ISLNK(st.st_mode)) {
            std::error_code ec;
            const fs::path target = fs::canonical(entry, ec);
            if (ec || !inside(root, target)) {
                refuse(set.refused, path, "a symbolic link out of the package folder is not read");
                continue;
            }
            struct stat want {};
            // The target opened is the target judged: same device and inode,
            // and never a pipe that would block the open.
            platform::Fd fd(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            struct stat got {};
            if (::stat(target.c_str(), &want) != 0 || !S_ISREG(want.st_mode) || fd.get() < 0 ||
                ::fstat(fd.get(), &got) != 0 || !S_ISREG(got.st_mode)) {
                refuse(set.refused, path, "not a regular file is not read");
                continue;
            }
            if (got.st_dev != want.st_dev || got.st_ino != want.st_ino) {
                refuse(set.refused, path, "a symbolic link out of the package folder is not read");
                continue;
            }
            if (auto r = file(fd.get(), entry, path); !r.ok()) return r;
        } else if (!S_ISREG(st.st_mode)) {
            refuse(set.refused, path, "not a regular file (a device, a pipe or a socket) is not read");
        } else {
            // Opened without following a link and without waiting on a pipe,
            // so an entry swapped since the look-up is judged by what opened.
            platform::Fd fd(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (fd.get() < 0) {
                if (errno == ELOOP) {
                    refuse(set.refused, path, "not a regular file is not read");
                    continue;
                }
                return fail("cannot read " + shown(entry) + ": " + os_error(errno));
            }
            if (auto r = file(fd.get(), entry, path); !r.ok()) return r;
        }
    }
    return base::Unit{};
}

}  // namespace

Done Budget::admit(std::string_view path, std::uint64_t size) {
    if (count >= MAX_FILES) return fail("the package has more than 4096 files (at " + std::string(path) + ")");
    if (size > MAX_FILE) return fail(std::string(path) + " is larger than 32 MiB");
    const std::uint64_t sum = total + size < total ? ~std::uint64_t{0} : total + size;
    if (sum > MAX_TOTAL) return fail("the package is larger than 64 MiB (at " + std::string(path) + ")");
    ++count;
    total = sum;
    return base::Unit{};
}

Done Budget::correct(std::string_view path, std::uint64_t admitted, std::uint64_t read) {
    total = (total >= admitted ? total - admitted : 0) + read;
    if (total > MAX_TOTAL) return fail("the package is larger than 64 MiB (at " + std::string(path) + ")");
    return base::Unit{};
}

void refuse(diag::Report& report, std::string_view path, std::string reason, std::optional<std::string> hint) {
    report.push(diag::Severity::Error, path, std::nullopt, std::move(reason), std::move(hint));
}

void Files::insert(std::string path, std::string bytes) { files[std::move(path)] = std::move(bytes); }

Done Files::overlay(std::string_view path, std::string bytes) {
    if (safe_path(path) != path) {
        std::string quoted = "\"";
        for (char c : path) {
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        return fail("not a package path: " + quoted + "\"");
    }
    if (bytes.size() > MAX_FILE) return fail(std::string(path) + " is larger than 32 MiB");
    const auto old = files.find(std::string(path));
    if (old == files.end() && files.size() >= MAX_FILES)
        return fail("the package has more than 4096 files (at " + std::string(path) + ")");
    std::uint64_t sum = 0;
    for (const auto& [p, b] : files) sum += b.size();
    if (old != files.end()) sum -= old->second.size();
    if (sum + bytes.size() > MAX_TOTAL) return fail("the package is larger than 64 MiB (at " + std::string(path) + ")");
    insert(std::string(path), std::move(bytes));
    return base::Unit{};
}

base::Result<Files, std::string> Files::from_dir(const fs::path& folder) {
    std::error_code ec;
    Walk w;
    w.root = fs::canonical(folder, ec);
    if (ec) return fail("cannot read " + shown(folder) + ": " + ec.message());
    platform::Fd dir(::open(w.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return fail("cannot read " + shown(folder) + ": " + os_error(errno));
    if (auto r = w.collect(dir.get(), w.root, "", 0); !r.ok()) return base::err(std::move(r.error()));
    return std::move(w.set);
}

base::Result<Files, std::string> Files::load(const fs::path& path) {
    // The bytes of the path are looked up; the text form is for messages.
    const std::string text = shown(path);
    if (auto why = refused_path(text))
        return fail(text + " is " + *why + ": a package is read from this computer only");
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail("no such package folder or file: " + text);
    if (S_ISDIR(st.st_mode)) return from_dir(path);
    if (!S_ISREG(st.st_mode)) return fail(text + " is not a package folder or a .mvpack file");
    if (static_cast<std::uint64_t>(st.st_size) > MAX_ARCHIVE) return fail(text + " is larger than 64 MiB");
    platform::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return fail("cannot read " + text + ": " + os_error(errno));
    std::string bytes;
    int error = 0;
    if (!read_fd(fd.get(), MAX_ARCHIVE, static_cast<std::uint64_t>(st.st_size), bytes, error))
        return fail("cannot read " + text + ": " + os_error(error));
    if (bytes.size() > MAX_ARCHIVE) return fail(text + " is larger than 64 MiB");
    return from_zip(bytes);
}

std::optional<std::string> refused_path(std::string_view location) {
    std::string s(location);
    std::replace(s.begin(), s.end(), '/', '\\');
    auto lower_is = [&](std::size_t at, std::string_view want) {
        if (s.size() < at + want.size()) return false;
        for (std::size_t i = 0; i < want.size(); ++i) {
            char c = s[at + i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != want[i]) return false;
        }
        return true;
    };
    const std::string share = "a network share", device = "a device path";
    if (s.size() < 4) {
        if (s.starts_with("\\\\")) return share;
        return std::nullopt;
    }
    if (s.starts_with("\\??\\")) return lower_is(4, "unc\\") ? share : device;
    if (s.starts_with("\\\\?\\")) {
        const std::string_view rest = std::string_view(s).substr(4);
        if (rest.size() >= 3 && ((rest[0] >= 'a' && rest[0] <= 'z') || (rest[0] >= 'A' && rest[0] <= 'Z')) &&
            rest[1] == ':' && rest[2] == '\\')
            return std::nullopt;
        if (rest.size() < 3) return device;
        return lower_is(4, "unc\\") ? share : device;
    }
    if (s.starts_with("\\\\.\\")) return device;
    if (s.starts_with("\\\\")) return share;
    return std::nullopt;
}

std::optional<std::string> safe_path(std::string_view name) {
    if (name.empty() || name.front() == '/') return std::nullopt;
    for (unsigned char c : name)
        if (c == '\\' || c < 0x20 || c == 0x7F) return std::nullopt;
    std::string out;
    std::size_t at = 0;
    while (at <= name.size()) {
        std::size_t end = name.find('/', at);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." || part.find(':') != std::string_view::npos) return std::nullopt;
        if (!out.empty()) out += '/';
        out += part;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

bool is_skipped_top(std::string_view path) {
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view top = path.substr(0, slash);
    return top == ".git" || top == ".editor" || top == ".claude";
}

}  // namespace pack::files
