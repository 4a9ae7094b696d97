#include "authoring/studio/newpkg/newpkg.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <span>
#include <system_error>
#include <vector>

#include "authoring/editor/files.hpp"
#include "authoring/studio/story/story.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "packages/pack/terrain/terrain.hpp"
#include "core/toml/edit.hpp"

namespace studio::newpkg {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t SIDE = 50;
constexpr std::uint8_t GRASS_PLAIN = 6;

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string package_toml(const std::string& id) {
    return "# A new package (Morvek Studio). Its map is maps/main; its names are in texts/.\n"
           "id = \"" +
           id +
           "\"\n"
           "version = \"0.1.0\"\n"
           "format = 1\n"
           "title = \"package.title\"\n"
           "description = \"package.description\"\n"
           "author = \"\"\n"
           "license = \"MIT\"\n"
           "base = \"hearthmend\"\n"
           "requires = []\n"
           "rules = \"qm\"\n";
}

std::string texts_toml(std::string_view title, std::string_view described, std::string_view map, std::string_view about,
                       std::string_view army) {
    std::string out = "[package]\ntitle = " + toml_doc::edit::quoted(title) + "\n";
    out += "description = \"" + std::string(described) + "\"\n\n";
    out += "[main]\ntitle = \"" + std::string(map) + "\"\n";
    out += "description = \"" + std::string(about) + "\"\n\n";
    out += "[raiders]\nname = \"" + std::string(army) + "\"\n";
    return out;
}

constexpr std::string_view MAP_TOML =
    "title = \"main.title\"\n"
    "description = \"main.description\"\n"
    "start_date = \"1300-04-01\"\n"
    "relations = [[3, 3, 0, -3], [3, 3, 0, -3], [0, 0, 3, -3], [-3, -3, -3, 3]]\n"
    "\n"
    "[hero]\n"
    "cell = [25, 25]\n"
    "classes = [\"knight\"]\n"
    "gold = 300\n"
    "mana = 20\n"
    "# Two troops beside the hero: alone he cannot beat the raiders.\n"
    "troops = [{ unit = \"qm:halberdier\", level = 1, count = 2 }]\n"
    "\n"
    "# The one enemy army, led by one more of its first troop's kind: the\n"
    "# victory is beating it. triggers/main.toml keeps it in its camp.\n"
    "[[army]]\n"
    "id = \"raiders\"\n"
    "name = \"raiders.name\"\n"
    "cell = [40, 40]\n"
    "faction = \"enemy\"\n"
    "model = \"bandits\"\n"
    "gold = 60\n"
    "troops = [{ unit = \"qm:infantryman\", level = 1, count = 3 }]\n"
    "\n"
    "[victory]\n"
    "kind = \"defeat_army\"\n"
    "army = \"raiders\"\n";

// An army without a goal roams the whole map and flees a hero it would lose
// to: a goal on their own cell keeps the raiders where the map puts them.
constexpr std::string_view TRIGGERS_TOML =
    "\n"
    "# The raiders hold their camp: left to themselves they would roam the\n"
    "# meadow and flee the hero.\n"
    "[[trigger]]\n"
    "id = \"raiders_hold\"\n"
    "map = \"main\"\n"
    "when = { event = \"game_start\" }\n"
    "then = [{ army_goal = \"raiders\", go_to = [40, 40] }]\n";

std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

std::string slug(std::string_view name) {
    std::string out;
    bool gap = false;
    for (char c : trim(name)) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            if (gap && !out.empty()) out += '-';
            gap = false;
            out += c;
        } else {
            gap = true;
        }
    }
    return out.empty() ? "new-package" : out;
}

base::Result<fs::path, std::string> create(const fs::path& parent, std::string_view typed) {
    const std::string_view name = trim(typed);
    if (name.empty()) return base::err(std::string(i18n::tr("The package needs a folder name.")));
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos || name == "." ||
        name == "..")
        return base::err(std::string(name) + ": not a folder name.");
    std::error_code ec;
    if (!fs::is_directory(parent, ec)) return base::err(parent.string() + ": not a folder.");
    const fs::path folder = parent / std::string(name);
    if (fs::exists(folder, ec) || fs::is_symlink(folder, ec)) return base::err(folder.string() + " already exists.");
    // Made here and only here, so a failure removes no folder someone else made.
    if (::mkdir(folder.c_str(), 0777) != 0) {
        if (errno == EEXIST) return base::err(folder.string() + " already exists.");
        return base::err(folder.string() + ": " + std::generic_category().message(errno));
    }
    const std::string id = slug(name);
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"package.toml", package_toml(id)},
        {"texts/en.toml", texts_toml(name, "A new package made in Morvek Studio.", "Main map",
                                     "A meadow of grass. The hero stands in its middle; beat the raiders.", "Raiders")},
        {"texts/ru.toml", texts_toml(name, "Новый пакет, сделанный в Morvek Studio.", "Главная карта",
                                     "Луг. Герой стоит посреди него; разбейте разбойников.", "Разбойники")},
        {"maps/main/map.toml", std::string(MAP_TOML)},
        {"triggers/main.toml", story::trigger_file_head("main") + std::string(TRIGGERS_TOML)},
    };
    const auto undo = [&](std::string message) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return base::err(std::move(message));
    };
    for (const auto& [path, text] : texts)
        if (auto w = editor::files::write_atomically(folder / path, bytes_of(text)); !w)
            return undo(path + ": " + w.error().code.message());
    pack::terrain::TerrainGrid grid{std::vector<std::uint8_t>(SIDE * SIDE, GRASS_PLAIN), SIDE, SIDE};
    const auto png = pack::terrain::encode(grid, pack::terrain::Palette::defaults());
    if (auto w = editor::files::write_atomically(folder / "maps/main/terrain.png", png); !w)
        return undo("terrain.png: " + w.error().code.message());
    return folder;
}

base::Result<fs::path, std::string> copy_example(const fs::path& parent, const fs::path& example) {
    const fs::path name = example.filename().empty() ? example.parent_path().filename() : example.filename();
    std::error_code ec;
    if (name.empty() || !fs::is_regular_file(example / "package.toml", ec))
        return base::err(example.string() + " has no package.toml: not a package folder");
    if (!fs::is_directory(parent, ec)) return base::err(parent.string() + ": not a folder.");
    const fs::path folder = parent / name;
    if (fs::is_regular_file(folder / "package.toml", ec)) return folder;
    if (fs::exists(folder, ec) || fs::is_symlink(folder, ec)) return base::err(folder.string() + " already exists.");
    // Filled beside its place under a name of its own, then renamed into
    // it: a copy cut short is never taken for the user's. One copy runs at
    // a time (one program runs), so what stands there is an older one's.
    const fs::path part = parent / ("." + name.string() + ".part");
    fs::remove_all(part, ec);
    if (::mkdir(part.c_str(), 0777) != 0)
        return base::err(part.string() + ": " + std::generic_category().message(errno));
    const auto drop = [&] {
        std::error_code ignored;
        fs::remove_all(part, ignored);
    };
    const auto undo = [&](std::string message) {
        drop();
        return base::err(std::move(message));
    };
    for (auto it = fs::recursive_directory_iterator(example, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code kind;
        if (it->is_symlink(kind) || !it->is_regular_file(kind)) continue;
        const fs::path rel = it->path().lexically_relative(example);
        auto bytes = platform::read_file(it->path());
        if (!bytes) return undo(rel.string() + ": " + bytes.error().text);
        if (auto w = editor::files::write_atomically(part / rel, bytes_of(bytes.value())); !w)
            return undo(rel.string() + ": " + w.error().code.message());
    }
    if (ec) return undo(example.string() + ": " + ec.message());
    if (::rename(part.c_str(), folder.c_str()) != 0) {
        const int why = errno;
        drop();
        if (fs::is_regular_file(folder / "package.toml", ec)) return folder;
        return base::err(folder.string() + ": " + std::generic_category().message(why));
    }
    (void)platform::sync_folder(parent);
    return folder;
}

}  // namespace studio::newpkg
