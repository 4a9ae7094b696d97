// A .mvpack archive into the file set: the entries are counted from the
// central directory, declared sizes pass the budget before anything is
// decompressed, and every read stops one byte past its limit.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

#include "core/archive/error_text.hpp"
#include "core/archive/libarchive.hpp"
#include "core/archive/utf8_names.hpp"
#include "packages/pack/files/capped.hpp"
#include "packages/pack/files/files.hpp"
#include "core/text/utf8.hpp"

namespace pack::files {

namespace {

std::uint32_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}
std::uint64_t u32(std::string_view b, std::size_t at) {
    return u16(b, at) | static_cast<std::uint64_t>(u16(b, at + 2)) << 16;
}
std::uint64_t u64(std::string_view b, std::size_t at) { return u32(b, at) | u32(b, at + 4) << 32; }

// The records really in the central directory, up to one past the limit,
// with their names as stored; none when the archive has no end record to
// find it by. The end record's own count is not trusted.
struct Central {
    std::uint32_t count = 0;
    // The declared sizes: their sum and the largest, when every record
    // gives its size in the record itself (not in a zip64 field).
    bool sizes_known = true;
    std::uint64_t declared = 0, largest = 0;
    // libarchive turns "\" into "/" in names; the stored names are judged.
    std::map<std::string, std::deque<std::string>> stored;
};

std::optional<Central> central_entries(std::string_view b) {
    if (b.size() < 22) return std::nullopt;
    std::size_t eocd = std::string_view::npos;
    const std::size_t lowest = b.size() > 22 + 65535 ? b.size() - 22 - 65535 : 0;
    for (std::size_t at = b.size() - 22 + 1; at-- > lowest;) {
        if (std::memcmp(b.data() + at, "PK\x05\x06", 4) == 0) {
            eocd = at;
            break;
        }
    }
    if (eocd == std::string_view::npos) return std::nullopt;
    std::uint64_t start = u32(b, eocd + 16);
    if (start == 0xFFFFFFFFu && eocd >= 20 && std::memcmp(b.data() + eocd - 20, "PK\x06\x07", 4) == 0) {
        const std::uint64_t z = u64(b, eocd - 20 + 8);
        if (z + 56 <= b.size() && std::memcmp(b.data() + z, "PK\x06\x06", 4) == 0) start = u64(b, z + 48);
    }
    Central c;
    std::uint64_t at = start;
    while (c.count <= MAX_ENTRIES && at + 46 <= b.size() && std::memcmp(b.data() + at, "PK\x01\x02", 4) == 0) {
        ++c.count;
        const std::uint64_t size = u32(b, at + 24);
        if (size == 0xFFFFFFFFu) c.sizes_known = false;
        c.declared += size, c.largest = std::max(c.largest, size);
        const std::uint32_t len = u16(b, at + 28);
        if (at + 46 + len <= b.size()) {
            std::string raw(b.substr(at + 46, len));
            if (raw.find('\\') != std::string::npos) {
                std::string seen = raw;
                std::replace(seen.begin(), seen.end(), '\\', '/');
                c.stored[seen].push_back(std::move(raw));
            }
        }
        at += 46 + len + u16(b, at + 30) + u16(b, at + 32);
    }
    return c;
}

struct Reader {
    archive::Handle* a = archive_read_new();
    ~Reader() { archive_read_free(a); }
};

std::unique_ptr<Reader> open(std::string_view bytes, std::string& error) {
    auto r = std::make_unique<Reader>();
    archive_read_support_format_zip_seekable(r->a);
    if (archive_read_open_memory(r->a, bytes.data(), bytes.size()) != ARCHIVE_OK) {
        error = archive::error_text(r->a);
        return nullptr;
    }
    return r;
}

bool ascii(const char* s) {
    for (; *s; ++s)
        if (static_cast<unsigned char>(*s) >= 0x80) return false;
    return true;
}

std::string name_of(archive_entry* e, std::optional<Central>& central) {
    // An ASCII name reads the same in every form; asking for the UTF-8 form
    // costs a conversion (and its setup) per entry.
    const char* n = archive_entry_pathname(e);
    if (!n || !ascii(n)) {
        n = archive_entry_pathname_utf8(e);
        if (!n) n = archive_entry_pathname(e);
    }
    std::string name = n ? n : "";
    if (central) {
        if (auto it = central->stored.find(name); it != central->stored.end() && !it->second.empty()) {
            name = std::move(it->second.front());
            it->second.pop_front();
        }
    }
    return text::lossy_utf8(name);
}

bool folder(std::string_view name) { return name.ends_with('/') || name.ends_with('\\'); }

base::Err<std::string> refuse(std::string m) { return base::err(std::move(m)); }

}  // namespace

base::Result<Files, std::string> Files::from_zip(std::string_view bytes) {
    const archive::Utf8Names names;
    std::string error;
    auto first = open(bytes, error);
    if (!first) return refuse("not a zip archive: " + error);
    const std::optional<Central> counted = central_entries(bytes);
    if (counted && counted->count > MAX_ENTRIES) return refuse("the package has more than 4096 entries");

    // A directory whose every entry, folders and all, fits the budget needs
    // no first walk: the reading walk admits each entry again before its
    // bytes. Otherwise the first walk finds the entry that does not fit
    // before anything is decompressed.
    const bool fits = counted && counted->sizes_known && counted->count <= MAX_FILES && counted->largest <= MAX_FILE &&
                      counted->declared <= MAX_TOTAL;
    Budget budget;
    std::optional<Central> first_names = counted;
    archive_entry* e = nullptr;
    for (std::uint32_t index = 0; !fits; ++index) {
        const int r = archive_read_next_header(first->a, &e);
        if (r == ARCHIVE_EOF) break;
        if (index >= MAX_ENTRIES) return refuse("the package has more than 4096 entries");
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
            return refuse("cannot read entry " + std::to_string(index) + ": " + archive::error_text(first->a));
        const std::string name = name_of(e, first_names);
        if (folder(name)) continue;
        if (const auto p = safe_path(name); p && is_skipped_top(*p)) continue;
        const std::uint64_t size = archive_entry_size_is_set(e) ? static_cast<std::uint64_t>(archive_entry_size(e)) : 0;
        if (auto a = budget.admit(name, size); !a.ok()) return base::err(std::move(a.error()));
    }
    auto second = fits ? std::move(first) : (first.reset(), open(bytes, error));
    if (!second) return refuse("not a zip archive: " + error);
    Files set;
    budget = {};
    std::optional<Central> stored = counted;
    for (std::uint32_t index = 0;; ++index) {
        const int r = archive_read_next_header(second->a, &e);
        if (r == ARCHIVE_EOF) break;
        if (index >= MAX_ENTRIES) return refuse("the package has more than 4096 entries");
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
            return refuse("cannot read entry " + std::to_string(index) + ": " + archive::error_text(second->a));
        const std::string name = name_of(e, stored);
        if (folder(name)) continue;
        const auto path = safe_path(name);
        if (!path) {
            refuse(set.refused, name,
                   "unsafe path in the archive: absolute paths, `..` and backslashes are not allowed",
                   "pack the package's folder as it is, without a parent folder entry");
            continue;
        }
        if (is_skipped_top(*path)) continue;
        const std::uint64_t size = archive_entry_size_is_set(e) ? static_cast<std::uint64_t>(archive_entry_size(e)) : 0;
        if (auto a = budget.admit(*path, size); !a.ok()) return base::err(std::move(a.error()));
        if (archive_entry_is_encrypted(e)) return refuse("cannot read " + *path + ": the entry is encrypted");
        std::string data;
        if (!read_capped([&](char* to, std::size_t n) { return archive_read_data(second->a, to, n); }, MAX_FILE, size,
                         data))
            return refuse("cannot read " + *path + ": " + archive::error_text(second->a));
        if (data.size() > MAX_FILE) return refuse(*path + " is larger than 32 MiB (more than its declared size)");
        if (auto c = budget.correct(*path, size, data.size()); !c.ok()) return base::err(std::move(c.error()));
        set.insert(*path, std::move(data));
    }
    return set;
}

}  // namespace pack::files
