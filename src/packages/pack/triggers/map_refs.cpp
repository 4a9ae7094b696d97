#include "packages/pack/triggers/map_refs.hpp"

#include <map>

#include "core/base/visit.hpp"
#include "packages/pack/triggers/args.hpp"

namespace pack::triggers {

namespace {

using diag::Severity;

std::string joined_names(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

bool for_map(const Trigger& t, const std::string& map_id) { return !t.map || *t.map == map_id; }

const Dialog* first_dialog(const load::Package& pkg, const std::string& id) {
    for (const auto& d : pkg.dialogs)
        if (d.value.id == id) return &d.value;
    return nullptr;
}

}  // namespace

std::uint32_t Scope::line_of(std::string_view file, std::uint32_t line, const std::string& name) const {
    if (!files) return line;
    const auto it = files->find(std::string(file));
    return it == files->end() ? line : load::naming_line(it->second, line, name);
}

void Scope::army(std::string_view file, std::uint32_t line, const std::string& name) {
    if (army_ids.contains(name) || spawned_names.contains(name)) return;
    line = line_of(file, line, name);
    const std::vector<std::string> names(army_ids.begin(), army_ids.end());
    std::string hint;
    if (auto near = closest(name, names)) hint = "did you mean " + tick(*near) + "?";
    else if (names.empty()) hint = "map " + tick(map_id) + " has no armies: name a spawn_army of the package";
    else hint = "the armies of map " + tick(map_id) + " are: " + joined_names(army_ids);
    report.push(Severity::Error, file, line, "no army " + tick(name) + " in map " + tick(map_id), std::move(hint));
}

void Scope::building(std::string_view file, std::uint32_t line, const std::string& name) {
    if (building_ids.contains(name)) return;
    line = line_of(file, line, name);
    const std::vector<std::string> names(building_ids.begin(), building_ids.end());
    std::string hint;
    if (auto near = closest(name, names)) hint = "did you mean " + tick(*near) + "?";
    else hint = "the buildings of map " + tick(map_id) + " are: " + joined_names(building_ids);
    report.push(Severity::Error, file, line, "no building " + tick(name) + " in map " + tick(map_id), std::move(hint));
}

// Cells and corners are 64-bit so that x + w - 1 never wraps.
void Scope::cell(std::string_view file, std::uint32_t line, std::int64_t x, std::int64_t y, std::string_view label) {
    if (x >= 0 && x < width && y >= 0 && y < height) return;
    report.push(Severity::Error, file, line,
                std::string(label) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside map " +
                    tick(map_id) + " (" + std::to_string(width) + "\u00D7" + std::to_string(height) + ")",
                "cells count from 0 at the top left: x to the right, y down");
}

void Scope::place(std::string_view file, std::uint32_t line, std::string_view label, const Place& p) {
    if (const auto* c = std::get_if<place::Cell>(&p)) return cell(file, line, c->x, c->y, label);
    const auto& a = std::get<place::Area>(p);
    if (a.w < 1 || a.h < 1)
        return report.push(Severity::Error, file, line, std::string(label) + ": an area is at least 1 by 1 cells",
                           "give `at = [x, y, w, h]` with w and h of 1 or more");
    cell(file, line, a.x, a.y, label);
    cell(file, line, std::int64_t{a.x} + a.w - 1, std::int64_t{a.y} + a.h - 1, label);
}

void Scope::holder(std::string_view file, std::uint32_t line, const Holder& h) {
    if (const auto* a = std::get_if<holder::Army>(&h)) army(file, line, a->name);
    else if (const auto* g = std::get_if<holder::Garrison>(&h)) building(file, line, g->building);
}

void Scope::cond(std::string_view file, std::uint32_t line, const Cond& c) {
    std::visit(base::Visit{
                   [&](const cond::HeroAt& x) { place(file, line, "hero_at", x.at); },
                   [&](const cond::ArmyAt& x) {
                       army(file, line, x.army);
                       place(file, line, "army_at", x.at);
                   },
                   [&](const cond::HasNamedUnit& x) { holder(file, line, x.holder); },
                   [&](const cond::HasItem& x) { holder(file, line, x.holder); },
                   [&](const cond::HasSpell& x) { holder(file, line, x.holder); },
                   [&](const cond::ArmyAlive& x) { army(file, line, x.army); },
                   [&](const cond::BuildingOwner& x) { building(file, line, x.building); },
                   [](const cond::Var&) {},
                   [](const cond::Random&) {},
                   [](const cond::Gold&) {},
               },
               c);
}

void Scope::action(std::string_view file, std::uint32_t line, const Action& a) {
    auto entity = [&](const Entity& e) {
        if (e.kind == EntityKind::Building) building(file, line, e.name);
        else army(file, line, e.name);
    };
    std::visit(base::Visit{
                   [&](const act::Dialog& x) { pending_dialogs.push_back(x.id); },
                   [&](const act::Ending& x) { pending_dialogs.push_back(x.dialog); },
                   [&](const act::GiveItem& x) { holder(file, line, x.holder); },
                   [&](const act::GiveXp& x) { holder(file, line, x.holder); },
                   [&](const act::RemoveUnit& x) { holder(file, line, x.holder); },
                   [&](const act::CastOnArmy& x) { holder(file, line, x.holder); },
                   [&](const act::RemoveSpells& x) { holder(file, line, x.holder); },
                   [&](const act::SpawnArmy& x) { cell(file, line, x.at.x, x.at.y, "spawn_army"); },
                   [&](const act::RemoveArmy& x) { army(file, line, x.army); },
                   [&](const act::StartBattle& x) { army(file, line, x.army); },
                   [&](const act::ArmySpeed& x) { army(file, line, x.army); },
                   [&](const act::ArmyFigure& x) { army(file, line, x.army); },
                   [&](const act::TeleportHero& x) { cell(file, line, x.at.x, x.at.y, "teleport_hero"); },
                   [&](const act::TeleportArmy& x) {
                       army(file, line, x.army);
                       if (const auto* b = std::get_if<destination::Building>(&x.to)) building(file, line, b->building);
                       else {
                           const auto& c = std::get<destination::Cell>(x.to);
                           cell(file, line, c.x, c.y, "teleport_army");
                       }
                   },
                   [&](const act::SetFaction& x) { entity(x.target); },
                   [&](const act::SetRelation& x) { entity(x.target); },
                   [&](const act::AddUnits& x) { entity(x.target); },
                   [&](const act::ArmyGoal& x) {
                       army(file, line, x.army);
                       std::visit(base::Visit{
                                      [&](const goal::GoTo& g) { cell(file, line, g.at.x, g.at.y, "army_goal go_to"); },
                                      [&](const goal::GoToBuilding& g) { building(file, line, g.building); },
                                      [&](const goal::Follow& g) {
                                          if (g.army) army(file, line, *g.army);
                                      },
                                      [&](const goal::Attack& g) {
                                          if (g.army) army(file, line, *g.army);
                                      },
                                      [&](const goal::Patrol& g) {
                                          for (const auto& c : g.cells) cell(file, line, c.x, c.y, "army_goal patrol");
                                      },
                                      [](const goal::Clear&) {},
                                  },
                                  x.goal);
                   },
                   [](const act::Set&) {},
                   [](const act::Add&) {},
                   [](const act::RandomVar&) {},
                   [](const act::GiveGold&) {},
                   [](const act::GiveUnit&) {},
                   [](const act::RemoveSpellFromBook&) {},
                   [](const act::Victory&) {},
                   [](const act::VictoryTo&) {},
                   [](const act::Defeat&) {},
                   [](const act::HeroFigure&) {},
                   [](const act::Travel&) {},
                   [](const act::Quest&) {},
                   [](const act::CompleteQuest&) {},
                   [](const act::RestoreArmy&) {},
               },
               a);
}

void check_map_refs(const load::Package& pkg, const std::string& map_id, std::int32_t width, std::int32_t height,
                    const std::set<std::string>& army_ids, const std::set<std::string>& building_ids,
                    diag::Report& report) {
    Scope s{{}, map_id, army_ids, building_ids, {}, report, width, height, &pkg.files.files};
    auto spawns = [&](const std::vector<Action>& acts) {
        for (const Action& a : acts)
            if (const auto* sp = std::get_if<act::SpawnArmy>(&a)) s.spawned_names.insert(sp->army);
    };
    for (const auto& t : pkg.triggers) spawns(t.value.actions);
    for (const auto& d : pkg.dialogs)
        for (const Choice& c : d.value.choices) spawns(c.actions);

    for (const std::string& name : army_ids)
        if (s.spawned_names.contains(name))
            report.push(Severity::Error, "maps/" + map_id + "/map.toml", std::nullopt,
                        "army " + tick(name) + " is declared on map " + tick(map_id) +
                            " and also spawned by a trigger (spawn_army)",
                        "spawned names are package-wide: rename the spawn, or the map's army, so that each name is one "
                        "army");

    for (const auto& lt : pkg.triggers) {
        if (!for_map(lt.value, map_id)) continue;
        const std::string& f = lt.file;
        const std::uint32_t l = lt.line;
        std::visit(base::Visit{
                       [&](const when::HeroEntersBuilding& x) { s.building(f, l, x.building); },
                       [&](const when::BuildingCaptured& x) { s.building(f, l, x.building); },
                       [&](const when::BuildingLost& x) { s.building(f, l, x.building); },
                       [&](const when::ArmyDefeated& x) { s.army(f, l, x.army); },
                       [&](const when::HeroMeetsArmy& x) { s.army(f, l, x.army); },
                       [&](const when::ArmyArrives& x) {
                           s.army(f, l, x.army);
                           if (x.at) s.cell(f, l, x.at->x, x.at->y, "army_arrives");
                           if (x.building) s.building(f, l, *x.building);
                       },
                       [&](const when::HeroEnters& x) { s.place(f, l, "hero_enters", x.at); },
                       [](const when::GameStart&) {},
                       [](const when::DayStart&) {},
                       [](const when::WeekStart&) {},
                       [](const when::NewMoon&) {},
                       [](const when::SimVictory&) {},
                       [](const when::DialogChoice&) {},
                       [](const when::VarChanged&) {},
                   },
                   lt.value.when);
        for (const Cond& c : lt.value.conds) s.cond(f, l, c);
        for (const Action& a : lt.value.actions) s.action(f, l, a);
    }

    // Each dialog once per map, however often it is opened; the first of an
    // id wins.
    std::map<std::string_view, const load::Located<Dialog>*> by_id;
    for (const auto& ld : pkg.dialogs) by_id.emplace(ld.value.id, &ld);
    std::set<std::string> taken;
    while (!s.pending_dialogs.empty()) {
        const std::string id = std::move(s.pending_dialogs.back());
        s.pending_dialogs.pop_back();
        if (!taken.insert(id).second) continue;
        const auto it = by_id.find(id);
        if (it == by_id.end()) continue;
        const auto& ld = *it->second;
        for (const Choice& ch : ld.value.choices) {
            for (const Cond& c : ch.conds) s.cond(ld.file, ld.line, c);
            for (const Action& a : ch.actions) s.action(ld.file, ld.line, a);
        }
    }
}

void check_greeters(const load::Package& pkg, const std::string& map_id, const std::vector<MapArmy>& armies,
                    const std::string& map_file, diag::Report& report) {
    for (const MapArmy& army : armies) {
        if (!army.by_building) continue;
        std::vector<const Action*> gathered;
        bool greets = false;
        for (const auto& lt : pkg.triggers) {
            const auto* m = std::get_if<when::HeroMeetsArmy>(&lt.value.when);
            if (!for_map(lt.value, map_id) || !m || m->army != army.id) continue;
            greets = true;
            for (const Action& a : lt.value.actions) gathered.push_back(&a);
        }
        if (!greets) continue;
        std::set<std::string> met;
        bool moved = false;
        while (!gathered.empty()) {
            const Action* a = gathered.back();
            gathered.pop_back();
            const std::string* opens = nullptr;
            if (const auto* d = std::get_if<act::Dialog>(a)) opens = &d->id;
            if (const auto* e = std::get_if<act::Ending>(a)) opens = &e->dialog;
            if (opens && met.insert(*opens).second)
                if (const Dialog* d = first_dialog(pkg, *opens))
                    for (const Choice& c : d->choices)
                        for (const Action& x : c.actions) gathered.push_back(&x);
            if (const auto* r = std::get_if<act::RemoveArmy>(a)) moved = moved || r->army == army.id;
            if (const auto* b = std::get_if<act::StartBattle>(a)) moved = moved || b->army == army.id;
            if (const auto* t = std::get_if<act::TeleportArmy>(a)) moved = moved || t->army == army.id;
            if (const auto* g = std::get_if<act::ArmyGoal>(a)) moved = moved || g->army == army.id;
        }
        if (!moved)
            report.push(Severity::Warning, map_file, army.line,
                        "army " + tick(army.id) +
                            " stands on or next to a building, and its greeting never moves it: it may block the way",
                        "let a greeting choice move it (army_goal, remove_army, start_battle or teleport_army), or "
                        "stand it off the building's approach");
    }
}

}  // namespace pack::triggers
