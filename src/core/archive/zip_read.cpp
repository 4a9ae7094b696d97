#include "core/archive/zip_read.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/archive/error_text.hpp"
#include "core/archive/libarchive.hpp"
#include "core/platform/fd.hpp"

namespace archive {

namespace {

struct ReaderFree {
    void operator()(Handle* a) const { archive_read_free(a); }
};

Outcome fail(Failure f, std::string error) { return Outcome{f, std::move(error), {}}; }

}  // namespace

Outcome read_member(const char* zip_path, const std::string& name, size_t limit) {
    // Declared before the reader, so the file closes after the reader is freed.
    platform::Fd file(::open(zip_path, O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return fail(Failure::Open, std::strerror(errno));

    std::unique_ptr<Handle, ReaderFree> ar(archive_read_new());
    if (!ar) return fail(Failure::Directory, "out of memory");
    archive_read_support_format_zip_seekable(ar.get());
    if (archive_read_open_fd(ar.get(), file.get(), 64 * 1024) != ARCHIVE_OK)
        return fail(Failure::Directory, error_text(ar.get(), "not a zip archive"));

    struct archive_entry* entry = nullptr;
    while (true) {
        int r = archive_read_next_header(ar.get(), &entry);
        if (r == ARCHIVE_EOF || r == ARCHIVE_FATAL)
            return fail(Failure::NoMember, error_text(ar.get(), "file not found in archive"));
        if (r == ARCHIVE_RETRY) continue;
        const char* stored = archive_entry_pathname(entry);
        if (stored && name == stored) break;
    }

    // Only the bytes actually inflated count, never the size the archive claims.
    Outcome out;
    char buf[64 * 1024];
    while (out.bytes.size() <= limit) {
        la_ssize_t got = archive_read_data(ar.get(), buf, sizeof buf);
        if (got < 0) return fail(Failure::Read, error_text(ar.get(), "cannot be read"));
        if (got == 0) break;
        size_t keep = std::min(static_cast<size_t>(got), limit + 1 - out.bytes.size());
        out.bytes.append(buf, keep);
    }
    if (out.bytes.size() > limit) return fail(Failure::TooBig, {});
    return out;
}

}  // namespace archive
