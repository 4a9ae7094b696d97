#include "services/hub/maps.hpp"

#include <fstream>

#include "services/hub/guards.hpp"
#include "services/hub/hub.hpp"
#include "core/text/ascii.hpp"

namespace hub {

namespace fs = std::filesystem;

fs::path maps_dir(const fs::path& local) { return local / "maps"; }

std::map<std::string, std::string> cached_file_langs(const fs::path& local) {
    std::map<std::string, std::string> out;
    const Hub hub(Source::from_env(), local);
    if (!hub.source.remote()) return out;
    const auto c = hub.cached_catalog();
    if (!c) return out;
    for (const Entry& e : c->entries)
        for (const FileRef& f : e.files)
            if (f.lang) out[text::ascii::lower(f.name)] = *f.lang;
    // What was installed knows its own language better than a catalog that
    // lists one name for several languages.
    for (const auto& [id, rec] : read_installed(local).entries)
        for (const FileRef& f : rec.sources)
            if (f.lang) out[text::ascii::lower(f.name)] = *f.lang;
    return out;
}

std::vector<fs::path> damaged_files_of(const fs::path& local, const InstalledEntry& rec) {
    std::vector<fs::path> out;
    if (!rec.sources.empty()) {
        for (const FileRef& s : rec.sources)
            if (safe_name(s.name) && !check_sum(local / "maps" / s.name, s.size, s.sha256, s.path))
                out.push_back(local / "maps" / s.name);
        return out;
    }
    for (const std::string& f : rec.files) {
        if (!safe_path(f)) continue;
        std::ifstream in(local / f, std::ios::binary);
        char buf[65536];
        while (in && in.read(buf, sizeof buf)) {
        }
        if (!in.is_open() || in.bad()) out.push_back(local / f);
    }
    return out;
}

std::vector<fs::path> damaged_map_files(const fs::path& local) {
    std::vector<fs::path> out;
    for (const auto& [id, rec] : read_installed(local).entries) {
        if (rec.kind == Kind::Mod) continue;
        auto d = damaged_files_of(local, rec);
        out.insert(out.end(), d.begin(), d.end());
    }
    return out;
}

}  // namespace hub
