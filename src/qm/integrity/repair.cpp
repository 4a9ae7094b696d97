#include "qm/integrity/repair.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "archive/error_text.hpp"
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

// Opens the zip afresh over the file descriptor; the central directory is
// read on the first header.
Reader open_zip(int fd) {
    ::lseek(fd, 0, SEEK_SET);
    Reader a(archive_read_new());
    archive_read_support_format_zip_seekable(a.get());
    // Names without the UTF-8 flag come from a Russian system's DOS code page
    // (the game's folder of extra files has a Cyrillic name).
    archive_read_set_format_option(a.get(), "zip", "hdrcharset", "CP866");
    // A failed open shows in the first header read.
    (void)archive_read_open_fd(a.get(), fd, 1 << 16);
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
    if (zip.get() < 0) return base::err(qm::stored::sys_error(archive_path).detail());
    {
        Reader a = open_zip(zip.get());
        archive_entry* e = nullptr;
        int r = archive_read_next_header(a.get(), &e);
        if (r != ARCHIVE_OK && r != ARCHIVE_EOF && r != ARCHIVE_WARN)
            return base::err("the archive cannot be read: " + archive_zip::error_text(a.get()) + ".");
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
            if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return base::err(name + ": " + archive_zip::error_text(a.get()));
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
        auto out = qm::stored::create_fresh(tmp);
        if (!out) return base::err(out.error().detail());

        // At most one byte more than expected: a longer member fails the size test.
        const uint64_t limit = entry->size + 1;
        uint64_t written = 0;
        char buf[1 << 16];
        std::string copy_error;
        while (written < limit) {
            la_ssize_t n = archive_read_data(a.get(), buf, static_cast<size_t>(std::min<uint64_t>(sizeof buf, limit - written)));
            if (n < 0) {
                copy_error = archive_zip::error_text(a.get());
                break;
            }
            if (n == 0) break;
            if (auto w = qm::stored::write_all(*out, std::string_view(buf, static_cast<size_t>(n)), tmp); !w) {
                copy_error = w.error().code.message();
                break;
            }
            written += static_cast<uint64_t>(n);
        }
        if (!copy_error.empty()) {
            out->close();
            fs::remove(tmp, ec);
            return base::err(name + ": " + copy_error);
        }
        const bool closed = out->close();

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
