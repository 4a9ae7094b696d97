// Where a story variable is declared, read and changed.
#include <algorithm>

#include "authoring/studio/vars/vars.hpp"

namespace studio::vars {

namespace {

namespace tr = pack::triggers;

bool reads(const std::vector<tr::Cond>& conds, std::string_view name) {
    return std::any_of(conds.begin(), conds.end(), [&](const tr::Cond& c) { return var_read(c) == name; });
}

bool writes(const std::vector<tr::Action>& actions, std::string_view name) {
    return std::any_of(actions.begin(), actions.end(), [&](const tr::Action& a) { return var_written(a) == name; });
}

}  // namespace

std::optional<std::string_view> var_read(const tr::Cond& c) {
    if (const auto* v = std::get_if<tr::cond::Var>(&c)) return v->name;
    return std::nullopt;
}

std::optional<std::string_view> var_written(const tr::Action& a) {
    if (const auto* s = std::get_if<tr::act::Set>(&a)) return s->var;
    if (const auto* s = std::get_if<tr::act::Add>(&a)) return s->var;
    if (const auto* s = std::get_if<tr::act::RandomVar>(&a)) return s->var;
    return std::nullopt;
}

std::vector<VarUse> scan(const pack::load::Package& package, std::string_view name) {
    std::vector<VarUse> out;
    for (const auto& v : package.vars)
        if (v.value.name == name)
            out.push_back(
                {v.file, "the variable's declaration", Holder{Holder::Declaration{}}, v.line, UseKind::Declaration});
    for (const auto& t : package.triggers) {
        const tr::Trigger& trigger = t.value;
        std::string place = "trigger `" + trigger.id + "`";
        if (trigger.map) place += " (map `" + *trigger.map + "`)";
        const Holder holder{Holder::Trigger{trigger.id}};
        const auto* changed = std::get_if<tr::when::VarChanged>(&trigger.when);
        if (changed && changed->var == name) out.push_back({t.file, place, holder, t.line, UseKind::Read});
        if (reads(trigger.conds, name)) out.push_back({t.file, place, holder, t.line, UseKind::Read});
        if (writes(trigger.actions, name)) out.push_back({t.file, place, holder, t.line, UseKind::Write});
    }
    for (const auto& d : package.dialogs)
        for (const tr::Choice& c : d.value.choices) {
            const std::string place = "dialog `" + d.value.id + "`, choice `" + c.id + "`";
            const Holder holder{Holder::Choice{d.value.id, c.id}};
            if (reads(c.conds, name)) out.push_back({d.file, place, holder, d.line, UseKind::Read});
            if (writes(c.actions, name)) out.push_back({d.file, place, holder, d.line, UseKind::Write});
        }
    return out;
}

std::vector<VarUse> variable_uses(const pack::load::Package& package, std::string_view name) {
    std::vector<VarUse> uses = scan(package, name);
    std::stable_sort(uses.begin(), uses.end(), [](const VarUse& a, const VarUse& b) {
        if (a.file != b.file) return a.file < b.file;
        if (a.line != b.line) return a.line < b.line;
        return a.kind < b.kind;
    });
    uses.erase(std::unique(uses.begin(), uses.end()), uses.end());
    return uses;
}

}  // namespace studio::vars
