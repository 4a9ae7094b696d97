#include "authoring/pack_tools/open/lacking.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "authoring/pack_tools/compile/compile.hpp"
#include "authoring/pack_tools/map_check/map_check.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/map_refs/map_refs.hpp"

namespace pack_tools::open {

namespace {

struct Walk {
    const rules::content::Content& content;
    const compile::Ids units;
    pack::diag::Severity severity;
    std::string_view whose;
    std::string_view file;
    std::string_view text;
    pack::diag::Report& report;
    std::set<std::uint32_t> told;

    std::uint32_t line_at(std::uint32_t offset) const {
        const std::string_view before = text.substr(0, std::min<std::size_t>(offset, text.size()));
        return 1 + static_cast<std::uint32_t>(std::count(before.begin(), before.end(), '\n'));
    }

    // A reference that does not resolve is the map rules' to report.
    void unit(std::string_view holder, std::string_view what, const std::string& ref,
              std::optional<std::uint32_t> line) {
        const auto id = compile::unit_of(ref, units);
        if (!id || content.try_unit(*id)) return;
        told.insert(*id);
        report.push(severity, file, line,
                    std::string(holder) + ": " + std::string(what) + " `" + ref + "` is unit " + std::to_string(*id) +
                        ", which " + std::string(whose) + " lacks",
                    severity == pack::diag::Severity::Warning
                        ? "without an install the game leaves it out: name a base unit the built-in content has "
                          "(qm:knight to qm:pilgrim_warrior, numbers 1 to 10) or a package unit on one"
                        : "the game leaves it out: name a unit the install has, or a package unit on one");
    }
};

}  // namespace

void lacking(const pack::load::Package& package, std::string_view map_id, const qm::qmm::Scenario& scenario,
             const rules::content::Content& content, pack::diag::Severity severity, std::string_view whose,
             pack::diag::Report& report) {
    const auto entry = package.maps.find(std::string(map_id));
    if (entry == package.maps.end() || !entry->second.map) return;
    const pack::map::MapFile& m = *entry->second.map;
    pack::diag::Report quiet;
    const std::string_view text = pack::load::text_of(package.files.files, entry->second.file, quiet).value_or("");
    Walk w{content, compile::unit_ids(package), severity, whose, entry->second.file, text, report, {}};
    const auto hero = map_check::table_line(text, "hero");
    for (const auto& t : m.hero.troops) w.unit("the hero", "troop", t.unit, hero);
    for (const auto& b : m.building) {
        const std::string who = "building `" + b.value.id + "`";
        const std::uint32_t line = w.line_at(b.span.start);
        for (const auto& t : b.value.garrison) w.unit(who, "troop", t.unit, line);
        for (const auto& r : b.value.recruit) w.unit(who, "recruit", r.unit, line);
    }
    for (const auto& a : m.army) {
        const std::string who = "army `" + a.value.id + "`";
        const std::uint32_t line = w.line_at(a.span.start);
        if (a.value.leader) w.unit(who, "leader", a.value.leader->unit, line);
        for (const auto& t : a.value.troops) w.unit(who, "troop", t.unit, line);
    }
    // What only the compiled map holds: raw records and events of an import.
    rules::map_refs::Unknown rest = rules::map_refs::unknown(scenario, content);
    std::erase_if(rest.units, [&](std::uint32_t u) { return w.told.contains(u); });
    if (rest.empty()) return;
    report.push(severity, entry->second.file, std::nullopt,
                "map `" + std::string(map_id) + "` refers to " + rest.text() + ", which " + std::string(whose) +
                    " lacks",
                std::string("its raw records or events name them: the game refuses to play the map without them"));
}

}  // namespace pack_tools::open
