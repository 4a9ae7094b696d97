#include "services/hub/mods/unpack.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <system_error>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "services/hub/guards.hpp"
#include "core/platform/fd.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/stored/convert.hpp"
#include "formats/qm/stored/stored.hpp"
#include "formats/qm/unpack/reader.hpp"
#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"

namespace hub::mods {

namespace fs = std::filesystem;

namespace {

// The DOS code page that zip tools fall back on for names without the
// UTF-8 flag: the characters of bytes 0x80 to 0xFF.
constexpr char32_t CP437_HIGH[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// UTF-8 when the bytes are UTF-8, else read as code page 437.
std::string name_text(std::string_view raw) {
    if (text::is_utf8(raw)) return std::string(raw);
    std::string out;
    for (const unsigned char c : raw) {
        if (c < 0x80) out += static_cast<char>(c);
        else text::append_utf8(out, CP437_HIGH[c - 0x80]);
    }
    return out;
}

std::uint64_t le(const unsigned char* p, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

bool read_at(int fd, std::uint64_t at, std::size_t n, std::string& out) {
    out.resize(n);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, out.data() + done, n - done, static_cast<off_t>(at + done));
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

// A member as the zip's central directory lists it: its raw name and the
// size it declares unpacked.
struct Listed {
    std::string raw;
    std::uint64_t size = 0;
};

// The size a zip64 extra field gives in place of a 32-bit one that reads
// 0xFFFFFFFF: the unpacked size comes first in it.
std::uint64_t unpacked_size(const unsigned char* cd, const unsigned char* extra, std::uint64_t extra_n) {
    const std::uint64_t plain = le(cd + 24, 4);
    if (plain != 0xFFFFFFFF) return plain;
    for (std::uint64_t at = 0; extra_n - at >= 4;) {
        const std::uint64_t id = le(extra + at, 2), n = le(extra + at + 2, 2);
        if (extra_n - at - 4 < n) break;
        if (id == 0x0001 && n >= 8) return le(extra + at + 4, 8);
        at += 4 + n;
    }
    return plain;
}

// The members of the zip's central directory, in its order; none when the
// directory cannot be found or read. The reader takes each member's name
// from its local header, which a damaged or crafted archive may give
// otherwise.
std::optional<std::vector<Listed>> central_directory(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 22) return std::nullopt;
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t tail_n = std::min<std::uint64_t>(size, 22 + 65535);
    std::string tail;
    if (!read_at(fd, size - tail_n, tail_n, tail)) return std::nullopt;
    const auto* t = reinterpret_cast<const unsigned char*>(tail.data());
    std::optional<std::uint64_t> end;
    for (std::uint64_t i = tail_n - 22 + 1; i-- > 0;)
        if (le(t + i, 4) == 0x06054b50) {
            end = i;
            break;
        }
    if (!end) return std::nullopt;
    std::uint64_t count = le(t + *end + 10, 2), dir_size = le(t + *end + 12, 4), dir_at = le(t + *end + 16, 4);
    if ((count == 0xFFFF || dir_size == 0xFFFFFFFF || dir_at == 0xFFFFFFFF) && *end >= 20 &&
        le(t + *end - 20, 4) == 0x07064b50) {
        std::string rec;
        if (!read_at(fd, le(t + *end - 20 + 8, 8), 56, rec)) return std::nullopt;
        const auto* r = reinterpret_cast<const unsigned char*>(rec.data());
        if (le(r, 4) != 0x06064b50) return std::nullopt;
        count = le(r + 32, 8);
        dir_size = le(r + 40, 8);
        dir_at = le(r + 48, 8);
    }
    if (dir_at > size || dir_size > size - dir_at || dir_size > (std::uint64_t(1) << 30)) return std::nullopt;
    std::string dir;
    if (!read_at(fd, dir_at, dir_size, dir)) return std::nullopt;
    const auto* d = reinterpret_cast<const unsigned char*>(dir.data());
    std::vector<Listed> members;
    std::uint64_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (dir_size - at < 46 || le(d + at, 4) != 0x02014b50) return std::nullopt;
        const std::uint64_t n = le(d + at + 28, 2), extra = le(d + at + 30, 2), comment = le(d + at + 32, 2);
        if (dir_size - at - 46 < n + extra + comment) return std::nullopt;
        members.push_back({std::string(dir.data() + at + 46, n), unpacked_size(d + at, d + at + 46 + n, extra)});
        at += 46 + n + extra + comment;
    }
    return members;
}

}  // namespace

base::Result<std::vector<std::string>, std::string> unpack_zip(const fs::path& zip, const fs::path& dest) {
    return unpack_zip_within(zip, dest, UNPACK_ENTRIES, UNPACK_BYTES);
}

base::Result<std::vector<std::string>, std::string> unpack_zip_within(const fs::path& zip, const fs::path& dest,
                                                                      std::uint64_t max_entries, std::uint64_t budget) {
    const std::string at = zip.string();
    const int raw = ::open(zip.c_str(), O_RDONLY | O_CLOEXEC);
    if (raw < 0) return base::err(at + ": " + std::error_code(errno, std::generic_category()).message());
    platform::Fd fd(raw);
    // The listing is the central directory read here: the archive reader's
    // own listing would read every member's header twice over.
    auto listed = central_directory(fd.get());
    if (!listed) {
        // The reader's account of what is wrong, where it has one.
        auto refused = qm::unpack::entries_of(fd.get(), qm::unpack::Format::Zip);
        return base::err(at + ": not a zip (" + (refused ? std::string("no central directory") : refused.error()) +
                         ")");
    }
    if (listed->size() > max_entries)
        return base::err(at + ": " + std::to_string(listed->size()) + " entries, at most " +
                         std::to_string(max_entries));
    // The declared sizes are held to the budget before anything is written.
    std::uint64_t declared = 0;
    for (const auto& e : *listed) declared = std::min(budget + 1, declared + e.size);
    const std::string too_big = at + ": unpacks to more than " + std::to_string(budget >> 20) + " MiB";
    if (declared > budget) return base::err(too_big);

    // Each member is written under its local header's name: that name must
    // be one the directory lists, so a listing of the archive and what is
    // unpacked never differ.
    // (The reader gives "\\" as "/", so the two are compared that way.)
    const auto slashed = [](std::string n) {
        std::replace(n.begin(), n.end(), '\\', '/');
        return n;
    };
    std::multiset<std::string> central;
    for (Listed& e : *listed) central.insert(slashed(std::move(e.raw)));

    if (::lseek(fd.get(), 0, SEEK_SET) != 0)
        return base::err(at + ": " + std::error_code(errno, std::generic_category()).message());
    auto reader = qm::unpack::ArchiveReader::open(fd.get(), qm::unpack::Format::Zip);
    if (!reader) return base::err(at + ": not a zip (" + reader.error() + ")");
    std::uint64_t total = 0;
    bool over = false;
    const qm::unpack::Counter count = [&](std::uint64_t n) -> base::Result<base::Unit, qm::QmError::Io> {
        total += n;
        if (total > budget) {
            over = true;
            return base::err(qm::QmError::Io::invalid_data("over the budget"));
        }
        return base::Unit{};
    };
    std::vector<std::string> names;
    // Into the caller's staging folder, which goes whole when anything fails.
    std::optional<qm::unpack::Writer> writer;
    while (true) {
        auto next = (*reader)->next();
        // A member the reader cannot list: the archive is no zip it reads.
        if (!next) return base::err(at + ": not a zip (" + next.error() + ")");
        if (!*next) break;
        const qm::unpack::Member& m = **next;
        std::string name = name_text(m.raw);
        if (auto it = central.find(slashed(m.raw)); it != central.end()) central.erase(it);
        else
            return base::err(at + ": damaged: the member " + diag::shown(name) +
                             " is named otherwise in its directory");
        if (m.dir_flag || name.ends_with('/') || name.ends_with('\\')) {
            if (auto s = (*reader)->skip(); !s) return base::err(at + ": " + s.error());
            continue;
        }
        std::replace(name.begin(), name.end(), '\\', '/');
        if (m.other_kind || !safe_pieces(name)) return base::err(name + ": not a file name a mod may use");
        if (m.size > budget - total) return base::err(too_big);
        if (!writer) {
            std::error_code ec;
            fs::create_directories(dest, ec);
            if (ec) return base::err(name + ": " + ec.message());
            writer.emplace(dest, true);
        }
        auto w = writer->file(**reader, fs::path(name), budget - total + 1, count);
        if (over) return base::err(too_big);
        if (!w) return base::err(name + ": " + w.error().reason());
        names.push_back(std::move(name));
    }
    return names;
}

base::Result<base::Unit, std::string> walk(const fs::path& root, const fs::path& folder, std::vector<WalkEntry>& out,
                                           const KnownFiles* known, bool paths) {
    const auto failed = [](const fs::path& p) {
        return base::err(p.string() + ": " + std::error_code(errno, std::generic_category()).message());
    };
    // The folders on the way down, by device and inode: a link back into
    // one of them would walk forever.
    std::vector<std::pair<dev_t, ino_t>> above;
    // Names are met relative to the open folder: one stat per entry, no
    // path resolved from the root again.
    const auto down = [&](auto& self, int at, const char* name, const fs::path& dir,
                          const std::string& prefix) -> base::Result<base::Unit, std::string> {
        platform::Fd fd(::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.get() < 0) return failed(dir);
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) return failed(dir);
        const std::pair id{st.st_dev, st.st_ino};
        if (std::find(above.begin(), above.end(), id) != above.end())
            return base::err(dir.string() + ": the folder links back into itself");
        above.push_back(id);
        const dev_t dir_dev = st.st_dev;
        const int listing = ::dup(fd.get());
        DIR* d = listing < 0 ? nullptr : ::fdopendir(listing);
        if (!d) {
            if (listing >= 0) ::close(listing);
            return failed(dir);
        }
        const std::unique_ptr<DIR, int (*)(DIR*)> held(d, ::closedir);
        while (true) {
            errno = 0;
            const dirent* ent = ::readdir(d);
            if (!ent) {
                if (errno != 0) return failed(dir);
                break;
            }
            const std::string_view n = ent->d_name;
            if (n == "." || n == "..") continue;
            std::string key = prefix + text::lossy_utf8(n);
            if (known && ent->d_type == DT_REG) {
                // A hard link to a file walked before: the listing's inode says so.
                const auto it = known->find(key);
                if (it != known->end() && it->second->dev == std::uint64_t(dir_dev) && it->second->ino == ent->d_ino) {
                    const WalkEntry& k = *it->second;
                    out.push_back({std::move(key), paths ? dir / n : fs::path(), false, k.size, k.mtime, k.dev, k.ino});
                    continue;
                }
            }
            if (::fstatat(fd.get(), ent->d_name, &st, 0) != 0) return failed(dir / n);
            if (S_ISDIR(st.st_mode)) {
                fs::path p = dir / n;
                out.push_back({key, p, true});
                if (auto r = self(self, fd.get(), ent->d_name, p, key + '/'); !r) return r;
            } else if (S_ISREG(st.st_mode)) {
                out.push_back({std::move(key), paths ? dir / n : fs::path(), false, std::uint64_t(st.st_size),
                               std::int64_t(st.st_mtime), std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)});
            }
        }
        above.pop_back();
        return base::Unit{};
    };
    std::string prefix;
    for (const auto& part : folder.lexically_relative(root)) {
        if (part == ".") continue;
        prefix += text::lossy_utf8(part.string()) + '/';
    }
    return down(down, AT_FDCWD, folder.c_str(), folder, prefix);
}

std::string logical_rel(std::string_view relative) {
    const size_t slash = relative.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? relative : relative.substr(slash + 1);
    if (last.size() > 4 && text::ascii::lower(last.substr(last.size() - 4)) == ".lz4") {
        const auto plain = qm::stored::strip_lz4(last);
        if (plain && qm::stored::is_compressible(*plain))
            return std::string(relative.substr(0, relative.size() - last.size())) + *plain;
    }
    return std::string(relative);
}

std::optional<std::string> file_key(const fs::path& path) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return text::ascii::lower(name.string());
}

std::string stem_key(const fs::path& path) {
    const fs::path stem = path.stem();
    return text::ascii::lower(stem.empty() ? path.string() : stem.string());
}

bool same_bytes(const fs::path& a, const fs::path& b) {
    auto x = platform::read_file(a);
    auto y = platform::read_file(b);
    return x && y && *x == *y;
}

base::Result<std::vector<ModFile>, std::string> mod_files(const fs::path& files) {
    std::error_code ec;
    if (!fs::is_directory(files, ec)) return std::vector<ModFile>{};
    std::vector<WalkEntry> walked;
    if (auto w = walk(files, files, walked); !w) return base::err(std::move(w).error());
    std::vector<WalkEntry> kept;
    for (WalkEntry& e : walked) {
        if (e.folder) continue;
        if (text::ascii::lower(e.key).ends_with(".lz4.part")) continue;
        if (!safe_pieces(e.key)) return base::err(e.key + ": not a file name a mod may use");
        kept.push_back(std::move(e));
    }
    std::stable_sort(kept.begin(), kept.end(), [](const WalkEntry& a, const WalkEntry& b) {
        return a.key != b.key ? a.key < b.key : a.full < b.full;
    });
    std::set<std::string> plain;
    for (const WalkEntry& e : kept)
        if (logical_rel(e.key) == e.key) plain.insert(text::ascii::lower(e.key));
    std::vector<ModFile> out;
    for (WalkEntry& e : kept) {
        std::string logical = logical_rel(e.key);
        const bool stored = logical != e.key;
        if (stored && plain.count(text::ascii::lower(logical))) continue;
        out.push_back({std::move(logical), e.key, std::move(e.full), stored});
    }
    return out;
}

void compress_pictures(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    if (auto r = qm::stored::convert_tree(folder); !r)
        diag::log("hub: " + folder.string() + ": the pictures are not compressed: " + r.error().reason());
}

}  // namespace hub::mods
