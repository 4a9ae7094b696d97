#include "formats/qm/stored/stored.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "core/platform/fd.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/install/find.hpp"
#include "formats/qm/install/overlay.hpp"
#include "formats/qm/stored/files.hpp"
#include "formats/qm/stored/frame.hpp"
#include "core/text/ascii.hpp"
#include "core/text/file_name.hpp"

namespace qm::stored {

namespace fs = std::filesystem;
using platform::Fd;
using platform::read_at;
using platform::read_file;
using ::text::name_text;

bool is_compressible(std::string_view name) {
    if (name.size() < 5) return false;
    auto tail = name.substr(name.size() - 4);
    return ::text::ascii::iequals(tail, ".ugs") || ::text::ascii::iequals(tail, ".lit");
}

std::optional<std::string> strip_lz4(std::string_view name) {
    if (name.size() < 4 || !::text::ascii::iequals(name.substr(name.size() - 4), ".lz4")) return std::nullopt;
    return std::string(name.substr(0, name.size() - 4));
}

Stored Stored::at(const fs::path& p) { return Stored{p, strip_lz4(name_text(p)).has_value()}; }

std::string Stored::logical_name() const {
    std::string n = name_text(path);
    if (lz4) {
        if (auto s = strip_lz4(n)) return *s;
    }
    return n;
}

std::optional<Stored> Stored::converted() const {
    if (lz4) return std::nullopt;
    if (!is_compressible(name_text(path))) return std::nullopt;
    fs::path sibling = path;
    sibling += ".lz4";
    std::error_code ec;
    if (!fs::is_regular_file(sibling, ec)) return std::nullopt;
    return Stored{sibling, true};
}

namespace {

// The error text is the cause alone: callers name the file themselves.
base::Result<std::string, QmError::Io> read_whole(const fs::path& p) {
    auto bytes = read_file(p);
    if (!bytes) return base::err(QmError::Io{.code = bytes.error().code});
    return bytes;
}

}  // namespace

base::Result<std::string, QmError::Io> Stored::read() const {
    auto bytes = read_whole(path);
    if (!bytes) {
        // The conversion may have replaced the plain file after it was found.
        if (bytes.error().not_found()) {
            if (auto copy = converted()) return copy->read();
        }
        return bytes;
    }
    if (!lz4) return bytes;
    auto plain = decode(bytes.value());
    if (!plain)
        return base::err(
            QmError::Io{.path = path.string(), .code = plain.error().code, .cause = plain.error().detail()});
    return plain;
}

base::Result<uint64_t, QmError::Io> Stored::logical_len() const {
    if (lz4) {
        Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0) return base::err(QmError::Io{.code = std::error_code(errno, std::generic_category())});
        auto head = read_at(fd.get(), 0, 14, path);
        if (!head) return base::err(QmError::Io{.code = head.error().code});
        if (auto n = header_content_size(*head)) return *n;
        return base::err(QmError::Io::invalid_data(path.string() + ": no content size in the frame header"));
    }
    std::error_code ec;
    auto n = fs::file_size(path, ec);
    if (!ec) return static_cast<uint64_t>(n);
    if (ec == std::errc::no_such_file_or_directory) {
        if (auto copy = converted()) return copy->logical_len();
    }
    return base::err(QmError::Io{.code = ec});
}

const Listings::Folder& Listings::folder(const fs::path& dir) {
    auto it = folders_.find(dir.native());
    if (it != folders_.end()) return it->second;
    Folder f;
    std::error_code ec;
    fs::directory_iterator di(dir, ec);
    f.listed = !ec;
    for (; !ec && di != fs::directory_iterator(); di.increment(ec)) {
        Entry e;
        e.path = di->path();
        e.name = name_text(e.path);
        std::error_code tec;
        // The listing's own file kinds; only links cost a lookup.
        e.exists = di->exists(tec);
        e.regular = e.exists && di->is_regular_file(tec);
        f.by_lower_name[::text::ascii::lower(e.name)].push_back(std::move(e));
    }
    return folders_.emplace(dir.native(), std::move(f)).first->second;
}

const Listings::Entry* Listings::entry(const fs::path& p) {
    const Folder& f = folder(p.parent_path());
    if (!f.listed) return nullptr;
    const std::string name = name_text(p);
    auto m = f.by_lower_name.find(::text::ascii::lower(name));
    if (m == f.by_lower_name.end()) return nullptr;
    for (const auto& e : m->second)
        if (e.name == name) return &e;
    return nullptr;
}

namespace {

bool qualifies(const fs::path& p, bool files_only) {
    std::error_code ec;
    auto st = fs::status(p, ec);
    if (ec) return false;
    return files_only ? st.type() == fs::file_type::regular : st.type() != fs::file_type::not_found;
}

// named() answered from a listing: the exact name first, then the first
// entry in listing order, as a fresh lookup would.
std::optional<fs::path> named_listed(const Listings::Folder& f, std::string_view name, bool files_only) {
    auto m = f.by_lower_name.find(::text::ascii::lower(name));
    if (m == f.by_lower_name.end()) return std::nullopt;
    auto ok = [&](const Listings::Entry& e) { return files_only ? e.regular : e.exists; };
    for (const auto& e : m->second)
        if (e.name == name && ok(e)) return e.path;
    for (const auto& e : m->second)
        if (ok(e)) return e.path;
    return std::nullopt;
}

// The folders of a relative path as qm::install::find_path resolves them,
// answered from the listings where they can be.
QmResult<fs::path> find_dir(const fs::path& folder, const std::string& rel, Listings* memo) {
    if (!memo) return qm::install::find_path(folder, rel);
    const std::string key = folder.native() + '\0' + rel;
    if (auto it = memo->resolved.find(key); it != memo->resolved.end()) return it->second;
    fs::path cur = folder;
    for (const std::string_view part : qm::install::rel_parts(rel)) {
        const auto& f = memo->folder(cur);
        std::optional<fs::path> next;
        if (f.listed) {
            if (auto m = f.by_lower_name.find(::text::ascii::lower(part)); m != f.by_lower_name.end()) {
                for (const auto& e : m->second)
                    if (e.name == part && e.exists) next = e.path;
                if (!next) next = m->second.front().path;
            }
        }
        // Overlays and errors take the plain lookup.
        if (!next) return qm::install::find_path(folder, rel);
        cur = *next;
    }
    memo->resolved.emplace(key, cur);
    return cur;
}

}  // namespace

std::optional<fs::path> named(const fs::path& folder, std::string_view name, bool files_only, Listings* memo) {
    if (memo) {
        const auto& f = memo->folder(folder);
        if (f.listed) return named_listed(f, name, files_only);
    }
    fs::path joined = folder / name;
    if (qualifies(joined, files_only)) return joined;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (::text::ascii::iequals(name_text(it->path()), name) && qualifies(it->path(), files_only)) return it->path();
    }
    return std::nullopt;
}

std::optional<Stored> find(const fs::path& folder, std::string_view name, Listings* memo) {
    if (auto p = named(folder, name, false, memo)) return Stored{*p, false};
    if (is_compressible(name)) {
        std::string lz = std::string(name) + ".lz4";
        if (auto p = named(folder, lz, true, memo)) return Stored{*p, true};
    }
    if (auto under = qm::install::overlay_fallback(folder)) return find(*under, name, memo);
    return std::nullopt;
}

QmResult<Stored> find_path(const fs::path& folder, std::string_view rel, Listings* memo) {
    const std::vector<std::string_view> parts = qm::install::rel_parts(rel);
    if (parts.empty()) return base::err(qm::install::not_found(folder));
    fs::path dir = folder;
    if (parts.size() > 1) {
        std::string head;
        for (size_t k = 0; k + 1 < parts.size(); ++k) {
            if (k) head += '/';
            head += parts[k];
        }
        auto d = find_dir(folder, head, memo);
        if (!d) return base::err(d.error());
        dir = std::move(d.value());
    }
    if (auto s = find(dir, parts.back(), memo)) return *s;
    return base::err(qm::install::not_found(dir / parts.back()));
}

QmResult<fs::path> find_file(const fs::path& folder, std::string_view rel) {
    auto s = find_path(folder, rel);
    if (!s) return base::err(s.error());
    return s->path;
}

std::vector<std::pair<std::string, Stored>> list_here(const fs::path& folder) {
    std::map<std::string, std::pair<std::string, Stored>> kept;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code sec;
        if (!fs::is_regular_file(it->path(), sec)) continue;
        std::string name = name_text(it->path());
        std::string lower = ::text::ascii::lower(name);
        if (lower.ends_with(".lz4.part")) continue;
        std::string game = name;
        bool lz4 = false;
        if (auto s = strip_lz4(name)) {
            if (!is_compressible(*s)) continue;
            game = *s;
            lz4 = true;
        }
        Stored st{it->path(), lz4};
        auto key = ::text::ascii::lower(game);
        auto found = kept.find(key);
        if (found == kept.end()) {
            kept.emplace(std::move(key), std::make_pair(std::move(game), std::move(st)));
        } else if (!lz4 && found->second.second.lz4) {
            found->second = {std::move(game), std::move(st)};
        }
    }
    std::vector<std::pair<std::string, Stored>> out;
    out.reserve(kept.size());
    for (auto& [k, v] : kept) out.push_back(std::move(v));
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

std::vector<std::pair<std::string, Stored>> list(const fs::path& folder) {
    auto out = list_here(folder);
    auto under = qm::install::overlay_fallback(folder);
    if (!under) return out;
    std::set<std::string> seen;
    for (const auto& [name, s] : out) seen.insert(::text::ascii::lower(name));
    for (auto& pair : list(*under))
        if (!seen.count(::text::ascii::lower(pair.first))) out.push_back(std::move(pair));
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

bool same_dir(const fs::path& a, const fs::path& b) {
    std::error_code ea, eb;
    auto ca = fs::canonical(a, ea);
    auto cb = fs::canonical(b, eb);
    if (!ea && !eb) return ca == cb;
    return a == b;
}

}  // namespace qm::stored
