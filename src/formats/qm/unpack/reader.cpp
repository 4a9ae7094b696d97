#include "formats/qm/unpack/reader.hpp"

#include <algorithm>
#include <cstring>

#include "core/archive/error_text.hpp"
#include "core/archive/libarchive.hpp"
#include "core/archive/utf8_names.hpp"
#include "formats/qm/text/text.hpp"
#include "core/text/utf8.hpp"

namespace qm::unpack {

namespace {

constexpr char32_t CP866_HIGH[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407,
    0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// The archive is read in 64 KiB blocks: with 8 KiB ones, reading and
// inflating a zip costs a fifth more time, spent in system calls.
constexpr size_t READ_BLOCK = 65536;

}  // namespace

std::string zip_name_text(std::string_view raw) {
    if (::text::is_utf8(raw)) return std::string(raw);
    std::string out;
    out.reserve(raw.size() * 2);
    for (unsigned char c : raw) {
        if (c < 0x80) out += static_cast<char>(c);
        else ::text::append_utf8(out, CP866_HIGH[c - 0x80]);
    }
    return out;
}

struct ArchiveReader::Impl {
    archive::Utf8Names locale;  // first in, last out: names are converted while the reader lives
    archive::Handle* a = nullptr;
    Format format = Format::Zip;
    // The current data block, handed out piece by piece.
    const char* block = nullptr;
    size_t left = 0;
    bool ended = false;
    std::optional<std::string> warned;  // a warning that came with the last block

    ~Impl() {
        if (a) archive_read_free(a);
    }
    void reset() {
        block = nullptr;
        left = 0;
        ended = false;
        warned.reset();
    }
};

ArchiveReader::ArchiveReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ArchiveReader::~ArchiveReader() = default;

base::Result<std::unique_ptr<ArchiveReader>, std::string> ArchiveReader::open(int fd, Format format) {
    auto impl = std::make_unique<Impl>();
    impl->format = format;
    impl->a = archive_read_new();
    if (!impl->a) return base::err(std::string("out of memory"));
    // Zip names without the UTF-8 flag come through as their raw bytes (no
    // hdrcharset); zip_name_text decides what they are.
    if (format == Format::Zip) archive_read_support_format_zip_seekable(impl->a);
    else archive_read_support_format_7zip(impl->a);
    if (archive_read_open_fd(impl->a, fd, READ_BLOCK) != ARCHIVE_OK) return base::err(archive::error_text(impl->a));
    return std::unique_ptr<ArchiveReader>(new ArchiveReader(std::move(impl)));
}

base::Result<std::optional<Member>, std::string> ArchiveReader::next() {
    Impl& m = *impl_;
    m.reset();
    archive_entry* e = nullptr;
    int r;
    do r = archive_read_next_header(m.a, &e);
    while (r == ARCHIVE_RETRY);
    if (r == ARCHIVE_EOF) return std::optional<Member>();
    if (r < ARCHIVE_WARN) return base::err(archive::error_text(m.a));
    const char* raw = archive_entry_pathname(e);
    // A warning about the name alone leaves the member out; any other
    // warning (sizes that disagree between the two zip directories) is a
    // damaged archive.
    if (r == ARCHIVE_WARN && raw) return base::err(archive::error_text(m.a));

    Member out;
    if (raw) out.raw = raw;
    if (raw) {
        if (m.format == Format::Zip) out.name = zip_name_text(raw);
        else if (::text::is_utf8(raw)) out.name = std::string(raw);
    }
    out.size = archive_entry_size_is_set(e) && archive_entry_size(e) > 0 ? static_cast<uint64_t>(archive_entry_size(e))
                                                                         : 0;
    out.dir_flag = archive_entry_filetype(e) == AE_IFDIR;
    out.other_kind = archive_entry_filetype(e) != AE_IFDIR && archive_entry_filetype(e) != AE_IFREG;
    return std::optional<Member>(std::move(out));
}

base::Result<std::string_view, QmError::Io> ArchiveReader::read_view(size_t n, char*) {
    Impl& m = *impl_;
    while (m.left == 0) {
        if (m.warned)
            return base::err(QmError::Io{.code = std::make_error_code(std::errc::io_error), .cause = *m.warned});
        if (m.ended) return std::string_view();
        const void* data = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int r = archive_read_data_block(m.a, &data, &size, &offset);
        if (r == ARCHIVE_EOF) {
            m.ended = true;
            return std::string_view();
        }
        if (r < ARCHIVE_WARN || r == ARCHIVE_RETRY)
            return base::err(
                QmError::Io{.code = std::make_error_code(std::errc::io_error), .cause = archive::error_text(m.a)});
        // A warning (a bad check value, a size that disagrees) arrives with
        // the entry's last block: the block is handed out first, so a member
        // that holds more than it declares is caught by its size, and the
        // warning fails the member after that.
        if (r == ARCHIVE_WARN) m.warned = archive::error_text(m.a);
        m.block = static_cast<const char*>(data);
        m.left = size;
    }
    size_t take = std::min(n, m.left);
    std::string_view out(m.block, take);
    m.block += take;
    m.left -= take;
    return out;
}

base::Result<size_t, QmError::Io> ArchiveReader::read(char* buf, size_t n) {
    auto v = read_view(n, buf);
    if (!v) return base::err(std::move(v.error()));
    std::memcpy(buf, v.value().data(), v.value().size());
    return v.value().size();
}

base::Result<base::Unit, std::string> ArchiveReader::skip() {
    Impl& m = *impl_;
    m.reset();
    if (archive_read_data_skip(m.a) < ARCHIVE_WARN) return base::err(archive::error_text(m.a));
    return base::Unit{};
}

base::Result<std::vector<Entry>, std::string> entries_of(int fd, Format format) {
    auto opened = ArchiveReader::open(fd, format);
    if (!opened) return base::err(std::move(opened.error()));
    ArchiveReader& reader = *opened.value();
    std::vector<Entry> out;
    while (true) {
        auto m = reader.next();
        if (!m) return base::err(std::move(m.error()));
        if (!m.value()) return out;
        Member& member = *m.value();
        if (!member.name) continue;
        bool dir = format == Format::SevenZ
                       ? member.dir_flag
                       : !member.name->empty() && (member.name->back() == '/' || member.name->back() == '\\');
        out.push_back(Entry{std::move(*member.name), member.size, dir});
    }
}

}  // namespace qm::unpack
