#include "hub/mods/installed.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

#include "diag/log.hpp"
#include "platform/read_file.hpp"
#include "platform/write_file.hpp"

namespace hub::mods {

namespace fs = std::filesystem;

namespace {

// A mod id names one folder: never a path that leaves the hub's folder.
bool plain_id(std::string_view id) {
    return !id.empty() && id != "." && id != ".." && id.find_first_of("/\\") == std::string_view::npos &&
           id.find('\0') == std::string_view::npos;
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

std::vector<std::string> installed_ids(const fs::path& hub) {
    std::vector<std::string> ids;
    std::error_code ec;
    for (fs::directory_iterator it(hub / "mods", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code dec;
        if (it->is_directory(dec) && plain_id(it->path().filename().string()))
            ids.push_back(it->path().filename().string());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<std::string> chosen_mod(const fs::path& hub) {
    auto text = platform::read_file(hub / "active_mod");
    if (!text) return std::nullopt;
    std::string id = trimmed(std::move(*text));
    std::error_code ec;
    if (!plain_id(id) || !fs::is_directory(hub / "mods" / id, ec)) return std::nullopt;
    return id;
}

bool set_chosen_mod(const fs::path& hub, const std::optional<std::string>& id) {
    std::error_code ec;
    if (!id) {
        fs::remove(hub / "active_mod", ec);
        return !ec;
    }
    if (!plain_id(*id)) return false;
    fs::create_directories(hub, ec);
    if (auto r = platform::replace_file(hub / "active_mod", *id); !r) {
        diag::log("mods: the active mod cannot be written: " + r.error().text);
        return false;
    }
    return true;
}

fs::path game_folder(const fs::path& hub, const std::string& id) { return hub / "games" / id; }

void keep_recent_game_folders(const fs::path& hub, size_t count) {
    std::vector<std::pair<fs::file_time_type, fs::path>> folders;
    std::error_code ec;
    for (fs::directory_iterator it(hub / "games", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code dec;
        if (!it->is_directory(dec)) continue;
        const auto t = fs::last_write_time(it->path(), dec);
        if (!dec) folders.emplace_back(t, it->path());
    }
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = count; i < folders.size(); ++i) {
        std::error_code rec;
        fs::remove_all(folders[i].second, rec);
        if (rec) diag::log("mods: " + folders[i].second.string() + ": " + rec.message());
    }
}

void drop_all_kept_archives(const fs::path& hub) {
    std::error_code ec;
    for (fs::directory_iterator it(hub / "kept", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code rec;
        if (it->is_regular_file(rec)) fs::remove(it->path(), rec);
    }
}

}  // namespace hub::mods
