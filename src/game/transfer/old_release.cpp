#include "game/transfer/old_release.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "core/i18n/tr.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "game/rules/save/folders.hpp"
#include "core/text/file_name.hpp"

namespace transfer {

namespace fs = std::filesystem;

namespace {

constexpr const char* SUBS[] = {"manual", "auto"};

bool plain(std::string_view name) {
    constexpr std::string_view separators("/\\\0", 3);
    return !name.empty() && name != "." && name != ".." && name.find_first_of(separators) == std::string_view::npos;
}

struct Copy {
    fs::path from, to;
};

// The regular files below a folder (links and the like are left), with
// their place under `to`; names that are not plain are left too.
void list_tree(const fs::path& from, const fs::path& to, std::vector<Copy>& out) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    std::sort(entries.begin(), entries.end());
    for (const fs::directory_entry& e : entries) {
        const std::string name = text::name_text(e.path());
        if (!plain(name)) continue;
        const fs::file_status st = e.symlink_status(ec);
        if (ec) continue;
        if (fs::is_directory(st)) list_tree(e.path(), to / name, out);
        else if (fs::is_regular_file(st)) out.push_back({e.path(), to / name});
    }
}

// False when the file was not written: it stands there already, or the
// copy failed (the error then in `why`).
bool copy_new(const Copy& c, std::string& why) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(c.to, ec))) return false;
    auto bytes = platform::read_file(c.from);
    if (!bytes) {
        why = bytes.error().text;
        return false;
    }
    fs::create_directories(c.to.parent_path(), ec);
    if (ec) {
        why = c.to.parent_path().string() + ": " + ec.message();
        return false;
    }
    if (auto w = platform::replace_file(c.to, *bytes); !w) {
        why = w.error().text;
        return false;
    }
    return true;
}

// A folder of the saves root no one uses yet.
std::string waiting_name(const fs::path& root) {
    std::error_code ec;
    for (uint32_t n = 1;; ++n) {
        std::string name = n == 1 ? "old-release" : "old-release-" + std::to_string(n);
        if (!fs::exists(fs::symlink_status(root / name, ec))) return name;
    }
}

// The bytes of every save of the game in play, to tell the copies it has.
std::set<std::string> saves_of(const fs::path& games, const char* sub) {
    std::set<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(games / sub, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".mvsave" && it->is_regular_file(ec))
            if (auto b = platform::read_file(it->path())) out.insert(std::move(*b));
    return out;
}

}  // namespace

std::optional<std::string> refuse(std::string_view picked) {
    if (picked.empty()) return std::string(i18n::tr("The folder picker did not open."));
    if (picked.find('\0') != std::string_view::npos) return std::string(i18n::tr("The folder cannot be read."));
    std::error_code ec;
    if (!fs::is_directory(fs::path(std::string(picked)), ec))
        return std::string(i18n::tr("The folder cannot be read."));
    return std::nullopt;
}

base::Result<OldRelease, std::string> move_old_release(const fs::path& old, const Places& places, Progress& progress) {
    std::error_code ec;
    if (!fs::is_directory(old, ec)) return base::err(std::string(i18n::tr("The folder cannot be read.")));
    OldRelease out;
    const std::string waiting = waiting_name(places.saves_root);
    const fs::path staging = places.saves_root / waiting;

    std::vector<Copy> saves, rest;
    for (const char* sub : SUBS) list_tree(old / "saves" / sub, staging / sub, saves);
    std::erase_if(saves,
                  [](const Copy& c) { return c.from.extension() != ".mvsave" && c.from.filename() != "pinned.txt"; });
    const bool has_maps = fs::is_directory(old / "maps", ec), has_mods = fs::is_directory(old / "mods", ec);
    std::vector<Copy> maps, mods;
    if (places.hub) {
        list_tree(old / "maps", *places.hub / "maps", maps);
        list_tree(old / "mods", *places.hub / "mods", mods);
    }
    progress.total.store(saves.size() + maps.size() + mods.size());
    progress.phase.store(Progress::Copying);

    // Saves the game in play has already, by their bytes.
    std::set<std::string> have[2] = {saves_of(places.games, SUBS[0]), saves_of(places.games, SUBS[1])};
    std::string why;
    uint32_t staged = 0;
    for (const Copy& c : saves) {
        const bool is_save = c.from.extension() == ".mvsave";
        if (is_save) {
            const size_t sub = c.to.parent_path().filename() == "auto" ? 1 : 0;
            auto bytes = platform::read_file(c.from);
            if (bytes && have[sub].contains(*bytes)) {
                ++out.present;
                progress.done.fetch_add(1);
                continue;
            }
        }
        if (copy_new(c, why) && is_save) ++staged;
        else if (!why.empty()) return base::err(why);
        progress.done.fetch_add(1);
    }
    uint32_t copied = 0;
    std::set<fs::path> mod_folders;
    for (const Copy& c : maps) {
        if (copy_new(c, why)) ++copied;
        else if (!why.empty()) return base::err(why);
        progress.done.fetch_add(1);
    }
    for (const Copy& c : mods) {
        if (copy_new(c, why)) mod_folders.insert(c.to.lexically_relative(*places.hub / "mods").begin()->native());
        else if (!why.empty()) return base::err(why);
        progress.done.fetch_add(1);
    }
    if (has_maps || has_mods) out.maps_and_mods = copied + uint32_t(mod_folders.size());

    progress.phase.store(Progress::Finishing);
    if (staged > 0) {
        std::vector<std::string> lines = rules::save::waiting_folders(places.saves_root);
        lines.push_back(waiting);
        if (auto w = rules::save::write_waiting(places.saves_root, lines); !w) return base::err(w.error().text);
        if (places.install) rules::save::adopt_moved(places.saves_root, places.games, *places.install);
        out.other = uint32_t(rules::save::remaining(staging));
        out.moved = staged - std::min(staged, out.other);
    }

    if (fs::is_regular_file(old / "audio.json", ec) && places.settings) {
        if (fs::exists(fs::symlink_status(*places.settings, ec))) {
            out.settings_kept = true;
        } else if (!copy_new({old / "audio.json", *places.settings}, why) && !why.empty()) {
            return base::err(why);
        }
    }
    return out;
}

}  // namespace transfer
