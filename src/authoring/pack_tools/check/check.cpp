#include "authoring/pack_tools/check/check.hpp"

#include <algorithm>

#include <charconv>
#include <set>
#include <tuple>
#include <vector>

#include "authoring/pack_tools/check/bases.hpp"
#include "authoring/pack_tools/check/texts.hpp"
#include "packages/pack/codes/codes.hpp"
#include "authoring/pack_tools/compile/compile.hpp"
#include "authoring/pack_tools/map_check/map_check.hpp"
#include "packages/pack/triggers/check.hpp"
#include "game/rules/triggers/compile.hpp"
#include "core/text/utf8.hpp"

namespace pack_tools::check {

namespace {

using pack::diag::Severity;

constexpr std::string_view KNOWN_FOLDERS[] = {"texts",   "units",    "items", "maps",
                                              "dialogs", "triggers", "art",   "scripts"};
constexpr std::string_view KNOWN_FILES[] = {"package.toml", "README.md", "LICENSE", "gaps.md"};
constexpr std::string_view BATTLE_HINT = "a battle is `qm` or `lua:<script>` with scripts/<script>.lua in the package";

bool one_of(std::string_view s, const auto& list) {
    for (std::string_view x : list)
        if (s == x) return true;
    return false;
}

void top_level(const pack::load::Package& p, pack::diag::Report& r) {
    std::set<std::string_view> reported;
    for (const auto& [path, bytes] : p.files.files) {
        if (pack::load::is_game_file(path)) {
            r.error_hint(path, std::nullopt, "original game files are not allowed in a package",
                         "remove it: a package refers to the base game with qm: ids and never ships its files");
            continue;
        }
        const auto slash = path.find('/');
        const std::string_view entry = std::string_view(path).substr(0, slash);
        if (!entry.empty() && entry[0] == '.') continue;
        const bool known = slash == std::string::npos ? one_of(entry, KNOWN_FILES) : one_of(entry, KNOWN_FOLDERS);
        if (known || !reported.insert(entry).second) continue;
        r.warning_hint(entry, std::nullopt,
                       "unknown entry `" + std::string(entry) + "`: it is not part of the package and is not read",
                       "the top level holds: package.toml, README.md, LICENSE, texts/ units/ items/ maps/ dialogs/ "
                       "triggers/ art/ scripts/");
    }
}

bool package_id(std::string_view id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

bool spec_id(std::string_view id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

void manifest_rules(const pack::load::Package& p, pack::diag::Report& r) {
    const auto file = p.files.files.find("package.toml");
    if (!p.manifest) {
        if (file == p.files.files.end())
            r.error_hint("", std::nullopt, "package.toml is missing", "every package has a package.toml at its top");
        return;
    }
    pack::diag::Report quiet;  // the reader has said it once when the text is not UTF-8
    const std::string_view text = pack::load::text_of(p.files.files, "package.toml", quiet).value_or("");
    const auto at = [&](std::string_view key) { return pack::load::key_line(text, key); };
    const auto& m = *p.manifest;
    const std::string_view f = "package.toml";
    if (m.format != FORMAT)
        r.error_hint(f, at("format"), "format is " + std::to_string(m.format) + "; this Morvek reads format 1",
                     "set format = 1");
    if (m.license != "MIT")
        r.error_hint(f, at("license"), "license is \"" + m.license + "\"; packages are MIT-licensed",
                     "set license = \"MIT\"");
    if (!pack::manifest::valid_version(m.version))
        r.error_hint(f, at("version"), "version \"" + m.version + "\" is not x.y.z",
                     "use three numbers, e.g. \"0.1.0\"");
    if (!package_id(m.id))
        r.error_hint(f, at("id"), "id \"" + m.id + "\" is not a package id",
                     "use lowercase letters, digits and -, e.g. \"hello-story\"");
    if (m.rules != "qm")
        r.error_hint(f, at("rules"), "rules \"" + m.rules + "\": only the qm ruleset exists yet",
                     "set rules = \"qm\" or leave it out");
    if (m.base != "hearthmend" && m.base != "tidewrack")
        r.warning_hint(f, at("base"), "base \"" + m.base + "\" is not one of hearthmend, tidewrack",
                       "check the name of the base package");
    for (const auto& req : m.requires_)
        if (auto parsed = pack::manifest::parse_requirement(req); !parsed.ok())
            r.error_hint(f, at("requires"), "requires: " + parsed.error(),
                         "write each entry as id@version, e.g. \"elves-pack@^1.0\"");
}

template <class Spec>
IdTable id_table(const std::vector<pack::load::Located<Spec>>& specs, std::string_view kind, pack::diag::Report& r) {
    IdTable seen;
    for (const auto& s : specs) {
        const std::string& id = s.value.id;
        if (!spec_id(id)) {
            r.error_hint(s.file, s.line, std::string(kind) + " id \"" + id + "\" is not valid",
                         "use lowercase letters, digits and _, e.g. dawn_knight");
            continue;
        }
        auto [it, fresh] = seen.emplace(id, Defined{s.file, s.line, &s.value.base});
        if (!fresh)
            r.error_hint(s.file, s.line, "duplicate " + std::string(kind) + " id `" + id + "`",
                         "already defined at " + std::string(it->second.file) + ":" + std::to_string(it->second.line));
    }
    return seen;
}

template <class Spec>
void bases(const std::vector<pack::load::Located<Spec>>& specs, const BaseContext& c, pack::diag::Report& r) {
    for (const auto& s : specs) check_base(c, s.file, s.line, s.value.base, r);
}

// "file:line" splits at its last colon when a number follows it.
std::pair<std::string, std::optional<std::uint32_t>> place_of(std::string_view at) {
    const auto colon = at.rfind(':');
    if (colon != std::string_view::npos) {
        std::string_view digits = at.substr(colon + 1);
        if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
        std::uint32_t n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (!digits.empty() && ec == std::errc{} && end == digits.data() + digits.size())
            return {std::string(at.substr(0, colon)), n};
    }
    return {"triggers/", std::nullopt};
}

void count_limit(std::size_t count, std::size_t most, const std::string& file, std::uint32_t line,
                 std::string_view kind, std::string_view hint, pack::diag::Report& r) {
    if (count <= most) return;
    r.error_hint(file, line,
                 "the package has " + std::to_string(count) + " " + std::string(kind) + ": " + std::to_string(most) +
                     " at most",
                 hint);
}

void ext_owner(const std::optional<pack::map::FreeTable>& ext, std::string_view map_id, std::string_view owner,
               bool imported, std::size_t& raw, const std::string& file, pack::diag::Report& r) {
    if (!ext) return;
    for (const auto& [key, value] : *ext) {
        if (key != "qmm") {
            r.warning_hint(file, std::nullopt,
                           imported ? "map `" + std::string(map_id) + "`: the ext key `" + key +
                                          "` is not `qmm`: the format has only `qmm`"
                                    : "map `" + std::string(map_id) + "`, " + std::string(owner) + ": the ext key `" +
                                          key + "` is not `qmm`: the format has only `qmm`",
                           "remove the key or rename it to qmm");
        } else if (imported) {
            ++raw;
        } else {
            r.warning_hint(file, std::nullopt,
                           "map `" + std::string(map_id) + "`, " + std::string(owner) +
                               ": ext.qmm is used: the package comes from an import and it is not editable yet",
                           "the importer wrote this table; hand-editing it changes facts the format cannot hold yet");
        }
    }
}

void ext_tables(const pack::load::Package& p, pack::diag::Report& r) {
    const bool imported = p.manifest && p.manifest->imported_from.has_value();
    for (const auto& named : p.maps) {
        // Not bound: clang 14 cannot capture a structured binding.
        const auto& id = named.first;
        const auto& entry = named.second;
        if (!entry.map) continue;
        const auto& m = *entry.map;
        std::size_t raw = 0;
        const auto own = [&](const auto& ext, std::string_view owner) {
            ext_owner(ext, id, owner, imported, raw, entry.file, r);
        };
        own(m.ext, "map");
        own(m.hero.ext, "hero");
        for (const auto& o : m.object) own(o.value.ext, "object");
        for (const auto& o : m.point) own(o.value.ext, "point");
        for (const auto& o : m.building) own(o.value.ext, "building");
        for (const auto& o : m.army) own(o.value.ext, "army");
        if (imported && raw > 0)
            r.warning_hint(
                entry.file, std::nullopt,
                "map `" + id + "` keeps raw .QMm data in " + std::to_string(raw) + (raw == 1 ? " record" : " records") +
                    ": they are not editable yet",
                "the importer wrote these tables; hand-editing them changes facts the format cannot hold yet");
    }
}

template <class F>
void battles_in(const std::vector<pack::triggers::Action>& acts, F&& each) {
    for (const auto& a : acts)
        if (const auto* b = std::get_if<pack::triggers::act::StartBattle>(&a)) each(b->rules);
}

void battles(const pack::load::Package& p, pack::diag::Report& r) {
    Scripts scripts;
    for (const auto& [path, bytes] : p.files.files)
        if (path.size() >= 8 && path.starts_with("scripts/") && path.ends_with(".lua") && ::text::is_utf8(bytes))
            scripts.emplace(path, bytes);
    for (const auto& [id, entry] : p.maps) {
        if (!entry.map) continue;
        for (const auto& a : entry.map->army)
            if (a.value.battle)
                if (auto problem = rules_problem(scripts, *a.value.battle))
                    r.error_hint(entry.file, std::nullopt, "map `" + id + "`, army `" + a.value.id + "`: " + *problem,
                                 BATTLE_HINT);
    }
    const auto story = [&](const std::string& file, std::uint32_t line) {
        return [&, line](const std::string& battle) {
            if (auto problem = rules_problem(scripts, battle)) r.error_hint(file, line, *problem, BATTLE_HINT);
        };
    };
    for (const auto& t : p.triggers) battles_in(t.value.actions, story(t.file, t.line));
    for (const auto& d : p.dialogs)
        for (const auto& c : d.value.choices) battles_in(c.actions, story(d.file, d.line));
}

}  // namespace

std::optional<std::string> rules_problem(const Scripts& scripts, std::string_view battle) {
    if (battle == "qm") return std::nullopt;
    if (battle.starts_with("lua:") && battle.size() > 4) {
        const std::string path = "scripts/" + std::string(battle.substr(4)) + ".lua";
        if (scripts.contains(path)) return std::nullopt;
        return "the package has no " + path;
    }
    return "the battle `" + std::string(battle) + "` is not `qm` or `lua:<script>`";
}

std::string first_sentence(std::string_view text) {
    std::string flat(text);
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    const size_t end = flat.find(". ");
    return end == std::string::npos ? flat : flat.substr(0, end + 1);
}

namespace {

// "no army `x`..." or "no building `x`...", which the map's own check also
// says: the name, and the message up to it.
std::optional<std::pair<std::string, std::string>> map_ref_of(std::string_view message) {
    for (const std::string_view lead : {std::string_view("no army `"), std::string_view("no building `")}) {
        if (!message.starts_with(lead)) continue;
        const std::size_t end = message.find('`', lead.size());
        if (end == std::string_view::npos) return std::nullopt;
        return std::pair{std::string(message.substr(lead.size(), end - lead.size())),
                         std::string(message.substr(0, end + 1))};
    }
    return std::nullopt;
}

}  // namespace

void check_stories(const pack::load::Package& p, pack::diag::Report& r, const compile::Terrains* terrains) {
    if (!p.manifest) return;
    const compile::BaseTables base = compile::BaseTables::builtin();
    std::set<std::tuple<std::string, std::string, std::string>> said;
    for (const auto& [id, entry] : p.maps) {
        auto compiled = compile::compile_map(p, base, "en", id, terrains);
        if (!compiled.ok()) continue;
        const auto seed = rules::triggers::compile::story_seed(p.manifest->id, id);
        auto story = rules::triggers::compile::compile(p, "en", id, compiled->names, seed);
        if (story.ok()) continue;
        for (const auto& e : story.error()) {
            if (e.code == "T005") continue;
            if (!said.emplace(e.at, e.message, e.code).second) continue;
            // A pair, not a structured binding: clang 14 cannot capture one in the lambda below.
            const auto place = place_of(e.at);
            const auto& [file, line] = place;
            if (e.code.empty()) {
                r.push(Severity::Error, file, line, e.message);
                continue;
            }
            // The static check may have said it already, at the same place.
            const bool told =
                std::any_of(r.diagnostics.begin(), r.diagnostics.end(), [&](const pack::diag::Diagnostic& d) {
                    return d.code == e.code && d.file == place.first && d.line == place.second &&
                           d.message.ends_with(e.message);
                });
            if (told) continue;
            std::optional<std::string> hint;
            if (auto c = pack::codes::find(e.code)) hint = first_sentence(c->text);
            // An army or building at the line of the item that names it, as the map's check says it.
            std::optional<std::uint32_t> at = line;
            if (const auto ref = map_ref_of(e.message); ref && line)
                if (const auto text = p.files.files.find(file); text != p.files.files.end())
                    at = pack::load::naming_line(text->second, *line, ref->first);
            r.push_at(Severity::Error, e.code, file, at, std::nullopt, e.message, hint);
        }
    }
}

namespace {

// A story's army or building that the map's check also found missing, at
// the same line, is told once: by the map's check, which names the map.
void drop_twice_told(pack::diag::Report& r) {
    auto& all = r.diagnostics;
    const auto map_said = [&](const pack::diag::Diagnostic& story) {
        if (story.code != "T004") return false;
        const auto ref = map_ref_of(story.message);
        if (!ref) return false;
        return std::any_of(all.begin(), all.end(), [&](const pack::diag::Diagnostic& d) {
            return !d.code && d.file == story.file && d.line == story.line && d.message.starts_with(ref->second);
        });
    };
    std::vector<pack::diag::Diagnostic> kept;
    for (const auto& d : all)
        if (!map_said(d)) kept.push_back(d);
    all = std::move(kept);
}

}  // namespace

pack::diag::Report check(const pack::load::Package& p) {
    pack::diag::Report r = p.report;
    top_level(p, r);
    manifest_rules(p, r);
    text_rules(p, r);
    const IdTable units = id_table(p.units, "unit", r);
    const IdTable items = id_table(p.items, "item", r);
    const pack::manifest::Manifest* m = p.manifest ? &*p.manifest : nullptr;
    bases(p.units, {pack::refs::Kind::Unit, units, m}, r);
    bases(p.items, {pack::refs::Kind::Item, items, m}, r);
    base_cycles(units, r);
    pack::triggers::check(p, r);
    // Each picture decoded once for both passes that read it.
    const compile::Terrains terrains = compile::decode_terrains(p);
    check_stories(p, r, &terrains);
    if (p.units.size() > MAX_UNITS)
        count_limit(p.units.size(), MAX_UNITS, p.units[MAX_UNITS].file, p.units[MAX_UNITS].line, "units",
                    "a troop slot holds a unit id in one byte, so a package's units are ids 200 to 254", r);
    if (p.items.size() > MAX_ITEMS)
        count_limit(p.items.size(), MAX_ITEMS, p.items[MAX_ITEMS].file, p.items[MAX_ITEMS].line, "items",
                    "an event and a hero hold an item id in one byte, so a package's items are ids 200 to 255", r);
    map_check::check_maps(p, r, &terrains);
    drop_twice_told(r);
    ext_tables(p, r);
    battles(p, r);
    return r;
}

}  // namespace pack_tools::check
