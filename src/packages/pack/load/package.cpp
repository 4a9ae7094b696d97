#include "packages/pack/load/package.hpp"

#include <algorithm>
#include <cctype>

#include "packages/pack/triggers/names.hpp"
#include "core/text/utf8.hpp"

namespace pack::load {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

void failed(diag::Report& report, std::string_view path, std::string_view text, const read::Error& e) {
    std::optional<std::uint32_t> line;
    if (e.span) line = line_of(text, e.span->start);
    report.push(diag::Severity::Error, path, line, e.message, unknown_key_hint(e.message));
}

read::Error syntax_of(const toml_doc::SyntaxError& e) { return read::syntax(e); }

// Lines of offsets met in file order, counted on from the last one, so a
// file of many records is walked once.
class Walk {
public:
    explicit Walk(std::string_view text) : text_(text) {}
    std::uint32_t line(std::size_t offset) {
        offset = std::min(offset, text_.size());
        if (offset < at_) return line_of(text_, offset);
        line_ += static_cast<std::uint32_t>(std::count(text_.begin() + at_, text_.begin() + offset, '\n'));
        at_ = offset;
        return line_;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::uint32_t line_ = 1;
};

template <class T, class File, class Spec>
void entries(Package& p, diag::Report& report, std::string_view folder, read::Read<File> (*reader)(std::string_view),
             std::vector<read::Spanned<Spec>> File::*list, std::vector<Located<Spec>>& into) {
    for (auto it = p.files.files.lower_bound(std::string(folder)); it != p.files.files.end(); ++it) {
        const std::string& path = it->first;
        if (!path.starts_with(folder)) break;
        if (is_game_file(path)) continue;
        if (!path.ends_with(".toml")) {
            report.push(diag::Severity::Warning, path, std::nullopt, "not read: units and items are .toml files");
            continue;
        }
        const auto text = text_of(p.files.files, path, report);
        if (!text) continue;
        auto file = reader(*text);
        if (!file.ok()) {
            failed(report, path, *text, file.error());
            continue;
        }
        Walk walk(*text);
        for (auto& e : (*file).*list) into.push_back({path, std::move(e.value), walk.line(e.span.start)});
    }
}

// A reader's problem as one error at the record's line, with its code when
// it has one.
void problem(diag::Report& report, std::string_view path, std::uint32_t line, triggers::Problem p) {
    if (p.code)
        report.push_at(diag::Severity::Error, std::move(*p.code), path, line, std::nullopt, std::move(p.message),
                       std::move(p.hint));
    else report.push(diag::Severity::Error, path, line, std::move(p.message), std::move(p.hint));
}

// The paths of a story folder: "<folder>..." ending ".toml"; others there are
// passed over without a word.
template <class F>
void story_files(const Package& p, diag::Report& report, std::string_view folder, F&& each) {
    const auto& all = p.files.files;
    for (auto it = all.lower_bound(std::string(folder)); it != all.end() && it->first.starts_with(folder); ++it) {
        if (!it->first.ends_with(".toml")) continue;
        if (const auto text = text_of(all, it->first, report)) each(it->first, *text);
    }
}

void read_triggers(Package& p, diag::Report& report) {
    story_files(p, report, "triggers/", [&](const std::string& path, std::string_view text) {
        auto file = read::read_file<triggers::TriggerFile>(text);
        if (!file.ok()) return failed(report, path, text, file.error());
        auto vars = triggers::parse_vars(file->vars);
        if (vars.ok()) {
            const KeyLines lines(text);
            for (auto& v : *vars) {
                const std::uint32_t line = lines.find(v.name).value_or(1);
                p.vars.push_back({path, std::move(v), line});
            }
        } else {
            problem(report, path, key_line(text, "vars").value_or(1), std::move(vars).error());
        }
        Walk walk(text);
        for (const auto& raw : file->trigger) {
            const std::uint32_t line = walk.line(raw.span.start);
            auto t = triggers::parse_trigger(raw.value);
            if (t.ok()) p.triggers.push_back({path, std::move(*t), line});
            else problem(report, path, line, std::move(t).error());
        }
    });
}

void read_dialogs(Package& p, diag::Report& report) {
    story_files(p, report, "dialogs/", [&](const std::string& path, std::string_view text) {
        auto file = read::read_file<triggers::DialogFile>(text);
        if (!file.ok()) return failed(report, path, text, file.error());
        Walk walk(text);
        for (const auto& raw : file->dialog) {
            const std::uint32_t line = walk.line(raw.span.start);
            auto d = triggers::parse_dialog(raw.value);
            if (d.ok()) p.dialogs.push_back({path, std::move(*d), line});
            else problem(report, path, line, std::move(d).error());
        }
    });
}

}  // namespace

std::optional<std::string_view> text_of(const std::map<std::string, std::string>& files, std::string_view path,
                                        diag::Report& report) {
    const auto it = files.find(std::string(path));
    if (it == files.end()) return std::nullopt;
    if (!text::is_utf8(it->second)) {
        report.error_hint(path, std::nullopt, "not UTF-8 text", "save the file as UTF-8");
        return std::nullopt;
    }
    return std::string_view(it->second);
}

std::pair<Package, diag::Report> Package::parse(files::Files set) {
    Package p;
    p.files = std::move(set);
    diag::Report report = p.files.refused;
    const auto& all = p.files.files;

    if (const auto text = text_of(all, "package.toml", report)) {
        auto m = manifest::read_manifest(*text);
        if (m.ok()) p.manifest = std::move(*m);
        else failed(report, "package.toml", *text, m.error());
    }

    const std::string_view texts_warning = "not read: texts are texts/<lang>.toml";
    for (auto it = all.lower_bound("texts/"); it != all.end() && it->first.starts_with("texts/"); ++it) {
        const std::string& path = it->first;
        if (path.ends_with(".toml") && path.size() >= 11) {
            const std::string lang = path.substr(6, path.size() - 11);
            if (lang.empty() || lang.find('/') != std::string::npos) {
                report.push(diag::Severity::Warning, path, std::nullopt, std::string(texts_warning));
                continue;
            }
            const auto text = text_of(all, path, report);
            if (!text) continue;
            auto doc = toml_doc::parse(*text);
            if (!doc.ok()) {
                failed(report, path, *text, syntax_of(doc.error()));
                continue;
            }
            auto flat = texts::flatten(doc->root());
            if (!flat.ok()) report.push(diag::Severity::Error, path, std::nullopt, std::move(flat.error()));
            else p.texts[lang] = std::move(*flat);
        } else if (!is_game_file(path)) {
            report.push(diag::Severity::Warning, path, std::nullopt, std::string(texts_warning));
        }
    }

    entries<content::UnitSpec>(p, report, "units/", &content::read_units, &content::UnitFile::unit, p.units);
    entries<content::ItemSpec>(p, report, "items/", &content::read_items, &content::ItemFile::item, p.items);

    read_triggers(p, report);
    read_dialogs(p, report);

    // The maps are read by their own readers; here the paths under maps/ are
    // sorted out.
    for (auto it = all.lower_bound("maps/"); it != all.end() && it->first.starts_with("maps/"); ++it) {
        const std::string_view rest = std::string_view(it->first).substr(5);
        const auto slash = rest.find('/');
        if (slash != std::string_view::npos && slash > 0 && rest.find('/', slash + 1) == std::string_view::npos)
            continue;  // maps/<id>/<name>
        if (is_game_file(it->first)) continue;
        if (slash != std::string_view::npos && slash > 0)
            report.push(diag::Severity::Warning, it->first, std::nullopt,
                        "not read: a map's files sit directly in its folder");
        else
            report.push(diag::Severity::Warning, it->first, std::nullopt,
                        "not read: a map is maps/<id>/map.toml with maps/<id>/terrain.png");
    }

    // A map folder is a map only with its map.toml; the events are read first
    // so their problems come before the map's.
    for (auto it = all.lower_bound("maps/"); it != all.end() && it->first.starts_with("maps/"); ++it) {
        const std::string& path = it->first;
        const std::string_view rest = std::string_view(path).substr(5);
        const auto slash = rest.find('/');
        if (slash == std::string_view::npos || slash == 0 || rest.substr(slash + 1) != "map.toml") continue;
        map::MapEntry entry;
        entry.id = std::string(rest.substr(0, slash));
        entry.file = path;
        const std::string events_path = "maps/" + entry.id + "/events.qmm.toml";
        if (const auto text = text_of(all, events_path, report)) {
            auto events = qmm_events::read_events(*text);
            if (events.ok()) entry.events = std::move(*events);
            else failed(report, events_path, *text, events.error());
        }
        if (const auto text = text_of(all, path, report)) {
            auto m = map::read_map(*text, entry.doc);
            if (m.ok()) entry.map = std::move(*m);
            else failed(report, path, *text, m.error());
        }
        p.maps.emplace(entry.id, std::move(entry));
    }

    p.report = report;
    return {std::move(p), std::move(report)};
}

namespace {

// Each line's assigned key ("key =" after leading blanks) with its line, in
// order, until the callback says stop.
template <class F>
void each_assignment(std::string_view text, F&& f) {
    std::uint32_t line = 1;
    for (std::size_t at = 0; at <= text.size(); ++line) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(at, end - at);
        std::size_t b = 0;
        while (b < l.size() && blank(l[b])) ++b;
        l.remove_prefix(b);
        if (const auto eq = l.find('='); eq != std::string_view::npos) {
            std::string_view key = l.substr(0, eq);
            while (!key.empty() && blank(key.back())) key.remove_suffix(1);
            if (f(key, line)) return;
        }
        at = end + 1;
    }
}

// A key holding "=" or ending in a blank is not what the pass indexes: such
// a key is found by reading the lines for "key" then "=".
bool unindexed(std::string_view key) {
    return key.find('=') != std::string_view::npos || (!key.empty() && blank(key.back()));
}

std::optional<std::uint32_t> scan_unindexed(std::string_view text, std::string_view key) {
    std::uint32_t line = 1;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(at, end - at);
        while (!l.empty() && blank(l.front())) l.remove_prefix(1);
        if (l.starts_with(key)) {
            l.remove_prefix(key.size());
            while (!l.empty() && blank(l.front())) l.remove_prefix(1);
            if (l.starts_with('=')) return line;
        }
        ++line;
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace

KeyLines::KeyLines(std::string_view text) : text_(text) {
    each_assignment(text, [&](std::string_view key, std::uint32_t line) {
        first_.emplace(key, line);  // keeps the first line
        return false;
    });
}

std::optional<std::uint32_t> KeyLines::find(std::string_view key) const {
    if (unindexed(key)) return scan_unindexed(text_, key);
    const auto it = first_.find(key);
    if (it == first_.end()) return std::nullopt;
    return it->second;
}

std::uint32_t naming_line(std::string_view text, std::uint32_t table, std::string_view name) {
    const std::string quoted = "\"" + std::string(name) + "\"";
    // "[[trigger]]" ends at a header that is neither its own subtable
    // ("[[trigger.then]]") nor a line of an array ("[1, 2],").
    std::string_view header;
    std::uint32_t line = 1;
    for (std::size_t at = 0; at <= text.size(); ++line) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(at, end - at);
        at = end + 1;
        while (!l.empty() && blank(l.front())) l.remove_prefix(1);
        if (line < table) continue;
        const std::string_view bare = l.substr(std::min(l.find_first_not_of('['), l.size()));
        const bool starts_table = l.starts_with('[') && !bare.empty() &&
                                  ((bare.front() >= 'a' && bare.front() <= 'z') ||
                                   (bare.front() >= 'A' && bare.front() <= 'Z') || bare.front() == '_');
        if (line == table) {
            if (starts_table) header = bare.substr(0, bare.find_first_of(".]"));
        } else if (starts_table && !(bare.starts_with(header) && bare.substr(header.size()).starts_with('.'))) {
            break;
        }
        if (l.find(quoted) == std::string_view::npos) continue;
        // The table's own id or map is not what it names.
        std::string_view key = l.substr(0, l.find('='));
        while (!key.empty() && blank(key.back())) key.remove_suffix(1);
        if (key != "id" && key != "map") return line;
    }
    return table;
}

// The same pass stopped at the first match, with no index built.
std::optional<std::uint32_t> key_line(std::string_view text, std::string_view key) {
    if (unindexed(key)) return scan_unindexed(text, key);
    std::optional<std::uint32_t> found;
    each_assignment(text, [&](std::string_view k, std::uint32_t line) {
        if (k == key) found = line;
        return found.has_value();
    });
    return found;
}

std::optional<std::string> unknown_key_hint(std::string_view message) {
    const std::string_view lead = "unknown field `";
    const auto at = message.find(lead);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = message.substr(at + lead.size());
    const auto tick = rest.find('`');
    if (tick == std::string_view::npos) return std::nullopt;
    const std::string_view key = rest.substr(0, tick);
    rest.remove_prefix(tick + 1);
    const std::string_view one_of = "expected one of ";
    const auto list = rest.find(one_of);
    if (list == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(list + one_of.size());
    std::vector<std::string> candidates;
    std::size_t piece = 0;
    for (;;) {
        const auto next = rest.find('`');
        if (piece % 2 == 1) candidates.emplace_back(rest.substr(0, next));
        if (next == std::string_view::npos) break;
        rest.remove_prefix(next + 1);
        ++piece;
    }
    if (auto c = triggers::closest(key, candidates)) return "did you mean `" + *c + "`?";
    return std::nullopt;
}

bool is_game_file(std::string_view path) {
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || path.size() - dot - 1 != 3) return false;
    std::string ext(path.substr(dot + 1));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* g : {"qmm", "dll", "exe", "ini", "lit", "spi", "ugs"})
        if (ext == g) return true;
    return false;
}

}  // namespace pack::load
