// The picklists of the story forms for one map, from the last parsed package.
#include <algorithm>

#include "authoring/studio/story/story.hpp"
#include "packages/pack/aliases/table.hpp"

namespace studio::story {

namespace {

namespace tr = pack::triggers;

void sort_unique(std::vector<std::string>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

void spawned_and_named(const std::vector<tr::Cond>& conds, const std::vector<tr::Action>& actions, Options& o) {
    for (const tr::Cond& c : conds)
        if (const auto* n = std::get_if<tr::cond::HasNamedUnit>(&c)) o.named.push_back(n->name);
    for (const tr::Action& a : actions) {
        if (const auto* s = std::get_if<tr::act::SpawnArmy>(&a)) o.armies.push_back(s->army);
        else if (const auto* g = std::get_if<tr::act::GiveUnit>(&a); g && g->named) o.named.push_back(*g->named);
        else if (const auto* r = std::get_if<tr::act::RemoveUnit>(&a)) o.named.push_back(r->named);
    }
}

}  // namespace

Options Options::of(const pack::load::Package& package, std::string_view map) {
    Options o;
    for (const auto& v : package.vars) o.vars.emplace_back(v.value.name, v.value.kind == tr::VarKind::Int);
    std::stable_sort(o.vars.begin(), o.vars.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (const auto m = package.maps.find(std::string(map)); m != package.maps.end() && m->second.map) {
        for (const auto& a : m->second.map->army) o.armies.push_back(a.value.id);
        for (const auto& b : m->second.map->building) o.buildings.push_back(b.value.id);
    }
    for (const auto& t : package.triggers) spawned_and_named(t.value.conds, t.value.actions, o);
    for (const auto& d : package.dialogs)
        for (const tr::Choice& c : d.value.choices) spawned_and_named(c.conds, c.actions, o);
    sort_unique(o.named);
    sort_unique(o.armies);
    std::sort(o.buildings.begin(), o.buildings.end());
    for (const auto& [id, entry] : package.maps) o.maps.push_back(id);
    for (const auto& d : package.dialogs) {
        o.dialogs.push_back(d.value.id);
        std::vector<std::string> ids;
        for (const tr::Choice& c : d.value.choices) ids.push_back(c.id);
        o.choices.emplace_back(d.value.id, std::move(ids));
    }
    const pack::aliases::Table& base = pack::aliases::table();
    for (const auto& i : package.items) o.items.push_back(i.value.id);
    for (const auto& [alias, index] : base.item) o.items.push_back("qm:item/" + alias);
    for (const auto& u : package.units) o.units.push_back(u.value.id);
    for (const auto& [alias, index] : base.unit) o.units.push_back("qm:" + alias);
    for (const auto& [alias, index] : base.spell) o.spells.push_back("qm:spell/" + alias);
    return o;
}

std::vector<std::string> Options::choices_of(std::string_view dialog) const {
    for (const auto& [id, list] : choices)
        if (id == dialog) return list;
    return {};
}

std::optional<bool> Options::var_is_int(std::string_view name) const {
    for (const auto& [n, whole] : vars)
        if (n == name) return whole;
    return std::nullopt;
}

}  // namespace studio::story
