#include "formats/qm/integrity/manifest.hpp"

#include "core/record/record.hpp"

namespace qm::integrity {

inline const auto& describe(record::Of<ArchiveInfo>) {
    using record::field;
    static const auto d =
        record::fields<ArchiveInfo>("ArchiveInfo", field("name", &ArchiveInfo::name), field("size", &ArchiveInfo::size),
                                    field("sha256", &ArchiveInfo::sha256), field("top", &ArchiveInfo::top))
            .object_only();
    return d;
}

inline const auto& describe(record::Of<FileEntry>) {
    using record::field;
    static const auto d = record::fields<FileEntry>("FileEntry", field("path", &FileEntry::path),
                                                    field("size", &FileEntry::size),
                                                    field("sha256", &FileEntry::sha256))
                              .object_only();
    return d;
}

inline const auto& describe(record::Of<Manifest>) {
    using record::field;
    static const auto d =
        record::fields<Manifest>("Manifest", field("archive", &Manifest::archive), field("files", &Manifest::files))
            .object_only();
    return d;
}

namespace {

bool hex64(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace

bool safe_rel(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t i = 0;
    while (true) {
        size_t j = path.find('/', i);
        std::string_view c = path.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
        if (c.empty() || c == "." || c == "..") return false;
        if (j == std::string_view::npos) return true;
        i = j + 1;
    }
}

base::Result<Manifest, std::string> parse(std::string_view text) {
    auto read = record::read<Manifest>(text);
    if (!read) return base::err("the game manifest is unreadable: " + read.error().text());
    Manifest m = std::move(read.value());
    if (m.files.empty()) return base::err(std::string("the game manifest lists no files"));
    const auto& top = m.archive.top;
    if (top.empty() || top.find_first_of("/\\") != std::string::npos)
        return base::err(std::string("the game manifest's archive folder is not a name"));
    for (auto& f : m.files) {
        if (!safe_rel(f.path)) return base::err("the game manifest has an unsafe path: " + f.path);
        if (!hex64(f.sha256)) return base::err("the game manifest has a bad SHA-256 for " + f.path);
        // Digests are compared with the lowercase text the hash gives.
        for (char& c : f.sha256)
            if (c >= 'A' && c <= 'F') c = static_cast<char>(c + 32);
    }
    return m;
}

base::Result<Manifest, std::string> builtin() { return parse(BUILTIN_MANIFEST); }

}  // namespace qm::integrity
