#include "game/rules/triggers/compile.hpp"

#include <algorithm>
#include <deque>
#include <optional>
#include <set>

#include "core/base/visit.hpp"
#include "packages/pack/aliases/table.hpp"
#include "packages/pack/load/package.hpp"
#include "packages/pack/resolve/resolve.hpp"
#include "game/rules/save/codec.hpp"

namespace rules::triggers::compile {

namespace {

namespace pt = pack::triggers;
using pack::refs::Ref;

constexpr std::size_t MAX_NUMBERED = 56;
constexpr std::uint8_t FIRST_NUMBER = 200;
const std::string NOT_YET = " is not supported yet (Morvek Studio round 2026-12-01)";

Area area(const pt::Place& p) {
    if (const auto* c = std::get_if<pt::place::Cell>(&p)) return Area::cell(c->x, c->y);
    const auto& a = std::get<pt::place::Area>(p);
    return Area::rect(a.x, a.y, a.w, a.h);
}

std::string quoted(std::string_view what, std::string_view name, std::string_view rest) {
    return std::string(what) + " `" + std::string(name) + "`" + std::string(rest);
}

struct Builder {
    Builder(const pack::load::Package& p, const pack::resolve::Resolve& r,
            const std::map<std::string, std::uint8_t>& spawns, std::set<std::string> vars)
        : pkg(p), res(r), spawn_ids(spawns), declared(std::move(vars)) {}

    const pack::load::Package& pkg;
    const pack::resolve::Resolve& res;
    const std::map<std::string, std::uint8_t>& spawn_ids;
    std::set<std::string> declared;
    std::string at;
    std::vector<StoryError> errors;
    std::vector<std::string> named_list;
    std::map<std::string, std::uint8_t> named_ids;
    std::map<std::uint8_t, std::string> army_names;
    std::map<std::uint16_t, std::string> building_names;

    template <class T = bool>
    std::optional<T> fail(std::string message, std::string code) {
        errors.push_back({at, std::move(message), std::move(code)});
        return std::nullopt;
    }
    std::optional<bool> refuse(std::string_view feature) { return fail(std::string(feature) + NOT_YET, "T005"); }

    std::optional<bool> var(const std::string& name) {
        if (declared.contains(name)) return true;
        return fail(quoted("variable", name, " is not declared"), "V001");
    }
    std::optional<std::uint8_t> army(const std::string& name) {
        if (auto s = spawn_ids.find(name); s != spawn_ids.end()) return s->second;
        if (auto id = res.army(name); id && *id <= 0xFF) {
            army_names[static_cast<std::uint8_t>(*id)] = name;
            return static_cast<std::uint8_t>(*id);
        }
        return fail<std::uint8_t>(quoted("no army", name, ": a spawn_army of this package or a scenario army"), "T004");
    }
    std::optional<std::uint16_t> building(const std::string& name) {
        if (auto id = res.building(name); id && *id <= 0xFFFF) {
            building_names[static_cast<std::uint16_t>(*id)] = name;
            return static_cast<std::uint16_t>(*id);
        }
        return fail<std::uint16_t>(quoted("no building", name, " in the scenario"), "T004");
    }
    // A base alias through the built-in table, a local id through the map's
    // names; another package's content is not resolved here.
    std::optional<std::uint32_t> lookup(const Ref& r, pack::refs::Kind kind,
                                        std::optional<std::uint32_t> (pack::resolve::Resolve::*local)(std::string_view)
                                            const) {
        if (const auto* b = r.base()) {
            if (b->kind != kind) return std::nullopt;
            const auto& t = pack::aliases::table().of(kind);
            if (auto it = t.find(b->alias); it != t.end()) return it->second;
            return std::nullopt;
        }
        if (const auto* l = r.local(); l && local) return (res.*local)(l->id);
        return std::nullopt;
    }
    std::optional<std::uint32_t> unit(const Ref& r) {
        const std::optional<std::uint32_t> id = lookup(r, pack::refs::Kind::Unit, &pack::resolve::Resolve::unit);
        if (!id) return fail<std::uint32_t>(quoted("unit", r.text(), " does not resolve"), "T004");
        if (*id > 255)
            return fail<std::uint32_t>(quoted("unit", r.text(), " has an id above 255: not supported yet"), "");
        return id;
    }
    std::optional<std::uint32_t> item(const Ref& r) {
        const std::optional<std::uint32_t> id = lookup(r, pack::refs::Kind::Item, &pack::resolve::Resolve::item);
        if (!id) return fail<std::uint32_t>(quoted("item", r.text(), " does not resolve"), "T004");
        return id;
    }
    std::optional<std::uint32_t> spell(const Ref& r) {
        const auto* b = r.base();
        if (!b || b->kind != pack::refs::Kind::Spell)
            return fail<std::uint32_t>(quoted("spell", r.text(), " is not a base spell"), "T004");
        if (auto id = lookup(r, pack::refs::Kind::Spell, nullptr)) return id;
        return fail<std::uint32_t>(quoted("spell", r.text(), " does not resolve"), "T004");
    }
    std::optional<std::uint8_t> named(const std::string& name) {
        if (auto it = named_ids.find(name); it != named_ids.end()) return it->second;
        if (named_list.size() >= MAX_NUMBERED)
            return fail<std::uint8_t>("more named characters than the package can hold (56)", "");
        const auto n = static_cast<std::uint8_t>(FIRST_NUMBER + named_list.size());
        named_list.push_back(name);
        named_ids[name] = n;
        return n;
    }
    std::optional<Who> holder(const pt::Holder& h) {
        using K = Who::Kind;
        namespace ph = pt::holder;
        if (const auto* g = std::get_if<ph::Garrison>(&h)) {
            auto b = building(g->building);
            if (!b) return std::nullopt;
            return Who{K::Garrison, 0, *b};
        }
        if (std::holds_alternative<ph::Player>(h)) return Who{K::Player};
        if (std::holds_alternative<ph::Pack>(h)) return Who{K::Pack};
        if (const auto* n = std::get_if<ph::Named>(&h)) {
            auto got = named(n->name);
            if (!got) return std::nullopt;
            return Who{K::Character, *got};
        }
        auto a = army(std::get<ph::Army>(h).name);
        if (!a) return std::nullopt;
        return Who{K::ArmyTroops, *a};
    }
    static Cmp cmp(pt::Cmp c) { return static_cast<Cmp>(c); }
    std::optional<Target> target(const std::string& name, bool of_building) {
        if (of_building) {
            auto b = building(name);
            if (!b) return std::nullopt;
            return Target{BuildingRef{*b}};
        }
        auto a = army(name);
        if (!a) return std::nullopt;
        return Target{ArmyRef{*a}};
    }
    std::optional<Target> entity(const pt::Entity& e) { return target(e.name, e.kind == pt::EntityKind::Building); }
    std::optional<std::vector<std::uint32_t>> units(const std::vector<Ref>& refs) {
        std::vector<std::uint32_t> out;
        for (const Ref& r : refs) {
            auto u = unit(r);
            if (!u) return std::nullopt;
            out.push_back(*u);
        }
        return out;
    }

    std::optional<When> moment(const pt::Event& w);
    std::optional<Cond> condition(const pt::Cond& c);
    std::optional<std::optional<Act>> action(const pt::Action& a);
    std::optional<ai::goals::Goal> goal(const pt::GoalSpec& g, bool& clear);
    std::optional<Trigger> trigger(const pt::Trigger& t);
    std::optional<DialogDef> dialog(const pt::Dialog& d);
    bool conditions(const std::vector<pt::Cond>& in, std::vector<Cond>& out);
    bool actions(const std::vector<pt::Action>& in, std::vector<Act>& out);
};

// Wraps a looked-up value into a compiled record, or passes the failure on.
template <class Out, class V, class Make>
std::optional<Out> with(const std::optional<V>& v, Make make) {
    if (!v) return std::nullopt;
    return Out{make(*v)};
}

std::optional<When> Builder::moment(const pt::Event& w) {
    namespace m = moment;
    namespace p = pt::when;
    return std::visit(
        base::Visit{
            [](const p::GameStart&) -> std::optional<When> { return When{m::GameStart{}}; },
            [](const p::DayStart&) -> std::optional<When> { return When{m::DayStart{}}; },
            [](const p::WeekStart&) -> std::optional<When> { return When{m::WeekStart{}}; },
            [](const p::NewMoon&) -> std::optional<When> { return When{m::NewMoon{}}; },
            [](const p::HeroEnters& x) -> std::optional<When> { return When{m::HeroEnters{area(x.at)}}; },
            [&](const p::HeroEntersBuilding& x) {
                return with<When>(building(x.building), [](auto b) { return m::HeroEntersBuilding{b}; });
            },
            [&](const p::ArmyDefeated& x) {
                return with<When>(army(x.army), [](auto a) { return m::ArmyDefeated{a}; });
            },
            [&](const p::BuildingCaptured& x) {
                return with<When>(building(x.building), [](auto b) { return m::BuildingCaptured{b}; });
            },
            [&](const p::BuildingLost& x) {
                return with<When>(building(x.building), [](auto b) { return m::BuildingLost{b}; });
            },
            [&](const p::SimVictory&) -> std::optional<When> {
                fail("sim_victory" + NOT_YET, "");
                return std::nullopt;
            },
            [](const p::DialogChoice& x) -> std::optional<When> {
                return When{m::DialogChoice{x.dialog, x.choice}};
            },
            [&](const p::VarChanged& x) { return with<When>(var(x.var), [&](bool) { return m::VarChanged{x.var}; }); },
            [&](const p::ArmyArrives& x) -> std::optional<When> {
                std::optional<std::uint16_t> b;
                if (x.building) {
                    b = building(*x.building);
                    if (!b) return std::nullopt;
                }
                std::optional<Cell> at;
                if (x.at) at = Cell{x.at->x, x.at->y};
                return with<When>(army(x.army), [&](auto a) { return m::ArmyArrives{a, at, b}; });
            },
            [&](const p::HeroMeetsArmy& x) {
                return with<When>(army(x.army), [](auto a) { return m::HeroMeetsArmy{a}; });
            },
        },
        w);
}

std::optional<Cond> Builder::condition(const pt::Cond& c) {
    namespace p = pt::cond;
    return std::visit(
        base::Visit{
            [&](const p::Var& x) -> std::optional<Cond> {
                if (!var(x.name)) return std::nullopt;
                return std::optional<Cond>{Cond{cond::Var{x.name, cmp(x.cmp), x.value}}};
            },
            [](const p::Random& x) -> std::optional<Cond> { return Cond{cond::Random{x.percent}}; },
            [](const p::HeroAt& x) -> std::optional<Cond> { return Cond{cond::HeroAt{area(x.at)}}; },
            [&](const p::ArmyAt& x) {
                return with<Cond>(army(x.army), [&](auto a) { return cond::ArmyAt{a, area(x.at)}; });
            },
            [&](const p::HasNamedUnit& x) -> std::optional<Cond> {
                auto n = named(x.name);
                if (!n) return std::nullopt;
                auto u = unit(x.unit);
                if (!u) return std::nullopt;
                return with<Cond>(holder(x.holder), [&](Who h) { return cond::HasNamedUnit{*n, *u, h, x.present}; });
            },
            [&](const p::HasItem& x) -> std::optional<Cond> {
                auto i = item(x.item);
                if (!i) return std::nullopt;
                return with<Cond>(holder(x.holder), [&](Who h) { return cond::HasItem{*i, h}; });
            },
            [&](const p::Gold& x) -> std::optional<Cond> {
                return Cond{cond::Gold{cmp(x.cmp), x.value}};
            },
            [&](const p::ArmyAlive& x) {
                return with<Cond>(army(x.army), [&](auto a) { return cond::ArmyAlive{a, x.alive}; });
            },
            [&](const p::BuildingOwner& x) {
                return with<Cond>(building(x.building), [&](auto b) { return cond::BuildingOwner{b, x.faction}; });
            },
            [&](const p::HasSpell& x) -> std::optional<Cond> {
                auto s = spell(x.spell);
                if (!s) return std::nullopt;
                return with<Cond>(holder(x.holder), [&](Who h) { return cond::HasSpell{*s, h, x.all}; });
            },
        },
        c);
}

std::optional<ai::goals::Goal> Builder::goal(const pt::GoalSpec& g, bool& clear) {
    namespace p = pt::goal;
    namespace ag = ai::goals;
    auto aim = [&](const std::optional<std::string>& name) -> std::optional<ag::GoalTarget> {
        if (!name) return ag::GoalTarget{ag::HeroTarget{}};
        return with<ag::GoalTarget>(army(*name), [](auto a) { return ag::ArmyTarget{a}; });
    };
    return std::visit(base::Visit{
                          [](const p::GoTo& x) -> std::optional<ag::Goal> {
                              return ag::Goal{ag::GoTo{{x.at.x, x.at.y}}};
                          },
                          [&](const p::GoToBuilding& x) {
                              return with<ag::Goal>(building(x.building), [](auto b) { return ag::GoToBuilding{b}; });
                          },
                          [&](const p::Follow& x) {
                              return with<ag::Goal>(aim(x.army), [](const auto& t) { return ag::Follow{t}; });
                          },
                          [](const p::Patrol& x) -> std::optional<ag::Goal> {
                              ag::Patrol out;
                              for (const auto& c : x.cells) out.points.push_back({c.x, c.y});
                              return ag::Goal{out};
                          },
                          [&](const p::Attack& x) {
                              return with<ag::Goal>(aim(x.army), [](const auto& t) { return ag::Attack{t}; });
                          },
                          [&](const p::Clear&) -> std::optional<ag::Goal> {
                              clear = true;
                              return ag::Goal{};
                          },
                      },
                      g);
}

// The outer optional is the failure; an inner none cannot happen (every
// kind either compiles or fails).
std::optional<std::optional<Act>> Builder::action(const pt::Action& a) {
    namespace p = pt::act;
    using R = std::optional<std::optional<Act>>;
    auto ok = [](auto x) -> R { return std::optional<Act>{Act{std::move(x)}}; };
    auto from = [&](auto looked, auto make) -> R {
        if (!looked) return std::nullopt;
        return ok(make(*looked));
    };
    auto refused = [&](std::string_view feature) -> R {
        refuse(feature);
        return std::nullopt;
    };
    return std::visit(
        base::Visit{
            [&](const p::Set& x) { return from(var(x.var), [&](bool) {
                                       return act::Set{x.var, x.value};
                                   }); },
            [&](const p::Add& x) {
                return from(var(x.var), [&](bool) { return act::Add{x.var, x.value, x.min, x.max}; });
            },
            [&](const p::RandomVar& x) {
                return from(var(x.var), [&](bool) { return act::RandomVar{x.var, x.min, x.max}; });
            },
            [&](const p::Dialog& x) -> R {
                const bool known = std::any_of(pkg.dialogs.begin(), pkg.dialogs.end(),
                                               [&](const auto& d) { return d.value.id == x.id; });
                if (!known) {
                    fail(quoted("no dialog", x.id, ""), "T004");
                    return std::nullopt;
                }
                return ok(act::Dialog{x.id});
            },
            [&](const p::GiveGold& x) { return ok(act::GiveGold{x.amount}); },
            [&](const p::GiveItem& x) -> R {
                auto i = item(x.item);
                if (!i) return std::nullopt;
                return from(holder(x.holder), [&](Who h) { return act::GiveItem{*i, h}; });
            },
            [&](const p::GiveUnit& x) -> R {
                auto u = unit(x.unit);
                if (!u) return std::nullopt;
                std::uint8_t n = 0;
                if (x.named) {
                    auto got = named(*x.named);
                    if (!got) return std::nullopt;
                    n = *got;
                }
                return ok(act::GiveUnit{*u, n});
            },
            [&](const p::GiveXp& x) { return from(holder(x.holder), [&](Who h) {
                                          return act::GiveXp{x.amount, h};
                                      }); },
            [&](const p::SpawnArmy& x) -> R {
                auto id = army(x.army);
                if (!id) return std::nullopt;
                return from(units(x.troops), [&](const auto& t) {
                    return act::SpawnArmy{*id, Cell{x.at.x, x.at.y}, x.faction, x.model, t};
                });
            },
            [&](const p::RemoveArmy& x) { return from(army(x.army), [](auto id) { return act::RemoveArmy{id}; }); },
            [&](const p::StartBattle& x) -> R {
                if (!x.rules.empty() && x.rules != "qm")
                    return refused("start_battle with rules = \"" + x.rules + "\" (a field battle)");
                return from(army(x.army), [](auto id) { return act::StartBattle{id}; });
            },
            [&](const p::TeleportHero& x) {
                return ok(act::TeleportHero{Cell{x.at.x, x.at.y}});
            },
            [&](const p::TeleportArmy& x) -> R {
                auto id = army(x.army);
                if (!id) return std::nullopt;
                if (const auto* c = std::get_if<pt::destination::Cell>(&x.to))
                    return ok(act::TeleportArmy{*id, Cell{c->x, c->y}});
                const auto& to = std::get<pt::destination::Building>(x.to).building;
                return from(building(to), [&](auto b) { return act::TeleportArmy{*id, b}; });
            },
            [&](const p::SetFaction& x) {
                return from(entity(x.target), [&](const Target& t) { return act::SetFaction{t, x.faction}; });
            },
            [&](const p::SetRelation& x) {
                return from(entity(x.target), [&](const Target& t) {
                    return act::SetRelation{t, static_cast<std::uint8_t>(x.side), static_cast<std::int8_t>(x.value)};
                });
            },
            [&](const p::AddUnits& x) -> R {
                auto t = entity(x.target);
                if (!t) return std::nullopt;
                return from(units(x.troops), [&](const auto& u) { return act::AddUnits{*t, u}; });
            },
            [&](const p::CastOnArmy& x) -> R {
                auto s = spell(x.spell);
                if (!s) return std::nullopt;
                const auto* m = std::get_if<pt::duration::Minutes>(&x.duration);
                const auto minutes = m ? static_cast<std::uint64_t>(m->minutes) : 0;
                return from(holder(x.holder), [&](Who h) { return act::CastOnArmy{*s, h, minutes, !m}; });
            },
            [&](const p::RemoveSpells& x) {
                return from(holder(x.holder), [](Who h) { return act::RemoveSpells{h}; });
            },
            [&](const p::RemoveSpellFromBook& x) {
                return from(spell(x.spell), [](auto s) { return act::RemoveSpellFromBook{s}; });
            },
            [&](const p::Victory&) { return ok(act::End{Ending::Victory}); },
            [&](const p::Defeat&) { return ok(act::End{Ending::Defeat}); },
            [&](const p::ArmyGoal& x) -> R {
                auto id = army(x.army);
                if (!id) return std::nullopt;
                bool clear = false;
                auto g = goal(x.goal, clear);
                if (!g) return std::nullopt;
                return ok(act::SetGoal{*id, clear ? std::nullopt : std::optional<ai::goals::Goal>(*g)});
            },
            [&](const p::ArmySpeed& x) {
                return from(army(x.army), [&](auto id) { return act::ArmySpeed{id, x.percent}; });
            },
            [&](const p::HeroFigure&) { return refused("hero_figure"); },
            [&](const p::ArmyFigure&) { return refused("army_figure"); },
            [&](const p::RemoveUnit& x) -> R {
                auto n = named(x.named);
                if (!n) return std::nullopt;
                return from(holder(x.holder), [&](Who h) { return act::RemoveUnit{*n, h}; });
            },
            [&](const p::VictoryTo&) { return refused("victory_to"); },
            [&](const p::Travel&) { return refused("travel"); },
            [&](const p::Ending&) { return refused("end_campaign"); },
            [&](const p::Quest& x) {
                return ok(act::Quest{x.id, x.title, x.text});
            },
            [&](const p::CompleteQuest& x) { return ok(act::CompleteQuest{x.id}); },
            [&](const p::RestoreArmy&) { return ok(act::RestoreArmy{}); },
        },
        a);
}

bool Builder::conditions(const std::vector<pt::Cond>& in, std::vector<Cond>& out) {
    for (const auto& c : in) {
        auto got = condition(c);
        if (!got) return false;
        out.push_back(std::move(*got));
    }
    return true;
}

bool Builder::actions(const std::vector<pt::Action>& in, std::vector<Act>& out) {
    for (const auto& a : in) {
        auto got = action(a);
        if (!got) return false;
        out.push_back(std::move(**got));
    }
    return true;
}

std::optional<Trigger> Builder::trigger(const pt::Trigger& t) {
    auto w = moment(t.when);
    if (!w) return std::nullopt;
    Trigger out{t.id, std::move(*w), {}, {}, t.once, t.chance};
    if (!conditions(t.conds, out.conds) || !actions(t.actions, out.acts)) return std::nullopt;
    return out;
}

std::optional<DialogDef> Builder::dialog(const pt::Dialog& d) {
    DialogDef out{d.id, d.title, d.text, std::nullopt, {}};
    if (d.speaker) {
        auto u = unit(*d.speaker);
        if (!u) return std::nullopt;
        out.speaker = *u;
    }
    for (const auto& c : d.choices) {
        Choice ch{c.id, c.text, {}, {}};
        if (!conditions(c.conds, ch.conds) || !actions(c.actions, ch.acts)) return std::nullopt;
        out.choices.push_back(std::move(ch));
    }
    return out;
}

std::string sourced_at(const std::string& file, std::uint32_t line) { return file + ":" + std::to_string(line); }

bool for_map(const pt::Trigger& t, std::string_view map_id) { return !t.map || *t.map == map_id; }

// The dialogs the actions open or end with.
void named_dialogs(const std::vector<pt::Action>& acts, std::deque<std::string>& out) {
    for (const auto& a : acts) {
        if (const auto* d = std::get_if<pt::act::Dialog>(&a)) out.push_back(d->id);
        if (const auto* e = std::get_if<pt::act::Ending>(&a)) out.push_back(e->dialog);
    }
}

}  // namespace

base::Result<Story, std::vector<StoryError>> compile(const pack::load::Package& pkg, std::string_view language,
                                                     std::string_view map_id, const pack::resolve::Resolve& res,
                                                     std::uint32_t seed) {
    // 1. Spawned armies are numbered over the whole package.
    std::map<std::string, std::uint8_t> spawn_ids;
    auto number_spawns = [&](const std::vector<pt::Action>& acts) {
        for (const auto& a : acts)
            if (const auto* s = std::get_if<pt::act::SpawnArmy>(&a))
                if (!spawn_ids.contains(s->army) && spawn_ids.size() < MAX_NUMBERED)
                    spawn_ids[s->army] = static_cast<std::uint8_t>(FIRST_NUMBER + spawn_ids.size());
    };
    for (const auto& t : pkg.triggers) number_spawns(t.value.actions);
    for (const auto& d : pkg.dialogs)
        for (const auto& c : d.value.choices) number_spawns(c.actions);

    std::set<std::string> declared;
    for (const auto& v : pkg.vars) declared.insert(v.value.name);

    // 2. The numbering pass gives every named character the same number on
    // every map; its results and problems are thrown away.
    Builder first(pkg, res, spawn_ids, declared);
    for (const auto& t : pkg.triggers) (void)first.trigger(t.value);
    for (const auto& d : pkg.dialogs) (void)first.dialog(d.value);

    Builder b(pkg, res, spawn_ids, declared);
    b.named_list = first.named_list;
    b.named_ids = first.named_ids;
    Story story;

    // 3. The triggers of this map.
    for (const auto& t : pkg.triggers) {
        if (!for_map(t.value, map_id)) continue;
        b.at = sourced_at(t.file, t.line);
        if (auto got = b.trigger(t.value)) {
            story.triggers.push_back(std::move(*got));
            if (t.value.map) story.map_triggers.insert(t.value.id);
        }
    }

    // 4. The dialogs its triggers reach, directly or through choices.
    std::deque<std::string> work;
    for (const auto& t : pkg.triggers)
        if (for_map(t.value, map_id)) named_dialogs(t.value.actions, work);
    std::set<std::string> marked;
    while (!work.empty()) {
        std::string id = std::move(work.front());
        work.pop_front();
        if (!marked.insert(id).second) continue;
        for (const auto& d : pkg.dialogs)
            if (d.value.id == id) {
                for (const auto& c : d.value.choices) named_dialogs(c.actions, work);
                break;
            }
    }

    // 5. Those dialogs, in file order.
    for (const auto& d : pkg.dialogs) {
        if (!marked.contains(d.value.id)) continue;
        b.at = sourced_at(d.file, d.line);
        if (auto got = b.dialog(d.value)) story.dialogs.push_back(std::move(*got));
    }

    // 6. Texts of the language, else of the language that sorts first.
    if (auto it = pkg.texts.find(std::string(language)); it != pkg.texts.end()) story.texts = it->second;
    else if (!pkg.texts.empty()) story.texts = pkg.texts.begin()->second;

    for (const auto& name : b.named_list) story.named.push_back(named_text(story.texts, name, map_id));
    for (const auto& v : pkg.vars) story.vars[v.value.name] = v.value.value;
    story.armies = b.army_names;
    for (const auto& [name, id] : spawn_ids) story.armies[id] = name;
    story.buildings = b.building_names;
    story.seed = seed < 2 ? 1 : seed;

    if (!b.errors.empty()) return base::err(std::move(b.errors));
    return story;
}

std::uint32_t story_seed(std::string_view package_id, std::string_view map_id) {
    const std::string text = std::string(package_id) + "/" + std::string(map_id) + "/1";
    return static_cast<std::uint32_t>(save::fnv1a(text)) | 1u;
}

std::string named_text(const std::map<std::string, std::string>& texts, std::string_view name,
                       std::string_view map_id) {
    const std::string tail = ".named." + std::string(name);
    if (auto it = texts.find("named." + std::string(name)); it != texts.end()) return it->second;
    if (auto it = texts.find(std::string(map_id) + tail); it != texts.end()) return it->second;
    for (const auto& [key, text] : texts)
        if (key.ends_with(tail)) return text;
    return std::string(name);
}

std::string army_name(const Story& s, std::uint8_t army) {
    if (auto it = s.armies.find(army); it != s.armies.end()) return it->second;
    return "#" + std::to_string(army);
}

std::string building_name(const Story& s, std::uint16_t building) {
    if (auto it = s.buildings.find(building); it != s.buildings.end()) return it->second;
    return "#" + std::to_string(building);
}

std::string moment_name(const Story& s, const When& w) {
    namespace m = moment;
    auto cell = [](std::int32_t x, std::int32_t y) { return "[" + std::to_string(x) + ", " + std::to_string(y) + "]"; };
    return std::visit(
        base::Visit{
            [](const m::GameStart&) -> std::string { return "game_start"; },
            [](const m::DayStart&) -> std::string { return "day_start"; },
            [](const m::WeekStart&) -> std::string { return "week_start"; },
            [](const m::NewMoon&) -> std::string { return "new_moon"; },
            [&](const m::HeroEnters& x) -> std::string {
                if (!x.at.area) return "hero_enters " + cell(x.at.x, x.at.y);
                return "hero_enters [" + std::to_string(x.at.x) + ", " + std::to_string(x.at.y) + ", " +
                       std::to_string(x.at.w) + ", " + std::to_string(x.at.h) + "]";
            },
            [&](const m::HeroEntersBuilding& x) { return "hero_enters_building " + building_name(s, x.building); },
            [&](const m::ArmyDefeated& x) { return "army_defeated " + army_name(s, x.army); },
            [&](const m::BuildingCaptured& x) { return "building_captured " + building_name(s, x.building); },
            [&](const m::BuildingLost& x) { return "building_lost " + building_name(s, x.building); },
            [&](const m::ArmyArrives& x) {
                std::string out = "army_arrives " + army_name(s, x.army);
                if (x.at) out += " " + cell((*x.at)[0], (*x.at)[1]);
                if (x.building) out += " in " + building_name(s, *x.building);
                return out;
            },
            [](const m::DialogChoice& x) { return "dialog_choice " + x.dialog + "." + x.choice; },
            [](const m::VarChanged& x) { return "var_changed " + x.var; },
            [&](const m::HeroMeetsArmy& x) { return "hero_meets_army " + army_name(s, x.army); },
        },
        w.v);
}

bool matches(const When& trigger, const When& raised) {
    namespace m = moment;
    if (trigger.v.index() != raised.v.index()) return false;
    return std::visit(base::Visit{
                          [&](const m::HeroEnters& t) {
                              const auto& r = std::get<m::HeroEnters>(raised.v).at;
                              if (r.area) return t.at == r;
                              if (!t.at.area) return t.at.x == r.x && t.at.y == r.y;
                              return std::int64_t{t.at.x} <= r.x && r.x < std::int64_t{t.at.x} + t.at.w &&
                                     std::int64_t{t.at.y} <= r.y && r.y < std::int64_t{t.at.y} + t.at.h;
                          },
                          [&](const m::ArmyArrives& t) {
                              const auto& r = std::get<m::ArmyArrives>(raised.v);
                              if (t.army != r.army) return false;
                              if (t.at && t.at != r.at) return false;
                              if (t.building && t.building != r.building) return false;
                              return true;
                          },
                          [&](const m::GameStart&) { return true; },
                          [&](const m::DayStart&) { return true; },
                          [&](const m::WeekStart&) { return true; },
                          [&](const m::NewMoon&) { return true; },
                          [&](const auto& t) { return When{t} == raised; },
                      },
                      trigger.v);
}

}  // namespace rules::triggers::compile
