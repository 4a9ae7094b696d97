#include "services/hub/repair.hpp"

#include <algorithm>
#include <system_error>

#include "core/diag/log.hpp"
#include "authoring/editor/files.hpp"
#include "services/hub/folder_lock.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/hub.hpp"
#include "services/hub/maps.hpp"
#include "services/hub/mods/folders.hpp"
#include "services/hub/mods/manifest.hpp"
#include "services/hub/plan.hpp"
#include "core/text/ascii.hpp"

namespace hub {

namespace fs = std::filesystem;

namespace {

void remove_quietly(const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);
}

}  // namespace

bool entry_needs_update(const Entry& entry, std::string_view lang, const std::optional<std::vector<FileRef>>& sources) {
    if (!sources) return true;
    std::vector<std::string> offered, installed;
    for (const FileRef* f : entry.files_for(lang)) offered.push_back(text::ascii::lower(f->sha256));
    for (const FileRef& f : *sources) installed.push_back(text::ascii::lower(f.sha256));
    std::sort(offered.begin(), offered.end());
    std::sort(installed.begin(), installed.end());
    return offered != installed;
}

bool update_available(const fs::path& hub, const Catalog& catalog, const Installed& list, std::string_view id,
                      std::string_view lang) {
    const Entry* e = catalog.entry(id);
    const auto rec = list.entries.find(std::string(id));
    if (!e || rec == list.entries.end()) return false;
    const std::string chosen = rec->second.lang.empty() ? std::string(lang) : rec->second.lang;
    return entry_needs_update(*e, chosen, installed_sources(hub, list, id));
}

bool Hub::update_available(std::string_view mod, const Catalog& catalog, std::string_view lang) const {
    return hub::update_available(dir, catalog, installed(), mod, lang);
}

base::Result<bool, std::string> Hub::repair_mod(std::string_view id) const {
    const FolderLock lock(dir);
    const std::string name(id);
    auto d = mods::damaged_files(dir, id);
    if (!d) return base::err(std::move(d).error());
    const std::vector<std::string> damaged = std::move(*d);
    if (damaged.empty()) return false;
    const Installed list = read_installed(dir);
    const auto rec = list.entries.find(name);
    if (rec == list.entries.end() || rec->second.kind != Kind::Mod) return base::err(name + ": not installed");
    std::vector<FileRef> files;
    if (auto m = mods::read_manifest(dir, id)) files = m->sources;
    else {
        auto c = catalog_files(id, rec->second.version, rec->second.lang.empty() ? "ru" : rec->second.lang);
        if (!c) return base::err(std::move(c).error());
        files = std::move(*c);
    }
    const fs::path downloads = dir / "downloads";
    remove_quietly(downloads);
    auto fetched = fetch_files(id, files, downloads);
    base::Result<std::vector<std::string>, std::string> written = base::err(std::string());
    if (fetched) written = write_mod(dir, id, *fetched);
    remove_quietly(downloads);
    if (!fetched) return base::err(name + ": " + fetched.error());
    if (!written) return base::err(name + ": " + written.error());
    mods::drop_game_folder(dir, id);
    std::string joined;
    for (const std::string& d : damaged) joined += (joined.empty() ? "" : ", ") + d;
    diag::log("hub: restored the damaged files of mod " + name + ": " + joined);
    return true;
}

MapRepair Hub::repair_maps() const {
    const FolderLock lock(dir);
    MapRepair out;
    const fs::path downloads = dir / "downloads";
    for (const auto& [id, rec] : read_installed(dir).entries) {
        if (rec.kind == Kind::Mod || damaged_files_of(dir, rec).empty()) continue;
        const auto fail = [&, &id = id](const std::string& m) { out.failed.push_back(id + ": " + m); };
        std::vector<FileRef> files = rec.sources;
        if (files.empty()) {
            auto c = catalog_files(id, rec.version, rec.lang.empty() ? "ru" : rec.lang);
            if (!c) {
                fail(c.error());
                continue;
            }
            files = std::move(*c);
        }
        remove_quietly(downloads);
        auto fetched = fetch_files(id, files, downloads);
        remove_quietly(downloads);
        if (!fetched) {
            fail(fetched.error());
            continue;
        }
        std::optional<std::string> failure;
        for (const auto& [ref, got] : *fetched) {
            if (std::holds_alternative<Got::OnDisk>(got.is)) {
                failure = ref.path + ": only a mod may be an archive";
                break;
            }
            const std::string& b = std::get<Got::Bytes>(got.is).bytes;
            if (auto w = editor::files::write_atomically(maps_dir(dir) / ref.name,
                                                         {reinterpret_cast<const uint8_t*>(b.data()), b.size()});
                !w) {
                failure = "maps/" + ref.name + ": " + w.error().text;
                break;
            }
        }
        if (failure) {
            fail(*failure);
            continue;
        }
        Installed now = read_installed(dir);
        if (auto it = now.entries.find(id); it != now.entries.end()) {
            it->second.sources.clear();
            for (const auto& [ref, got] : *fetched) it->second.sources.push_back(ref);
        }
        if (auto s = save_installed(dir, now); !s) {
            fail(s.error());
            continue;
        }
        out.repaired.push_back(id);
    }
    return out;
}

base::Result<base::Unit, std::string> Hub::remove(const Catalog& catalog, std::string_view id) const {
    const FolderLock lock(dir);
    const std::string name(id);
    Installed list = read_installed(dir);
    const auto needing = needed_by(catalog, list, id);
    if (!needing.empty()) {
        std::string joined;
        for (const std::string& n : needing) joined += (joined.empty() ? "" : ", ") + n;
        return base::err(name + ": needed by " + joined);
    }
    const auto it = list.entries.find(name);
    if (it == list.entries.end()) return base::Unit{};
    // The mod in play keeps its folder: the game is loaded from it.
    if (it->second.kind == Kind::Mod && mods::active_mod(dir) == name)
        return base::err(name + ": played now; choose another mod first");
    const InstalledEntry rec = std::move(it->second);
    list.entries.erase(it);
    // The list is saved first: a failed save leaves every file in place.
    if (auto s = save_installed(dir, list); !s) return s;
    if (rec.kind == Kind::Mod && safe_id(name)) {
        remove_quietly(mods::mod_dir(dir, name));
        return base::Unit{};
    }
    for (const std::string& f : rec.files) {
        if (!safe_path(f)) continue;
        // A path another entry lists is that entry's file too.
        const bool shared = std::any_of(list.entries.begin(), list.entries.end(), [&](const auto& other) {
            return std::find(other.second.files.begin(), other.second.files.end(), f) != other.second.files.end();
        });
        if (!shared) remove_quietly(dir / f);
    }
    return base::Unit{};
}

}  // namespace hub
