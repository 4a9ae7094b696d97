#include "qm/integrity/repair.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "archive/utf8_names.hpp"
#include "qm/install/names.hpp"
#include "qm/stored/files.hpp"
#include "search/ascii.hpp"
#include "qm/integrity/check.hpp"

namespace qm::integrity {

namespace fs = std::filesystem;

namespace {

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ArchiveFree>;

std::string sys_error() { return std::strerror(errno); }

std::string reader_error(archive* a) {
    const char* s = archive_error_string(a);
    return s ? s : "unknown error";
}

// Opens the zip afresh over the file descriptor; the central directory is
// read on the first header.
Reader open_zip(int fd) {
    ::lseek(fd, 0, SEEK_SET);
    Reader a(archive_read_new());
    archive_read_support_format_zip_seekable(a.get());
    // Names without the UTF-8 flag come from a Russian system's DOS code page
    // (the game's folder of extra files has a Cyrillic name).
    archive_read_set_format_option(a.get(), "zip", "hdrcharset", "CP866");
    if (archive_read_open_fd(a.get(), fd, 1 << 16) != ARCHIVE_OK) return a;
    return a;
}

std::string member_name(archive_entry* e) {
    if (const char* u = archive_entry_pathname_utf8(e)) return u;
    if (const char* p = archive_entry_pathname(e)) return qm::install::lossy_utf8(p);
    return {};
}

}  // namespace

base::Result<uint64_t, std::string> repair(const fs::path& install, const Manifest& m, const fs::path& archive_path,
                                           const std::vector<std::string>& names) {
    if (names.empty()) return uint64_t{0};
    archive_zip::Utf8Names utf8;
    qm::stored::Fd zip(::open(archive_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (zip.get() < 0) return base::err(archive_path.string() + ": " + sys_error());
    {
        Reader a = open_zip(zip.get());
        archive_entry* e = nullptr;
        int r = archive_read_next_header(a.get(), &e);
        if (r != ARCHIVE_OK && r != ARCHIVE_EOF && r != ARCHIVE_WARN)
            return base::err("the archive cannot be read: " + reader_error(a.get()) + ".");
    }

    for (const auto& name : names) {
        const FileEntry* entry = nullptr;
        for (const auto& f : m.files)
            if (f.path == name) {
                entry = &f;
                break;
            }
        if (!entry) return base::err(name + " is not in the game manifest");
        if (!safe_rel(name)) return base::err(name + " is not a safe path");

        const std::string member = m.archive.top + "/" + name;
        Reader a = open_zip(zip.get());
        archive_entry* e = nullptr;
        bool found = false;
        while (true) {
            int r = archive_read_next_header(a.get(), &e);
            if (r == ARCHIVE_EOF) break;
            if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return base::err(name + ": " + reader_error(a.get()));
            if (member_name(e) == member) {
                found = true;
                break;
            }
        }
        if (!found) return base::err(name + ": no such file in the archive");

        const fs::path dest = install / name;
        std::error_code ec;
        fs::create_directories(dest.parent_path(), ec);
        if (ec) return base::err(dest.parent_path().string() + ": " + ec.message());

        fs::path tmp = dest;
        tmp += ".morvek-part";
        // A link planted under the work file's name must not redirect the write.
        ::unlink(tmp.c_str());
        qm::stored::Fd out(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (out.get() < 0) return base::err(tmp.string() + ": " + sys_error());

        // At most one byte more than expected: a longer member fails the size test.
        const uint64_t limit = entry->size + 1;
        uint64_t written = 0;
        char buf[1 << 16];
        std::string copy_error;
        while (written < limit) {
            la_ssize_t n = archive_read_data(a.get(), buf, static_cast<size_t>(std::min<uint64_t>(sizeof buf, limit - written)));
            if (n < 0) {
                copy_error = reader_error(a.get());
                break;
            }
            if (n == 0) break;
            const char* p = buf;
            la_ssize_t left = n;
            while (left > 0) {
                ssize_t w = ::write(out.get(), p, static_cast<size_t>(left));
                if (w < 0 && errno == EINTR) continue;
                if (w < 0) {
                    copy_error = sys_error();
                    break;
                }
                p += w;
                left -= w;
            }
            if (!copy_error.empty()) break;
            written += static_cast<uint64_t>(n);
        }
        if (!copy_error.empty()) {
            out.close();
            fs::remove(tmp, ec);
            return base::err(name + ": " + copy_error);
        }
        const bool closed = out.close();

        auto len = fs::file_size(tmp, ec);
        auto sha = file_sha(tmp);
        if (!closed || ec || len != entry->size || !sha || *sha != search::ascii::lower(entry->sha256)) {
            fs::remove(tmp, ec);
            return base::err("the archive's copy of " + name + " is not the expected file");
        }
        fs::rename(tmp, dest, ec);
        if (ec) {
            std::error_code ignored;
            fs::remove(tmp, ignored);
            return base::err(dest.string() + ": " + ec.message());
        }
    }
    return static_cast<uint64_t>(names.size());
}

}  // namespace qm::integrity
