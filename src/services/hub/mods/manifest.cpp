#include "services/hub/mods/manifest.hpp"

#include "core/digest/sha256.hpp"
#include "authoring/editor/files.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/mods/unpack.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/stored/frame.hpp"
#include "formats/qm/stored/stored.hpp"
#include "core/text/ascii.hpp"

namespace hub::mods {

namespace fs = std::filesystem;

fs::path mod_dir(const fs::path& hub, std::string_view id) { return hub / "mods" / std::string(id); }
fs::path mod_files_dir(const fs::path& hub, std::string_view id) { return mod_dir(hub, id) / "files"; }

std::optional<Manifest> read_manifest(const fs::path& hub, std::string_view id) {
    auto text = platform::read_file(mod_dir(hub, id) / "manifest.json");
    if (!text) return std::nullopt;
    auto m = record::read<Manifest>(*text);
    if (!m) return std::nullopt;
    return std::move(*m);
}

base::Result<base::Unit, std::string> write_manifest(const fs::path& hub, std::string_view id,
                                                     const Manifest& manifest) {
    const std::string text = record::to_pretty(manifest);
    if (auto w = editor::files::write_atomically(mod_dir(hub, id) / "manifest.json",
                                                 {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        !w)
        return base::err("manifest.json: " + w.error().text);
    return base::Unit{};
}

namespace {

// The logical size and digest of a listed file: a stored copy decompressed.
base::Result<std::pair<std::uint64_t, std::string>, std::string> logical(const qm::stored::Stored& s) {
    if (s.lz4) {
        auto bytes = s.read();
        if (!bytes) return base::err(bytes.error().reason());
        return std::pair{std::uint64_t(bytes->size()), digest::sha256(*bytes)};
    }
    auto len = s.logical_len();
    if (!len) return base::err(len.error().reason());
    auto d = digest::sha256_file(s.path);
    if (!d) return base::err(d.error().message());
    return std::pair{*len, std::move(*d)};
}

}  // namespace

base::Result<std::vector<ManifestFile>, std::string> manifest_entries(const fs::path& files) {
    auto listed = mod_files(files);
    if (!listed) return base::err(std::move(listed).error());
    std::vector<ManifestFile> out;
    for (const ModFile& f : *listed) {
        auto l = logical(qm::stored::Stored{f.full, f.stored});
        if (!l) return base::err(f.logical + ": " + l.error());
        out.push_back({f.logical, l->first, std::move(l->second)});
    }
    return out;
}

bool matches_entry(const fs::path& files, const ManifestFile& entry) {
    if (entry.path.empty()) return false;
    size_t at = 0;
    while (true) {
        const size_t end = entry.path.find('/', at);
        const std::string_view piece =
            std::string_view(entry.path).substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!safe_name(piece)) return false;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    const size_t slash = entry.path.rfind('/');
    const fs::path folder = slash == std::string::npos ? files : files / entry.path.substr(0, slash);
    const std::string last = slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
    auto found = qm::stored::find(folder, last);
    if (!found) return false;
    std::error_code ec;
    if (!fs::is_regular_file(found->path, ec)) {
        auto c = found->converted();
        if (!c) return false;
        found = *c;
    }
    if (found->lz4) {
        // A stored copy is inflated no further than the size listed.
        auto raw = platform::read_file(found->path);
        if (!raw) return false;
        auto bytes = qm::stored::decode(*raw, entry.size);
        return bytes && bytes->size() == entry.size && digest::sha256(*bytes) == text::ascii::lower(entry.sha256);
    }
    auto l = logical(*found);
    return l && l->first == entry.size && l->second == text::ascii::lower(entry.sha256);
}

base::Result<std::vector<std::string>, std::string> damaged_files(const fs::path& hub, std::string_view id) {
    const fs::path files = mod_files_dir(hub, id);
    std::vector<std::string> out;
    if (auto m = read_manifest(hub, id)) {
        for (const ManifestFile& f : m->files)
            if (!matches_entry(files, f)) out.push_back(f.path);
        return out;
    }
    auto listed = mod_files(files);
    if (!listed) return base::err(std::move(listed).error());
    for (const ModFile& f : *listed) {
        const qm::stored::Stored s{f.full, f.stored};
        const bool readable = f.stored ? static_cast<bool>(s.read()) : static_cast<bool>(digest::sha256_file(f.full));
        if (!readable) out.push_back(f.logical);
    }
    return out;
}

void drop_game_folder(const fs::path& hub, std::string_view id) {
    if (!safe_id(id)) return;
    std::error_code ec;
    fs::remove_all(mod_dir(hub, id) / "game", ec);
    fs::remove_all(mod_dir(hub, id) / "game.tmp", ec);
}

}  // namespace hub::mods
