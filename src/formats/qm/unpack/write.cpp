// Writing members to disk: folder by folder below the destination without
// following links, each file through a temporary sibling renamed into place
// when complete, within the member's and the call's byte limits.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/platform/fd.hpp"
#include "core/platform/write_file.hpp"
#include "formats/qm/stored/files.hpp"
#include "formats/qm/unpack/sizes.hpp"
#include "formats/qm/unpack/unpack.hpp"

namespace qm::unpack {

namespace fs = std::filesystem;

namespace {

constexpr size_t READ_CHUNK = 262144;
constexpr size_t WRITE_BUFFER = 8192;
constexpr std::string_view TEMP_SUFFIX = ".unpack-part";
constexpr size_t NAME_MAX_BYTES = 255;

QmError::Io sys(int e) { return QmError::Io{.code = std::error_code(e, std::system_category())}; }

using platform::Fd;

// The components of a path relative to the destination; none unless every
// one is a plain name (callers pass what target() made).
std::optional<std::vector<std::string>> plain_parts(const fs::path& rel) {
    if (rel.empty() || rel.has_root_path()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& p : rel) {
        const std::string& s = p.native();
        if (s.empty() || s == "." || s == ".." || s.find('/') != std::string::npos) return std::nullopt;
        out.push_back(s);
    }
    return out;
}

QmError::Io not_plain(const fs::path& rel) {
    return {.code = std::make_error_code(std::errc::invalid_argument),
            .cause = rel.string() + " is not a plain relative path"};
}

// Opens dest and then parts[0..count) below it, creating missing folders,
// never following a link that stands at one of those components.
base::Result<Fd, QmError::Io> open_folders(const fs::path& dest, const std::vector<std::string>& parts, size_t count) {
    Fd dir(::open(dest.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return base::err(sys(errno));
    std::string so_far;
    for (size_t i = 0; i < count; ++i) {
        const char* name = parts[i].c_str();
        if (i) so_far += '/';
        so_far += parts[i];
        constexpr int FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int fd = ::openat(dir.get(), name, FLAGS);
        if (fd < 0 && errno == ENOENT) {
            if (::mkdirat(dir.get(), name, 0777) != 0 && errno != EEXIST) return base::err(sys(errno));
            fd = ::openat(dir.get(), name, FLAGS);
        }
        if (fd < 0) {
            int e = errno;
            struct stat st;
            if (::fstatat(dir.get(), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                return base::err(QmError::Io{.op = IoOp::Write,
                                             .code = std::make_error_code(std::errc::too_many_symbolic_link_levels),
                                             .cause = "a link stands at " + so_far + " and is not followed"});
            return base::err(sys(e));
        }
        dir = Fd(fd);
    }
    return dir;
}

// The cause alone: callers name the file themselves.
IoDone write_all(int fd, const char* p, size_t n) {
    if (auto w = platform::write_all(fd, std::string_view(p, n), {}); !w)
        return base::err(QmError::Io{.code = w.error().code});
    return base::Unit{};
}

// Small writes gather in 8 KiB; a chunk at least that large goes straight
// to the file.
class BufferedWriter {
public:
    explicit BufferedWriter(int fd) : fd_(fd) {}
    IoDone write(const char* p, size_t n) {
        if (used_ + n > WRITE_BUFFER) {
            if (auto f = flush(); !f) return f;
        }
        if (n >= WRITE_BUFFER) return write_all(fd_, p, n);
        std::memcpy(buf_ + used_, p, n);
        used_ += n;
        return base::Unit{};
    }
    IoDone flush() {
        size_t n = used_;
        used_ = 0;
        return write_all(fd_, buf_, n);
    }

private:
    int fd_;
    size_t used_ = 0;
    char buf_[WRITE_BUFFER];
};

std::string temp_name(const std::string& leaf) {
    if (leaf.size() + TEMP_SUFFIX.size() <= NAME_MAX_BYTES) return leaf + std::string(TEMP_SUFFIX);
    return std::string(TEMP_SUFFIX);
}

// Creates the temporary file afresh: whatever stands under its name (a
// leftover of an earlier run, or a link) is removed as it is, not followed.
base::Result<Fd, QmError::Io> create_temp(int dir, const std::string& name) {
    constexpr int FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(dir, name.c_str(), FLAGS, 0666);
    if (fd < 0 && errno == EEXIST) {
        if (::unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) return base::err(sys(errno));
        fd = ::openat(dir, name.c_str(), FLAGS, 0666);
    }
    if (fd < 0) return base::err(sys(errno));
    return Fd(fd);
}

}  // namespace

std::string UnpackError::text() const {
    if (const auto* f = std::get_if<Folder>(&what)) return "no room or no access to the folder " + f->folder.string();
    return std::get<Message>(what).text;
}

UnpackError write_error(const QmError::Io& e, const fs::path& folder) {
    const auto& c = e.code;
    if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted ||
        c == std::errc::no_space_on_device || c == std::error_code(EDQUOT, std::system_category()))
        return UnpackError::folder(folder);
    return UnpackError::message(e.detail());
}

Counter counter(Progress progress, uint64_t limit, uint64_t total) {
    auto done = std::make_shared<uint64_t>(0);
    return [progress = std::move(progress), limit, total, done](uint64_t n) -> IoDone {
        *done = add_capped(*done, n);
        if (*done > limit) return base::err(QmError::Io::invalid_data("the archive unpacks to more than it declares"));
        if (progress) progress(*done, total);
        return base::Unit{};
    };
}

IoDone make_folders(const fs::path& dest, const fs::path& rel) {
    auto parts = plain_parts(rel);
    if (!parts) return base::err(not_plain(rel));
    auto dir = open_folders(dest, *parts, parts->size());
    if (!dir) return base::err(std::move(dir.error()));
    return base::Unit{};
}

IoDone write_file(MemberReader& member, const fs::path& dest, const fs::path& rel, uint64_t declared,
                  const Counter& count) {
    return Writer(dest, false).file(member, rel, declared, count);
}

Writer::Writer(fs::path dest, bool in_place) : dest_(std::move(dest)), in_place_(in_place) {}

IoDone Writer::file(MemberReader& member, const fs::path& rel, uint64_t declared, const Counter& count) {
    auto parts = plain_parts(rel);
    if (!parts) return base::err(not_plain(rel));
    const std::string leaf = std::move(parts->back());
    parts->pop_back();
    if (fd_.get() < 0 || *parts != folder_) {
        fd_ = Fd();
        auto dir = open_folders(dest_, *parts, parts->size());
        if (!dir) return base::err(std::move(dir.error()));
        fd_ = std::move(dir.value());
        folder_ = std::move(*parts);
    }
    const int folder = fd_.get();
    const std::string temp = in_place_ ? leaf : temp_name(leaf);

    auto file = create_temp(folder, temp);
    if (!file) return base::err(std::move(file.error()));
    Fd out = std::move(file.value());
    auto fail = [&](QmError::Io e) -> IoDone {
        out.close();
        ::unlinkat(folder, temp.c_str(), 0);
        return base::err(std::move(e));
    };

    thread_local std::unique_ptr<char[]> chunk(new char[READ_CHUNK]);
    BufferedWriter writer(out.get());
    // Never more than one byte past the declared size is asked for, so a
    // member that lies about its size costs at most that.
    const uint64_t budget = add_capped(declared, 1);
    uint64_t got = 0;
    while (got < budget) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(READ_CHUNK, budget - got));
        auto r = member.read_view(want, chunk.get());
        if (!r) {
            if (r.error().code == std::errc::interrupted) continue;
            return fail(std::move(r.error()));
        }
        size_t n = r.value().size();
        if (n == 0) break;
        got += n;
        if (got > declared) return fail(QmError::Io::invalid_data("an entry holds more bytes than it declares"));
        if (auto w = writer.write(r.value().data(), n); !w) return fail(std::move(w.error()));
        if (count) {
            if (auto c = count(n); !c) return fail(std::move(c.error()));
        }
    }
    if (auto f = writer.flush(); !f) return fail(std::move(f.error()));
    if (!out.close()) return fail(sys(errno));
    if (!in_place_ && ::renameat(folder, temp.c_str(), folder, leaf.c_str()) != 0) return fail(sys(errno));
    return base::Unit{};
}

}  // namespace qm::unpack
