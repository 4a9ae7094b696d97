#include "hub/mods/unpack.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <system_error>

#include "diag/log.hpp"
#include "hub/guards.hpp"
#include "platform/fd.hpp"
#include "qm/stored/convert.hpp"
#include "qm/stored/stored.hpp"
#include "qm/unpack/reader.hpp"
#include "text/ascii.hpp"
#include "text/utf8.hpp"

namespace hub::mods {

namespace fs = std::filesystem;

namespace {

// Every piece between "/" a safe name, empty pieces included.
bool pieces_safe(std::string_view name) {
    if (name.empty()) return false;
    size_t at = 0;
    while (true) {
        const size_t end = name.find('/', at);
        if (!safe_name(name.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at))) return false;
        if (end == std::string_view::npos) return true;
        at = end + 1;
    }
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
    auto listed = qm::unpack::entries_of(fd.get(), qm::unpack::Format::Zip);
    if (!listed) return base::err(at + ": not a zip (" + listed.error() + ")");
    if (listed->size() > max_entries)
        return base::err(at + ": " + std::to_string(listed->size()) + " entries, at most " + std::to_string(max_entries));
    // The declared sizes are held to the budget before anything is written.
    std::uint64_t declared = 0;
    for (const auto& e : *listed) declared = std::min(budget + 1, declared + e.size);
    const std::string too_big = at + ": unpacks to more than " + std::to_string(budget >> 20) + " MiB";
    if (declared > budget) return base::err(too_big);

    if (::lseek(fd.get(), 0, SEEK_SET) != 0) return base::err(at + ": " + std::error_code(errno, std::generic_category()).message());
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
    while (true) {
        auto next = (*reader)->next();
        if (!next) return base::err(at + ": " + next.error());
        if (!*next) break;
        const qm::unpack::Member& m = **next;
        if (!m.name) return base::err(at + ": a name that cannot be read");
        std::string name = *m.name;
        if (m.dir_flag || name.ends_with('/') || name.ends_with('\\')) {
            if (auto s = (*reader)->skip(); !s) return base::err(at + ": " + s.error());
            continue;
        }
        std::replace(name.begin(), name.end(), '\\', '/');
        if (!pieces_safe(name)) return base::err(name + ": not a file name a mod may use");
        if (m.size > budget - total) return base::err(too_big);
        std::error_code ec;
        fs::create_directories(dest, ec);
        if (ec) return base::err(name + ": " + ec.message());
        auto w = qm::unpack::write_file(**reader, dest, fs::path(name), budget - total + 1, count);
        if (over) return base::err(too_big);
        if (!w) return base::err(name + ": " + w.error().reason());
        names.push_back(std::move(name));
    }
    return names;
}

base::Result<base::Unit, std::string> walk(const fs::path& root, const fs::path& folder, std::vector<WalkEntry>& out) {
    // The folders on the way down, by device and inode: a link back into
    // one of them would walk forever.
    std::vector<std::pair<dev_t, ino_t>> above;
    const auto down = [&](auto& self, const fs::path& dir) -> base::Result<base::Unit, std::string> {
        struct stat st{};
        if (::stat(dir.c_str(), &st) != 0) return base::err(dir.string() + ": " + std::error_code(errno, std::generic_category()).message());
        const std::pair id{st.st_dev, st.st_ino};
        if (std::find(above.begin(), above.end(), id) != above.end())
            return base::err(dir.string() + ": the folder links back into itself");
        above.push_back(id);
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        if (ec) return base::err(dir.string() + ": " + ec.message());
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) return base::err(dir.string() + ": " + ec.message());
            const fs::path p = it->path();
            const auto s = fs::status(p, ec);
            if (ec) return base::err(p.string() + ": " + ec.message());
            std::string key;
            for (const auto& part : fs::relative(p, root, ec)) {
                if (!key.empty()) key += '/';
                key += text::lossy_utf8(part.string());
            }
            if (fs::is_directory(s)) {
                out.push_back({key, p, true});
                if (auto r = self(self, p); !r) return r;
            } else if (fs::is_regular_file(s)) {
                out.push_back({key, p, false});
            }
        }
        above.pop_back();
        return base::Unit{};
    };
    return down(down, folder);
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

base::Result<std::vector<ModFile>, std::string> mod_files(const fs::path& files) {
    std::error_code ec;
    if (!fs::is_directory(files, ec)) return std::vector<ModFile>{};
    std::vector<WalkEntry> walked;
    if (auto w = walk(files, files, walked); !w) return base::err(std::move(w).error());
    std::vector<WalkEntry> kept;
    for (WalkEntry& e : walked) {
        if (e.folder) continue;
        if (text::ascii::lower(e.key).ends_with(".lz4.part")) continue;
        if (!pieces_safe(e.key)) return base::err(e.key + ": not a file name a mod may use");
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
