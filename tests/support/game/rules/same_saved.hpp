// Whether two games, worlds or event engines match in what a save holds: the
// game's save-body fields, the world's saved members (not the names and
// texts a map fills in again, nor an army's walk), the event engine's saved
// parts (the events themselves come from the map). Header-only, so the fuzz
// targets check their round trips with it too.
#pragma once

#include <vector>

#include "game/rules/events/engine.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/world/world.hpp"

namespace morvek_test {

inline bool same_saved(const rules::events::EventEngine& a, const rules::events::EventEngine& o) {
    return a.state == o.state && a.flags == o.flags && a.journal == o.journal && a.completed == o.completed &&
           a.pending == o.pending && a.last_place == o.last_place && a.fresh_visit == o.fresh_visit &&
           a.meeting == o.meeting && a.last_met == o.last_met && a.ended == o.ended && a.edits == o.edits &&
           a.branch == o.branch && a.random_digit == o.random_digit && a.tutorial_done == o.tutorial_done &&
           a.window == o.window;
}

inline bool same_saved(const rules::world::World& w, const rules::world::World& o) {
    auto strip = [](rules::world::Army a) {
        a.name.clear();
        a.leader_name.clear();
        a.description.clear();
        a.walk = {};
        a.idle_offset = 0;
        a.working = false;
        return a;
    };
    auto armies_eq = [&](const std::vector<rules::world::Army>& x, const std::vector<rules::world::Army>& y) {
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!(strip(x[i]) == strip(y[i]))) return false;
        return true;
    };
    if (w.locations.size() != o.locations.size()) return false;
    for (size_t i = 0; i < w.locations.size(); ++i) {
        rules::world::Location a = w.locations[i], b = o.locations[i];
        for (rules::world::Location* l : {&a, &b}) {
            l->name.clear();
            l->owner_name.clear();
            l->description.clear();
            l->numbers.clear();
            l->has_barracks = false;
            for (auto& r : l->recruits) r.slot = 0;
        }
        if (!(a == b)) return false;
    }
    if (w.respawns.size() != o.respawns.size()) return false;
    for (size_t i = 0; i < w.respawns.size(); ++i)
        if (w.respawns[i].due != o.respawns[i].due || !(strip(w.respawns[i].army) == strip(o.respawns[i].army)))
            return false;
    return armies_eq(w.armies, o.armies) && armies_eq(w.inactive, o.inactive) && w.gang == o.gang &&
           w.start == o.start && w.relations == o.relations && w.demo == o.demo && w.dropped_units == o.dropped_units &&
           w.next_uid == o.next_uid;
}

inline bool same_saved(const rules::playthrough::Game& a, const rules::playthrough::Game& o) {
    const bool scripts = a.script.has_value() == o.script.has_value() &&
                         (!a.script || same_saved(*a.script, *o.script));
    return scripts && a.experimental == o.experimental && a.squad == o.squad && a.gold == o.gold && a.mana == o.mana &&
           a.clock == o.clock && a.pos == o.pos && a.path == o.path && same_saved(a.world, o.world) &&
           a.location == o.location && a.bridge_stood_on == o.bridge_stood_on && a.foe == o.foe &&
           a.back_to == o.back_to && a.pack == o.pack && a.held_item == o.held_item && a.spells == o.spells &&
           a.fog == o.fog && a.goal == o.goal && a.start_day == o.start_day && a.battles == o.battles &&
           a.pending == o.pending && a.effect_events == o.effect_events && a.pending_reveals == o.pending_reveals &&
           a.met_armies == o.met_armies && a.talk_to == o.talk_to && a.point_zeroed == o.point_zeroed &&
           a.beaten_armies == o.beaten_armies && a.ai_beaten == o.ai_beaten && a.ai_stats == o.ai_stats &&
           a.ai_log == o.ai_log && a.archetype == o.archetype && a.map_start == o.map_start && a.origin == o.origin &&
           a.campaign == o.campaign && a.carried == o.carried && a.wide_row == o.wide_row && a.ship == o.ship &&
           a.ship_bought == o.ship_bought && a.ship_yard == o.ship_yard && a.noon_due == o.noon_due &&
           a.speed_set == o.speed_set && a.hero_figure == o.hero_figure && a.step_flag == o.step_flag &&
           a.hero_strength_bd == o.hero_strength_bd && a.facing == o.facing && a.noon_from == o.noon_from &&
           a.scan_on_close == o.scan_on_close && a.hero_name_set == o.hero_name_set && a.journal == o.journal &&
           a.chronicle == o.chronicle && a.offer == o.offer && a.offer_roll == o.offer_roll &&
           a.offer_mana_due == o.offer_mana_due && a.offered_at == o.offered_at && a.last_offer == o.last_offer &&
           a.stored_income == o.stored_income && a.mana_short == o.mana_short && a.cheats == o.cheats &&
           a.mark == o.mark && a.triggers == o.triggers;
}

}  // namespace morvek_test
