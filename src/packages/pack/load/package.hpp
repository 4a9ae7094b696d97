// One package as read from its file set, every entry with the file and line
// it came from, and the reading report. Reading never judges meaning and
// never stops at a problem: a file that fails contributes nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "packages/pack/content/specs.hpp"
#include "packages/pack/diag/report.hpp"
#include "packages/pack/files/files.hpp"
#include "packages/pack/load/line.hpp"
#include "packages/pack/manifest/manifest.hpp"
#include "packages/pack/map/map.hpp"
#include "packages/pack/texts/flatten.hpp"
#include "packages/pack/triggers/triggers.hpp"

namespace pack::load {

template <class T>
struct Located {
    std::string file;
    T value;
    std::uint32_t line = 0;
};

struct Package {
    files::Files files;
    std::optional<manifest::Manifest> manifest;
    std::vector<Located<content::UnitSpec>> units;
    std::vector<Located<content::ItemSpec>> items;
    std::map<std::string, texts::Flat> texts;  // language -> dotted key -> text
    std::vector<Located<triggers::Var>> vars;
    std::vector<Located<triggers::Trigger>> triggers;
    std::vector<Located<triggers::Dialog>> dialogs;
    std::map<std::string, map::MapEntry> maps;  // by map id
    diag::Report report;

    static std::pair<Package, diag::Report> parse(files::Files files);
};

// The file's text; none when absent, or not UTF-8 (reported once).
std::optional<std::string_view> text_of(const std::map<std::string, std::string>& files, std::string_view path,
                                        diag::Report& report);

// The first line that assigns the key ("key =" after leading blanks).
std::optional<std::uint32_t> key_line(std::string_view text, std::string_view key);
// The first line of the table that starts at line `table` (its subtables
// included) holding `name` in double quotes, other than as the table's id
// or map: where a story item names an army, say; `table` when none does.
std::uint32_t naming_line(std::string_view text, std::uint32_t table, std::string_view name);

// The lines of one text's assignments, found in one pass, for the many keys
// of one file.
class KeyLines {
public:
    explicit KeyLines(std::string_view text);
    std::optional<std::uint32_t> find(std::string_view key) const;

private:
    std::string_view text_;
    std::map<std::string_view, std::uint32_t> first_;
};

// "did you mean `key`?" for a reader's unknown-field message that lists its keys.
std::optional<std::string> unknown_key_hint(std::string_view message);

// The source game's own file kinds (.qmm, .dll, .exe, .ini, .lit, .spi, .ugs).
bool is_game_file(std::string_view path);

}  // namespace pack::load
