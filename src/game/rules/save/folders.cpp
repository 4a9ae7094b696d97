#include "game/rules/save/folders.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "formats/qm/install/maps.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/save/file_names.hpp"
#include "game/rules/save/listing.hpp"
#include "core/search/unicode.hpp"
#include "core/text/file_name.hpp"
#include "core/text/utf8.hpp"

namespace rules::save {

namespace {

std::mutex INSTALL_LOCK;
std::optional<fs::path> CURRENT_INSTALL;
std::mutex ADOPTED_LOCK;
std::set<fs::path> ADOPTED_FOLDERS;
// Pins are read, changed and written as one step, so two changes never
// drop each other's pin.
std::mutex PINS_LOCK;

constexpr const char* SUBS[] = {"manual", "auto"};

// Letters and digits of every script by the program's own tables, so a
// name reads the same on every machine whatever its locale.
bool is_alnum(char32_t c) { return search::unicode::is_alphabetic(c) || search::unicode::is_numeric(c); }

bool is_space(char32_t c) { return search::unicode::is_white_space(c); }

std::vector<char32_t> chars_of(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) out.push_back(text::next_utf8(s, i));
    return out;
}

std::string utf8_of(const std::vector<char32_t>& cs, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) text::append_utf8(out, cs[i]);
    return out;
}

// The last component as given, trailing separators ignored.
std::string last_component(const fs::path& p) {
    std::string s = p.native();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    const size_t slash = s.rfind('/');
    std::string name = slash == std::string::npos ? s : s.substr(slash + 1);
    if (name == "." || name == ".." || name == "/") return {};
    return text::lossy_utf8(name);
}

std::string read_text(const fs::path& p) {
    auto t = platform::read_file(p);
    return t ? std::move(*t) : std::string();
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        at = end + 1;
    }
    return out;
}

std::string trim(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return std::string(s);
}

std::set<std::string> pins_unlocked(const fs::path& folder) {
    std::set<std::string> out;
    for (const std::string& line : split_lines(read_text(folder / "pinned.txt"))) {
        std::string name = trim(line);
        if (name.empty() || name.find('/') != std::string::npos) continue;
        std::error_code ec;
        if (fs::exists(folder / name, ec)) out.insert(std::move(name));
    }
    return out;
}

// The install's maps: (name, FNV-1a of the bytes); unreadable ones left out.
std::vector<std::pair<std::string, std::uint64_t>> install_maps(const fs::path& install) {
    std::vector<std::pair<std::string, std::uint64_t>> out;
    auto maps = qm::install::list_maps(install);
    if (!maps) return out;
    for (const auto& m : *maps)
        if (auto bytes = platform::read_file(m.path)) out.emplace_back(m.name, fnv1a(*bytes));
    return out;
}

bool belongs(const SaveMeta& meta, const std::vector<std::pair<std::string, std::uint64_t>>& maps) {
    if (std::holds_alternative<DemoRef>(meta.scenario)) return true;
    const auto* m = std::get_if<MapRef>(&meta.scenario);
    if (!m) return false;
    for (const auto& [name, hash] : maps)
        if (name == m->file && hash == m->hash) return true;
    return false;
}

bool same_place(const fs::path& a, const fs::path& b) {
    return a.lexically_normal().relative_path() == b.lexically_normal().relative_path() &&
           a.is_absolute() == b.is_absolute();
}

}  // namespace

std::optional<fs::path> default_dir() {
    const char* v = std::getenv("MORVEK_SAVE_DIR");
    auto app = platform::app_dir();
    if (v && *v) {
        std::error_code ec;
        const auto type = fs::status(v, ec).type();
        if (type == fs::file_type::not_found || type == fs::file_type::directory) return fs::path(v);
        // A file in its place would make every save and settings write fail.
        static std::once_flag said;
        std::call_once(said, [&] {
            diag::log("saves: MORVEK_SAVE_DIR=" + diag::shown(v) + " is not a folder; saves go to " +
                      (app ? (*app / "saves").string() : std::string("no folder (HOME names none)")) + " instead");
        });
    }
    if (!app) return std::nullopt;
    return *app / "saves";
}

void tidy_root() {
    if (const auto root = default_dir()) platform::tidy_temps(*root);
}

void set_install(std::optional<fs::path> install) {
    std::lock_guard lock(INSTALL_LOCK);
    CURRENT_INSTALL = std::move(install);
}

std::optional<fs::path> install_dir() {
    std::lock_guard lock(INSTALL_LOCK);
    return CURRENT_INSTALL;
}

fs::path saves_dir_of(const fs::path& root, const fs::path& install) {
    std::vector<char32_t> cs = chars_of(last_component(install));
    for (char32_t& c : cs)
        if (!is_alnum(c) && c != '-' && c != ' ') c = '_';
    size_t from = 0, to = cs.size();
    while (from < to && is_space(cs[from])) ++from;
    while (to > from && is_space(cs[to - 1])) --to;
    std::error_code ec;
    fs::path resolved = fs::canonical(install, ec);
    if (ec) resolved = install;
    const std::uint64_t h = fnv1a(text::lossy_utf8(resolved.native()));
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(h & 0xffffffffu));
    return root / (utf8_of(cs, from, to) + "-" + hex);
}

std::optional<fs::path> games_dir() {
    auto root = default_dir();
    if (!root) return std::nullopt;
    auto install = install_dir();
    if (!install) return root;
    fs::path games = saves_dir_of(*root, *install);
    std::error_code ec;
    if (!fs::exists(games, ec) && !ec) claim_old_saves(*root, games, *install);
    if (fs::is_regular_file(*root / "moved.txt", ec)) {
        bool first = false;
        {
            std::lock_guard lock(ADOPTED_LOCK);
            first = ADOPTED_FOLDERS.insert(games).second;
        }
        if (first) adopt_moved(*root, games, *install);
    }
    return games;
}

std::optional<fs::path> manual_dir() {
    auto g = games_dir();
    if (!g) return std::nullopt;
    return *g / "manual";
}

std::string slug(std::string_view name) {
    std::vector<char32_t> cs = chars_of(name);
    if (cs.size() > 60) cs.resize(60);
    bool only_underscores = true;
    for (char32_t& c : cs) {
        if (!is_alnum(c) && c != '-') c = '_';
        if (c != '_') only_underscores = false;
    }
    if (cs.empty() || only_underscores) return "save";
    return utf8_of(cs, 0, cs.size());
}

std::string date_name(double minutes) {
    if (!(minutes >= 60.0)) return std::string(i18n::tr("Less than an hour"));
    const auto m = static_cast<std::uint64_t>(minutes);
    char date[64];
    std::snprintf(date, sizeof date, "%llu.%02llu.%02llu", static_cast<unsigned long long>(m / 518400),
                  static_cast<unsigned long long>((m / 43200) % 12 + 1),
                  static_cast<unsigned long long>((m / 1440) % 30));
    return i18n::fill(i18n::tr("{date}, {hour} h"), {{"date", std::string_view(date)}, {"hour", (m % 1440) / 60}});
}

fs::path session_path(const fs::path& games) { return games / "auto" / "session.mvsave"; }
fs::path session_marker(const fs::path& folder) { return folder / "session.live"; }

std::string map_slot_key_of_file(std::string_view file) { return search::unicode::lower(slug(file)); }

std::optional<std::string> map_slot_key(const playthrough::Game& g) {
    if (!g.origin) return std::nullopt;
    const auto* m = std::get_if<MapRef>(&*g.origin);
    if (!m) return std::nullopt;
    return map_slot_key_of_file(m->file);
}

fs::path map_slot_path(const fs::path& games, std::string_view key) {
    return games / "maps" / (std::string(key) + ".mvsave");
}

std::set<std::string> pins(const fs::path& folder) {
    std::lock_guard lock(PINS_LOCK);
    return pins_unlocked(folder);
}

bool is_pinned(const fs::path& save) {
    const std::string name = save.filename().native();
    if (name.empty() || !text::is_utf8(name)) return false;
    return pins(save.parent_path()).contains(name);
}

base::Status<platform::FileError> set_pinned(const fs::path& save, bool on) {
    const std::string name = save.filename().native();
    if (!save.has_parent_path() || name.empty() || !text::is_utf8(name)) return base::Unit{};
    const fs::path folder = save.parent_path();
    std::lock_guard lock(PINS_LOCK);
    std::set<std::string> set = pins_unlocked(folder);
    if (on) set.insert(name);
    else set.erase(name);
    std::string text;
    for (const std::string& n : set) text += n + "\n";
    return platform::replace_file(folder / "pinned.txt", text);
}

std::vector<std::string> waiting_folders(const fs::path& root) { return split_lines(read_text(root / "moved.txt")); }

base::Status<platform::FileError> write_waiting(const fs::path& root, const std::vector<std::string>& lines) {
    std::error_code ec;
    if (lines.empty()) {
        if (!fs::remove(root / "moved.txt", ec) && ec && ec != std::errc::no_such_file_or_directory)
            return base::err(platform::path_error(root / "moved.txt", ec));
        return base::Unit{};
    }
    if (auto r = ready_folder(root); !r) return r;
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return platform::replace_file(root / "moved.txt", text);
}

void claim_old_saves(const fs::path& root, const fs::path& games, const fs::path& install) {
    const auto maps = install_maps(install);
    for (const char* sub : SUBS) {
        std::error_code ec;
        fs::create_directories(games / sub, ec);
        if (ec) continue;
        const std::set<std::string> old_pins = pins(root / sub);
        for (const SaveEntry& e :
             by_time(root, std::string_view(sub) == "manual" ? SaveKind::Manual : SaveKind::Auto)) {
            if (!belongs(e.meta, maps)) continue;
            const fs::path target = games / sub / e.path.filename();
            fs::rename(e.path, target, ec);
            if (ec) continue;
            if (old_pins.contains(e.path.filename().native())) (void)set_pinned(target, true);
        }
    }
}

void adopt_moved(const fs::path& root, const fs::path& games, const fs::path& install) {
    const std::vector<std::string> lines = waiting_folders(root);
    if (lines.empty()) return;
    const auto maps = install_maps(install);
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        const fs::path folder = root / line;
        if (same_place(folder, games)) {
            kept.push_back(line);
            continue;
        }
        for (const char* sub : SUBS) {
            const fs::path from = folder / sub;
            const std::set<std::string> old_pins = pins(from);
            for (const auto& [path, stamp] : files_in(from)) {
                auto meta = read_meta(path);
                if (!meta || !belongs(*meta, maps)) continue;
                auto bytes = platform::read_file(path);
                if (!bytes) continue;
                std::error_code ec;
                fs::create_directories(games / sub, ec);
                if (ec) continue;
                const std::string name = path.filename().native();
                for (std::uint32_t k = 1;; ++k) {
                    const fs::path target = games / sub / numbered_name(name, k);
                    auto there = platform::read_file(target);
                    if (!there && there.error().not_found()) {
                        fs::rename(path, target, ec);
                        if (!ec && old_pins.contains(name)) (void)set_pinned(target, true);
                        break;
                    }
                    if (!there) break;
                    if (*there == *bytes) {
                        fs::remove(path, ec);
                        break;
                    }
                }
            }
        }
        if (remaining(folder) > 0) {
            kept.push_back(line);
            continue;
        }
        std::error_code ec;
        for (const char* sub : SUBS) {
            fs::remove(folder / sub / "pinned.txt", ec);
            if (fs::is_empty(folder / sub, ec)) fs::remove(folder / sub, ec);
        }
        if (!line.empty() && fs::is_empty(folder, ec)) fs::remove(folder, ec);
    }
    (void)write_waiting(root, kept);
}

size_t remaining(const fs::path& folder) {
    size_t n = 0;
    for (const char* sub : SUBS) {
        std::error_code ec;
        fs::directory_iterator it(folder / sub, ec), end;
        for (; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".mvsave") ++n;
    }
    return n;
}

base::Status<platform::FileError> ready_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return base::err(platform::path_error(folder, ec));
    platform::tidy_temps(folder);
    return base::Unit{};
}

}  // namespace rules::save
