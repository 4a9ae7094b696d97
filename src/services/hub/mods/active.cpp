#include "services/hub/mods/active.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

#include "core/diag/log.hpp"
#include "services/hub/folder_lock.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/local_dir.hpp"
#include "services/hub/mods/folders.hpp"
#include "services/hub/mods/layers.hpp"
#include "services/hub/mods/manifest.hpp"
#include "core/platform/write_file.hpp"
#include "formats/qm/stored/convert.hpp"
#include "core/text/utf8.hpp"

namespace hub::mods {

namespace fs = std::filesystem;

namespace {

bool installed_mod(const fs::path& hub, const std::string& id) {
    const Installed list = read_installed(hub);
    const auto it = list.entries.find(id);
    return it != list.entries.end() && it->second.kind == Kind::Mod;
}

void clear_active(const fs::path& hub) { (void)write_active(hub, std::nullopt); }

}  // namespace

fs::path active_install_dir(const fs::path& base) {
    const auto hub = local_dir();
    if (!hub) return base;
    const auto id = active_mod(*hub);
    if (!id) return base;
    if (!installed_mod(*hub, *id)) {
        diag::log("hub: the active mod " + *id + " is not installed; the base game is played");
        clear_active(*hub);
        return base;
    }
    auto first = prepare_mod(*hub, base, *id);
    if (first) return *first;
    diag::log("hub: the active mod " + *id + " did not build (" + first.error() + "); once more after the conversion");
    qm::stored::wait_converted(base);
    auto second = prepare_mod(*hub, base, *id);
    if (second) return *second;
    diag::log("hub: the active mod " + *id + " does not build (" + second.error() + "); the base game is played");
    clear_active(*hub);
    return base;
}

bool install_waits_for_conversion(const fs::path& hub, const fs::path& base) {
    const auto id = active_mod(hub);
    return id && installed_mod(hub, *id) && qm::stored::is_converting(base);
}

qm::install::ModFolders folders() {
    return {active_install_dir, [](const fs::path& base) {
                auto hub = local_dir();
                return hub && install_waits_for_conversion(*hub, base);
            }};
}

base::Result<fs::path, std::string> use_mod(const fs::path& hub, const fs::path& base,
                                            const std::optional<std::string>& id) {
    if (!id) {
        if (auto w = write_active(hub, std::nullopt); !w) return base::err(std::move(w).error());
        return base;
    }
    auto game = prepare_mod(hub, base, *id);
    if (!game) {
        qm::stored::wait_converted(base);
        game = prepare_mod(hub, base, *id);
    }
    if (!game) return base::err(std::move(game).error());
    if (auto w = write_active(hub, id); !w) return base::err(std::move(w).error());
    (void)platform::write_new_file(mod_dir(hub, *id) / "last_played", "", false);
    return game;
}

void keep_recent_game_folders(const fs::path& hub, size_t count) {
    struct Played {
        std::string name;
        std::optional<fs::file_time_type> at;
    };
    std::vector<Played> mods;
    std::error_code ec;
    fs::directory_iterator it(hub / "mods", ec);
    if (ec) return;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code dec;
        if (!it->is_directory(dec)) continue;
        Played p{text::lossy_utf8(it->path().filename().string()), std::nullopt};
        const auto t = fs::last_write_time(it->path() / "last_played", dec);
        if (!dec) p.at = t;
        mods.push_back(std::move(p));
    }
    std::sort(mods.begin(), mods.end(), [](const Played& a, const Played& b) {
        if (a.at.has_value() != b.at.has_value()) return a.at.has_value();
        if (a.at && *a.at != *b.at) return *a.at > *b.at;
        return a.name < b.name;
    });
    const auto active = active_mod(hub);
    for (size_t i = count; i < mods.size(); ++i) {
        if (mods[i].name == active || !safe_id(mods[i].name)) continue;
        // Not while the mod is being prepared.
        const FolderLock lock(mod_dir(hub, mods[i].name));
        drop_game_folder(hub, mods[i].name);
    }
}

void drop_all_kept_archives(const fs::path& hub) {
    std::error_code ec;
    fs::directory_iterator it(hub / "mods", ec);
    if (ec) return;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code rm;
        fs::remove_all(it->path() / "archives", rm);
    }
}

}  // namespace hub::mods
