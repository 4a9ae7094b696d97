#include "packages/pack/triggers/check.hpp"

#include <algorithm>

#include "core/base/visit.hpp"
#include "packages/pack/triggers/args.hpp"
#include "packages/pack/aliases/table.hpp"

namespace pack::triggers {

namespace {

using diag::Severity;

const std::string SOON = " is not supported yet in Morvek packages (Studio round 2026-12-01)";
const std::string SOON_HINT = "remove it, or use one that is supported (see `morvek-pack schema`)";

std::string list(const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) out += (i ? ", " : "") + words[i];
    return out;
}

VarKind kind_of_value(const VarValue& v) { return std::holds_alternative<Bool>(v) ? VarKind::Bool : VarKind::Int; }
const char* kind_text(VarKind k) { return k == VarKind::Int ? "a whole number" : "true or false"; }

// The variable an action writes, if it writes one.
const std::string* written(const Action& a) {
    if (const auto* s = std::get_if<act::Set>(&a)) return &s->var;
    if (const auto* s = std::get_if<act::Add>(&a)) return &s->var;
    if (const auto* s = std::get_if<act::RandomVar>(&a)) return &s->var;
    return nullptr;
}

void read_vars(const std::vector<Cond>& conds, std::set<std::string>& into) {
    for (const Cond& c : conds)
        if (const auto* v = std::get_if<cond::Var>(&c)) into.insert(v->name);
}

}  // namespace

std::vector<PlacedAction> actions(const load::Package& pkg) {
    std::vector<PlacedAction> out;
    for (const auto& t : pkg.triggers)
        for (const Action& a : t.value.actions) out.push_back({&a, t.file, t.line});
    for (const auto& d : pkg.dialogs)
        for (const Choice& c : d.value.choices)
            for (const Action& a : c.actions) out.push_back({&a, d.file, d.line});
    return out;
}

void coded_at(diag::Report& report, std::string code, std::string_view file, std::uint32_t line, std::string place,
              std::string message, std::string hint) {
    report.push_at(Severity::Error, std::move(code), file, line, std::move(place), std::move(message), std::move(hint));
}

std::string dialog_hint(std::string_view id, const std::vector<std::string>& dialogs) {
    if (auto near = closest(id, dialogs)) return "did you mean " + tick(*near) + "?";
    if (!dialogs.empty()) return "the dialogs are: " + list(dialogs);
    return "the package has no dialogs: write them in dialogs/*.toml";
}

std::string suggest_alias(refs::Kind kind, std::string_view alias) {
    const auto near = aliases::suggest(kind, alias);
    if (!near.empty()) return "closest: " + list(near);
    return "no alias is close; the table is data/pack/qm-aliases.toml";
}

Ctx::Ctx(const load::Package& p) : pkg(p) {
    for (const auto& v : p.vars) vars[v.value.name] = v.value.kind;
    for (const auto& d : p.dialogs) dialogs.emplace(d.value.id, &d.value);
}

std::vector<std::string> Ctx::dialog_ids() const {
    std::vector<std::string> out;
    for (const auto& [id, _] : dialogs) out.push_back(id);
    return out;
}

std::optional<VarKind> Ctx::var(diag::Report& r, std::string_view file, std::uint32_t line,
                                const std::string& name) const {
    if (auto it = vars.find(name); it != vars.end()) return it->second;
    std::vector<std::string> names;
    for (const auto& [n, _] : vars) names.push_back(n);
    auto near = closest(name, names);
    coded_at(r, "V001", file, line, "vars." + name, "variable " + tick(name) + " is not declared",
             near ? "did you mean " + tick(*near) + "?"
                  : "declare it under [vars] in a triggers/*.toml file, e.g. `dread = 0`");
    return std::nullopt;
}

void Ctx::cond(diag::Report& r, std::string_view file, std::uint32_t line, const std::string& place,
               const Cond& c) const {
    std::visit(base::Visit{
                   [&](const cond::Var& x) {
                       const auto k = var(r, file, line, x.name);
                       if (!k) return;
                       const std::string at = "vars." + x.name;
                       if (*k != kind_of_value(x.value))
                           return coded_at(r, "V002", file, line, at,
                                           tick(x.name) + " is " + kind_text(*k) + ", not " +
                                               kind_text(kind_of_value(x.value)),
                                           "compare with a value of the variable's type");
                       if (*k == VarKind::Bool && x.cmp != Cmp::Eq && x.cmp != Cmp::Ne)
                           coded_at(r, "V002", file, line, at,
                                    tick(x.name) + " is true or false: only == and != compare it", "use == or !=");
                   },
                   [&](const cond::HasItem& x) { item(r, file, line, place, x.item); },
                   [&](const cond::HasSpell& x) { spell(r, file, line, place, x.spell); },
                   [&](const cond::HasNamedUnit& x) { unit(r, file, line, place, x.unit); },
                   [](const cond::Random&) {},
                   [](const cond::HeroAt&) {},
                   [](const cond::ArmyAt&) {},
                   [](const cond::Gold&) {},
                   [](const cond::ArmyAlive&) {},
                   [](const cond::BuildingOwner&) {},
               },
               c);
}

void Ctx::action(diag::Report& r, std::string_view file, std::uint32_t line, const std::string& place, const Action& a,
                 std::set<std::string>& opened) const {
    auto soon = [&](const std::string& what) { coded_at(r, "T005", file, line, place, what + SOON, SOON_HINT); };
    auto open = [&](const std::string& id) {
        if (dialogs.contains(id)) opened.insert(id);
        else coded_at(r, "T004", file, line, place, "no dialog " + tick(id), dialog_hint(id, dialog_ids()));
    };
    auto figure = [&](const Figure& f, const std::string& what, bool default_too) {
        if (const auto* u = std::get_if<figure::Unit>(&f)) return unit(r, file, line, place, u->unit);
        if (std::holds_alternative<figure::Model>(f) || default_too) soon(what);
    };
    std::visit(base::Visit{
                   [&](const act::Set& x) {
                       const auto k = var(r, file, line, x.var);
                       if (k && *k != kind_of_value(x.value))
                           coded_at(r, "V002", file, line, "vars." + x.var,
                                    tick(x.var) + " is " + kind_text(*k) + ", not " + kind_text(kind_of_value(x.value)),
                                    "set it to a value of its type");
                   },
                   [&](const act::Add& x) {
                       if (var(r, file, line, x.var) == VarKind::Bool)
                           coded_at(r, "V002", file, line, "vars." + x.var,
                                    tick(x.var) + " is true or false: it cannot be added to or randomised",
                                    "use set = \u2026 with true or false");
                   },
                   [&](const act::RandomVar& x) {
                       if (var(r, file, line, x.var) == VarKind::Bool)
                           coded_at(r, "V002", file, line, "vars." + x.var,
                                    tick(x.var) + " is true or false: it cannot be added to or randomised",
                                    "use set = \u2026 with true or false");
                   },
                   [&](const act::Dialog& x) { open(x.id); },
                   [&](const act::Ending& x) { open(x.dialog); },
                   [&](const act::GiveItem& x) { item(r, file, line, place, x.item); },
                   [&](const act::GiveUnit& x) { unit(r, file, line, place, x.unit); },
                   [&](const act::SpawnArmy& x) {
                       for (const auto& u : x.troops) unit(r, file, line, place, u);
                   },
                   [&](const act::AddUnits& x) {
                       for (const auto& u : x.troops) unit(r, file, line, place, u);
                   },
                   [&](const act::CastOnArmy& x) { spell(r, file, line, place, x.spell); },
                   [&](const act::RemoveSpellFromBook& x) { spell(r, file, line, place, x.spell); },
                   [&](const act::StartBattle& x) {
                       if (x.rules != "qm") soon("start_battle with rules = \"" + x.rules + "\"");
                   },
                   [&](const act::HeroFigure& x) { figure(x.figure, "hero_figure", true); },
                   [&](const act::ArmyFigure& x) { figure(x.figure, "army_figure", false); },
                   [&](const act::VictoryTo&) { soon("victory_to"); },
                   [&](const act::Travel&) { soon("travel"); },
                   [](const act::GiveGold&) {},
                   [](const act::GiveXp&) {},
                   [](const act::RemoveArmy&) {},
                   [](const act::TeleportHero&) {},
                   [](const act::TeleportArmy&) {},
                   [](const act::SetFaction&) {},
                   [](const act::SetRelation&) {},
                   [](const act::RemoveSpells&) {},
                   [](const act::Victory&) {},
                   [](const act::Defeat&) {},
                   [](const act::ArmyGoal&) {},
                   [](const act::ArmySpeed&) {},
                   [](const act::RemoveUnit&) {},
                   [](const act::Quest&) {},
                   [](const act::CompleteQuest&) {},
                   [](const act::RestoreArmy&) {},
               },
               a);
}

void Ctx::item(diag::Report& r, std::string_view file, std::uint32_t line, const std::string& place,
               const refs::Ref& ref) const {
    if (const auto* b = ref.base()) {
        if (!aliases::table().of(refs::Kind::Item).contains(b->alias))
            coded_at(r, "T004", file, line, place, "unknown item " + tick(ref.text()),
                     suggest_alias(refs::Kind::Item, b->alias));
    } else if (const auto* l = ref.local()) {
        for (const auto& i : pkg.items)
            if (i.value.id == l->id) return;
        coded_at(r, "T004", file, line, place, "no item " + tick(l->id) + " in the package",
                 "define it in items/*.toml, or use a qm: item");
    } else {
        foreign(r, file, line, ref.package()->package);
    }
}

void Ctx::unit(diag::Report& r, std::string_view file, std::uint32_t line, const std::string& place,
               const refs::Ref& ref) const {
    if (const auto* b = ref.base()) {
        // A base item or spell named as a unit is no unit either.
        if (b->kind != refs::Kind::Unit)
            coded_at(r, "T004", file, line, place, tick(ref.text()) + " is not a unit",
                     "a speaker is a unit: qm:<alias>");
        else if (!aliases::table().of(refs::Kind::Unit).contains(b->alias))
            coded_at(r, "T004", file, line, place, "unknown unit " + tick(ref.text()),
                     suggest_alias(refs::Kind::Unit, b->alias));
    } else if (const auto* l = ref.local()) {
        for (const auto& u : pkg.units)
            if (u.value.id == l->id) return;
        coded_at(r, "T004", file, line, place, "no unit " + tick(l->id) + " in the package",
                 "define it in units/*.toml, or use a qm: unit");
    } else {
        foreign(r, file, line, ref.package()->package);
    }
}

void Ctx::spell(diag::Report& r, std::string_view file, std::uint32_t line, const std::string& place,
                const refs::Ref& ref) const {
    const auto* b = ref.base();
    if (b && !aliases::table().of(refs::Kind::Spell).contains(b->alias))
        coded_at(r, "T004", file, line, place, "unknown spell " + tick(ref.text()),
                 suggest_alias(refs::Kind::Spell, b->alias));
}

void Ctx::foreign(diag::Report& r, std::string_view file, std::uint32_t line, const std::string& name) const {
    if (pkg.manifest)
        for (const std::string& req : pkg.manifest->requires_)
            if (std::string_view(req).substr(0, req.find('@')) == name) return;
    r.push(Severity::Error, file, line, "package " + tick(name) + " is not in requires",
           "add \"" + name + "@^1.0\" to requires in package.toml");
}

void check(const load::Package& pkg, diag::Report& report) {
    // 1. Variables declared twice.
    {
        std::set<std::string> seen;
        for (const auto& v : pkg.vars)
            if (!seen.insert(v.value.name).second)
                report.push(Severity::Error, v.file, v.line, "variable " + tick(v.value.name) + " is declared twice",
                            "declare each variable once, in one triggers/*.toml file");
    }
    const Ctx ctx(pkg);
    std::vector<std::string> maps;
    for (const auto& [id, _] : pkg.maps) maps.push_back(id);
    std::set<std::string> opened;

    // 2. Triggers.
    std::set<std::string> ids;
    for (const auto& lt : pkg.triggers) {
        const Trigger& t = lt.value;
        const std::string at = "trigger[" + t.id + "]";
        if (!ids.insert(t.id).second)
            report.push(Severity::Error, lt.file, lt.line, "duplicate trigger id " + tick(t.id),
                        "trigger ids are unique in the package");
        if (t.map && !pkg.maps.contains(*t.map))
            coded_at(report, "T004", lt.file, lt.line, at, "no map " + tick(*t.map) + " in the package",
                     "its maps are: " + list(maps));
        if (const auto* dc = std::get_if<when::DialogChoice>(&t.when)) {
            const auto d = ctx.dialogs.find(dc->dialog);
            if (d == ctx.dialogs.end()) {
                coded_at(report, "T004", lt.file, lt.line, at, "no dialog " + tick(dc->dialog),
                         dialog_hint(dc->dialog, ctx.dialog_ids()));
            } else {
                std::vector<std::string> choices;
                for (const Choice& c : d->second->choices) choices.push_back(c.id);
                if (std::find(choices.begin(), choices.end(), dc->choice) == choices.end())
                    coded_at(report, "T004", lt.file, lt.line, at,
                             "dialog " + tick(dc->dialog) + " has no choice " + tick(dc->choice),
                             "its choices are: " + list(choices));
            }
        }
        if (const auto* vc = std::get_if<when::VarChanged>(&t.when)) (void)ctx.var(report, lt.file, lt.line, vc->var);
        if (std::holds_alternative<when::SimVictory>(t.when))
            coded_at(report, "T005", lt.file, lt.line, at + ".when", "sim_victory" + SOON, SOON_HINT);
        for (std::size_t k = 0; k < t.conds.size(); ++k)
            ctx.cond(report, lt.file, lt.line, at + ".cond[" + std::to_string(k) + "]", t.conds[k]);
        for (std::size_t k = 0; k < t.actions.size(); ++k)
            ctx.action(report, lt.file, lt.line, at + ".then[" + std::to_string(k) + "]", t.actions[k], opened);
    }

    // 3. Greeting armies.
    for (const auto& lt : pkg.triggers)
        if (const auto* m = std::get_if<when::HeroMeetsArmy>(&lt.value.when); m && lt.value.once)
            report.push(Severity::Warning, lt.file, lt.line,
                        "`once` is true on the `hero_meets_army` trigger " + tick(lt.value.id) +
                            ": the second meeting with " + tick(m->army) + " becomes a battle",
                        "write `once = false` so that each meeting greets (once is true when it is not written)");

    // 4. Variables set at the start from a condition.
    {
        std::set<std::string> a, b, c;
        auto at_start = [](const Trigger& t) { return t.when == Event{when::GameStart{}}; };
        for (const auto& lt : pkg.triggers) {
            if (at_start(lt.value)) {
                read_vars(lt.value.conds, a);
                continue;
            }
            read_vars(lt.value.conds, b);
            for (const Action& x : lt.value.actions)
                if (const auto* w = written(x)) c.insert(*w);
        }
        for (const auto& d : pkg.dialogs)
            for (const Choice& ch : d.value.choices) {
                read_vars(ch.conds, b);
                for (const Action& x : ch.actions)
                    if (const auto* w = written(x)) c.insert(*w);
            }
        for (const auto& lt : pkg.triggers) {
            if (!at_start(lt.value) || lt.value.conds.empty()) continue;
            for (const Action& x : lt.value.actions) {
                const std::string* w = written(x);
                if (!w || !b.contains(*w) || a.contains(*w) || c.contains(*w)) continue;
                report.push(Severity::Warning, lt.file, lt.line,
                            tick(*w) +
                                " is set when the story starts, from a condition, and only later triggers "
                                "read it: it keeps its value from the start",
                            "read the condition where " + tick(*w) + " is needed, or set " + tick(*w) +
                                " where what it copies changes");
                break;
            }
        }
    }

    // 5. Dialogs.
    std::set<std::string> dialog_ids;
    for (const auto& ld : pkg.dialogs) {
        const Dialog& d = ld.value;
        const std::string at = "dialog[" + d.id + "]";
        if (!dialog_ids.insert(d.id).second)
            report.push(Severity::Error, ld.file, ld.line, "duplicate dialog id " + tick(d.id),
                        "dialog ids are unique in the package");
        if (d.choices.size() >= 6)
            coded_at(report, "D002", ld.file, ld.line, at,
                     "dialog " + tick(d.id) + " has " + std::to_string(d.choices.size()) + " choices",
                     "a window shows at most 5: split the dialog");
        std::set<std::string> choice_ids;
        for (const Choice& ch : d.choices) {
            if (!choice_ids.insert(ch.id).second)
                report.push(Severity::Error, ld.file, ld.line,
                            "duplicate choice " + tick(ch.id) + " in dialog " + tick(d.id),
                            "choice ids are unique within a dialog");
            const std::string cat = at + ".choice[" + ch.id + "]";
            for (std::size_t k = 0; k < ch.conds.size(); ++k)
                ctx.cond(report, ld.file, ld.line, cat + ".cond[" + std::to_string(k) + "]", ch.conds[k]);
            for (std::size_t k = 0; k < ch.actions.size(); ++k)
                ctx.action(report, ld.file, ld.line, cat + ".then[" + std::to_string(k) + "]", ch.actions[k], opened);
        }
        if (d.speaker) ctx.unit(report, ld.file, ld.line, at + ".speaker", *d.speaker);
    }

    // 6. Quests completed that nothing adds.
    const auto all = actions(pkg);
    std::set<std::string> quests;
    for (const auto& pa : all)
        if (const auto* q = std::get_if<act::Quest>(pa.action)) quests.insert(q->id);
    const std::vector<std::string> quest_ids(quests.begin(), quests.end());
    for (const auto& pa : all) {
        const auto* q = std::get_if<act::CompleteQuest>(pa.action);
        if (!q || quests.contains(q->id)) continue;
        auto near = closest(q->id, quest_ids);
        report.push(Severity::Error, pa.file, pa.line,
                    "`complete_quest` of quest " + tick(q->id) + ", which no `quest` action adds",
                    near ? "did you mean " + tick(*near) + "?"
                         : "a `quest` action with this id adds it: check the spelling");
    }

    // 7. Dialogs never opened.
    for (const auto& ld : pkg.dialogs)
        if (!opened.contains(ld.value.id))
            report.push(Severity::Warning, ld.file, ld.line, "dialog " + tick(ld.value.id) + " is never opened",
                        "no trigger or choice has `dialog = \"\u2026\"` for it: it can never show");
}

}  // namespace pack::triggers
