#include "formats/qm/integrity/repair.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "core/archive/error_text.hpp"
#include "core/archive/libarchive.hpp"
#include "core/archive/utf8_names.hpp"
#include "core/digest/sha256.hpp"
#include "core/platform/fd.hpp"
#include "core/platform/file_error.hpp"
#include "core/platform/write_file.hpp"
#include "formats/qm/integrity/check.hpp"
#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"

namespace qm::integrity {

namespace fs = std::filesystem;

namespace {

struct ArchiveFree {
    void operator()(archive::Handle* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive::Handle, ArchiveFree>;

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
    if (const char* p = archive_entry_pathname(e)) return ::text::lossy_utf8(p);
    return {};
}

}  // namespace

base::Result<uint64_t, std::string> repair(const fs::path& install, const Manifest& m, const fs::path& archive_path,
                                           const std::vector<std::string>& names) {
    if (names.empty()) return uint64_t{0};
    archive::Utf8Names utf8;
    platform::Fd zip(::open(archive_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (zip.get() < 0) return base::err(platform::sys_error(archive_path).text);
    {
        Reader a = open_zip(zip.get());
        archive_entry* e = nullptr;
        int r = archive_read_next_header(a.get(), &e);
        if (r != ARCHIVE_OK && r != ARCHIVE_EOF && r != ARCHIVE_WARN)
            return base::err("the archive cannot be read: " + archive::error_text(a.get()) + ".");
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
            if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return base::err(name + ": " + archive::error_text(a.get()));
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

        // At most one byte more than expected: a longer member fails the size test.
        const uint64_t limit = entry->size + 1;
        std::string bytes;
        char buf[1 << 16];
        while (bytes.size() < limit) {
            la_ssize_t n = archive_read_data(a.get(), buf,
                                             static_cast<size_t>(std::min<uint64_t>(sizeof buf, limit - bytes.size())));
            if (n < 0) return base::err(name + ": " + archive::error_text(a.get()));
            if (n == 0) break;
            bytes.append(buf, static_cast<size_t>(n));
        }
        if (bytes.size() != entry->size || digest::sha256(bytes) != ::text::ascii::lower(entry->sha256))
            return base::err("the archive's copy of " + name + " is not the expected file");
        // Verified before anything is written; the old file stands until the rename.
        if (auto w = platform::replace_file(dest, bytes); !w) return base::err(w.error().text);
    }
    return static_cast<uint64_t>(names.size());
}

}  // namespace qm::integrity
