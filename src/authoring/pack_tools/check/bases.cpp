#include "authoring/pack_tools/check/bases.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "packages/pack/aliases/table.hpp"

namespace pack_tools::check {

namespace {

std::string_view word(pack::refs::Kind k) { return k == pack::refs::Kind::Unit ? "unit" : "item"; }
std::string_view article(pack::refs::Kind k) { return k == pack::refs::Kind::Unit ? "a" : "an"; }

}  // namespace

std::string suggestions_hint(pack::refs::Kind kind, std::string_view name) {
    const auto near = pack::aliases::suggest(kind, name);
    if (near.empty())
        return "no alias is close; the table is data/pack/qm-aliases.toml (Latin names of the English titles)";
    std::string out = "closest: ";
    for (std::size_t i = 0; i < near.size(); ++i) out += (i ? ", " : "") + near[i];
    return out;
}

void check_base(const BaseContext& c, std::string_view file, std::uint32_t line, const pack::refs::Ref& base,
                pack::diag::Report& r) {
    const std::string shown = base.text();
    const std::string kind(word(c.kind));
    if (const auto* alias = base.base()) {
        if (alias->kind == c.kind) {
            if (pack::aliases::table().of(c.kind).contains(alias->alias)) return;
            r.error_hint(file, line,
                         "unknown base `" + shown + "`: no " + kind + " has the alias `" + alias->alias + "`",
                         suggestions_hint(c.kind, alias->alias));
            return;
        }
        const std::string a(article(c.kind));
        r.error_hint(file, line,
                     a + " " + kind + " can only be based on " + a + " " + kind + ", not on `" + shown + "`",
                     pack::aliases::table().of(c.kind).contains(alias->alias)
                         ? "did you mean `" + pack::refs::base_text(c.kind, alias->alias) + "`?"
                         : suggestions_hint(c.kind, alias->alias));
        return;
    }
    if (const auto* local = base.local()) {
        if (c.own.contains(local->id)) return;
        r.error_hint(file, line, "base `" + local->id + "`: no " + kind + " with this id in the package",
                     "define it in " + kind + "s/*.toml, or base on a qm: alias");
        return;
    }
    const auto* other = base.package();
    if (!other || !c.manifest) return;
    if (other->package == c.manifest->id) {
        r.error_hint(file, line, "base `" + shown + "` names this package", "write it as `" + other->id + "`");
        return;
    }
    for (const auto& req : c.manifest->requires_)
        if (auto parsed = pack::manifest::parse_requirement(req); parsed.ok() && parsed->first == other->package)
            return;
    r.error_hint(file, line, "base `" + shown + "`: package `" + other->package + "` is not in requires",
                 "add \"" + other->package + "@^1.0\" to requires in package.toml");
}

void base_cycles(const IdTable& units, pack::diag::Report& r) {
    std::set<std::string_view> finished;
    for (const auto& [start, spec] : units) {
        if (finished.contains(start)) continue;
        std::vector<std::string_view> path;
        std::string_view at = start;
        while (!finished.contains(at)) {
            if (auto on = std::find(path.begin(), path.end(), at); on != path.end()) {
                std::string text = "base cycle: ";
                for (auto it = on; it != path.end(); ++it) text += std::string(*it) + " -> ";
                text += std::string(at);
                const Defined& u = units.at(at);
                r.error_hint(u.file, u.line, std::move(text),
                             "a unit cannot be based on itself, directly or through others");
                break;
            }
            path.push_back(at);
            const auto it = units.find(at);
            const auto* local = it == units.end() ? nullptr : it->second.base->local();
            if (!local) break;
            at = local->id;
        }
        finished.insert(path.begin(), path.end());
    }
}

}  // namespace pack_tools::check
