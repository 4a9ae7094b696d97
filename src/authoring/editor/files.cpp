#include "authoring/editor/files.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/write_file.hpp"
#include "core/search/unicode.hpp"
#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"

namespace editor::files {

namespace fs = std::filesystem;

namespace {

bool prefix(const fs::path& folder, const fs::path& path) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

// The map extension, dropped in any letter case and written as "QMm".
constexpr std::string_view EXTENSION = ".QMm";
// The temporary sibling of a write adds a dot, the writer's id and a count
// (".<name>.<pid>.<n>.tmp"): a name of at most this many bytes keeps it
// within the usual 255.
constexpr size_t MAX_FILE_NAME = 200;

SaveBlock invalid(std::string message) { return {SaveBlock::Kind::Invalid, std::move(message), {}}; }
SaveBlock question(SaveBlock::Kind k, fs::path p) { return {k, {}, std::move(p)}; }

// A forbidden character as the refusal shows it: quoted, controls escaped.
std::string shown(char32_t c) {
    std::string out = "'";
    if (c == '\t') {
        out += "\\t";
    } else if (c < 32 || (c >= 127 && c <= 159)) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "\\u{%x}", unsigned(c));
        out += hex;
    } else {
        ::text::append_utf8(out, c);
    }
    return out + "'";
}

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ea, eb;
    const auto ca = fs::canonical(a, ea), cb = fs::canonical(b, eb);
    if (!ea && !eb) return ca == cb;
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

}  // namespace

std::string SaveBlock::text() const {
    using i18n::fill;
    using i18n::tr;
    const std::string p = path.string();
    switch (kind) {
        case Kind::Invalid: return message;
        case Kind::NoFolder: return std::string(tr("there is no folder to save into"));
        case Kind::IntoGame: return fill(tr("Save into the game's maps folder as {path}?"), {{"path", p}});
        case Kind::ReplaceShipped:
            return fill(tr("{path} already exists in the game's folder (it may be a shipped map). Replace it?"),
                        {{"path", p}});
        case Kind::Replace: return fill(tr("{path} already exists. Replace it?"), {{"path", p}});
    }
    return message;
}

std::optional<fs::path> user_maps_dir() {
    if (const char* env = std::getenv("MORVEK_MAPS_DIR"); env && *env) return fs::path(env);
    const auto app = platform::app_dir();
    if (!app) return std::nullopt;
    return *app / "maps";
}

base::Result<std::string, SaveBlock> file_name(std::string_view typed) {
    std::string_view name = search::unicode::trim(typed);
    if (name.size() >= 4 && ::text::ascii::iequals(name.substr(name.size() - 4), EXTENSION))
        name = search::unicode::trim(name.substr(0, name.size() - 4));
    if (name.empty() || name == "." || name == "..")
        return base::err(invalid(std::string(i18n::tr("type a name for the map"))));
    for (size_t i = 0; i < name.size();) {
        const char32_t c = ::text::next_utf8(name, i);
        const bool control = c < 32 || (c >= 127 && c <= 159);
        if (control || std::u32string_view(U"\"*/:<>?\\|").find(c) != std::u32string_view::npos)
            return base::err(invalid(i18n::fill(i18n::tr("a map name cannot contain {c}"), {{"c", shown(c)}})));
    }
    std::string out = std::string(name) + std::string(EXTENSION);
    if (out.size() > MAX_FILE_NAME) return base::err(invalid(std::string(i18n::tr("the map name is too long"))));
    return out;
}

std::optional<fs::path> existing_case(const fs::path& folder, std::string_view name) {
    if (present(folder / name)) return folder / name;
    const std::string want = search::unicode::lower(::text::lossy_utf8(name));
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string have = search::unicode::lower(::text::lossy_utf8(it->path().filename().native()));
        if (have == want) return it->path();
    }
    return std::nullopt;
}

base::Result<fs::path, SaveBlock> plan_save(std::string_view typed, bool into_game,
                                            const std::optional<fs::path>& user_dir,
                                            const std::optional<fs::path>& game_dir,
                                            const std::optional<fs::path>& current, Confirmations confirm) {
    auto name = file_name(typed);
    if (!name) return base::err(std::move(name).error());
    const std::optional<fs::path>& folder = into_game ? game_dir : user_dir;
    if (!folder) return base::err(SaveBlock{SaveBlock::Kind::NoFolder, {}, {}});
    const fs::path target = existing_case(*folder, *name).value_or(*folder / *name);
    if (into_game) {
        if (!confirm.into_game) return base::err(question(SaveBlock::Kind::IntoGame, target));
        if (present(target) && !confirm.replace_in_game)
            return base::err(question(SaveBlock::Kind::ReplaceShipped, target));
        return target;
    }
    if (!present(target) || (current && same_file(target, *current)) || confirm.replace) return target;
    return base::err(question(SaveBlock::Kind::Replace, target));
}

bool is_inside(const fs::path& path, const fs::path& folder) {
    std::error_code a, b;
    const auto cp = fs::canonical(path, a);
    const auto cf = fs::canonical(folder, b);
    if (!a && !b) return prefix(cf, cp);
    return prefix(folder, path);
}

base::Status<platform::FileError> write_atomically(const fs::path& path, std::span<const uint8_t> bytes) {
    fs::path parent = path.parent_path();
    if (parent.empty()) parent = ".";
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return base::err(platform::path_error(parent, ec));
    return platform::replace_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace editor::files
