// The game operations that map events and stories share: bringing an army
// into play, experience, retyping a unit, unit strengths and fog reveals.
#include <algorithm>
#include <limits>

#include "game/rules/ai/goals/follow.hpp"
#include "game/rules/ai/move.hpp"
#include "game/rules/experience/experience.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/items/effective.hpp"
#include "game/rules/script/game_world.hpp"

namespace rules::playthrough {

std::pair<bool, uint64_t> Game::activate(uint8_t id) {
    world::World& w = world;
    for (size_t i = 0; i < w.armies.size(); ++i)
        if (w.armies[i].id == id) return {true, i};
    auto in = std::find_if(w.inactive.begin(), w.inactive.end(), [id](const world::Army& a) { return a.id == id; });
    auto rs =
        std::find_if(w.respawns.begin(), w.respawns.end(), [id](const ai::Respawn& r) { return r.army.id == id; });
    const bool from_inactive = in != w.inactive.end();
    if (!from_inactive && rs == w.respawns.end()) return {false, 0};
    const world::Army& found = from_inactive ? *in : rs->army;
    if (from_inactive && found.ship_marker) {
        if (!aboard()) ship = ships::Ship{{found.post[0], found.post[1]}, false};
        return {false, 0};
    }
    const auto cell = w.placement(found);
    if (!cell) return {false, 0};
    world::Army a;
    if (from_inactive) {
        a = std::move(*in);
        w.inactive.erase(in);
    } else {
        a = std::move(rs->army);
        w.respawns.erase(rs);
        beaten_armies.erase(id);
        ai_beaten.erase(id);
    }
    const auto [x, y] = w.tiles().center(cell->first, cell->second);
    a.pos = {x, y};
    a.path.clear();
    a.chasing = false;
    const auto at = w.location_at(cell->first, cell->second);
    const int32_t defence = at ? w.locations[*at].garrison_defence : 0;
    arrange_troops(*content, a.troops, defence);
    if (!a.ai.enabled) {
        w.armies.push_back(std::move(a));
        return {true, w.armies.size() - 1};
    }
    const uint64_t minute = now();
    for (world::Troop& t : a.troops) {
        if (t.died_at) t.hurt = 0;
        t.died_at.reset();
        t.kept_death.reset();
        t.unpaid = false;
        t.last_paid = minute;
    }
    a.mind.walked = 0;
    a.mind.no_path = true;
    a.mind.free_step = true;
    a.mind.standing = at;
    a.mind.defence = defence;
    if (at && a.home == *at) {
        world::Location& l = w.locations[*at];
        l.owner = world::ArmyOwner{a.id};
        l.faction = a.faction;
        l.relations = a.ai.relations;
        l.attitude = static_cast<int8_t>(a.ai.relations[0]);
    }
    const uint32_t uid = a.uid;
    ai::insert_army(*this, std::move(a));
    ai::mark_dirty(w.armies, uid);
    const auto placed =
        std::find_if(w.armies.begin(), w.armies.end(), [uid](const world::Army& o) { return o.uid == uid; });
    const auto index = static_cast<uint64_t>(placed - w.armies.begin());
    ai::ai_wander(*this, index);
    return {true, index};
}

void Game::unit_gains(size_t member, int64_t xp) {
    if (member >= squad.size()) return;
    const int32_t amount = static_cast<int32_t>(std::clamp<int64_t>(xp, 0, std::numeric_limits<int32_t>::max()));
    units::Unit& u = squad[member];
    if (u.gain_xp(*content, amount) <= 0) return;
    effect_events.push_back(LevelUp{{member, u.level}});
    if (member == 0) chronicle.record(now(), chronicle::LevelUp{u.level});
    auto_promote_unit(member);
}

void Game::retype_unit(uint32_t holder, uint8_t index, uint32_t unit) {
    const content::Content& c = *content;
    if (!c.try_unit(unit)) return;
    const uint8_t kind = holder & 0xFF;
    if (kind == 0) {
        if (index >= squad.size()) return;
        units::Unit& u = squad[index];
        const int32_t m0 = u.max_hp(c);
        const int32_t h = u.hp;
        u.def = unit;
        const int32_t m1 = u.max_hp(c);
        if (h > 0) u.hp = h >= m0 ? m1 : std::max(std::min(m1, h), 1);
        return;
    }
    std::vector<world::Troop>* troops = nullptr;
    if (kind == 2) {
        const auto id = static_cast<uint16_t>(holder >> 16);
        for (auto& l : world.locations)
            if (l.id == id) troops = &l.garrison;
    } else {
        const auto id = static_cast<uint8_t>(holder >> 8);
        for (auto* list : {&world.armies, &world.inactive}) {
            if (troops) break;
            for (auto& a : *list)
                if (a.id == id) {
                    troops = &a.troops;
                    break;
                }
        }
    }
    if (!troops || index >= troops->size()) return;
    world::Troop& t = (*troops)[index];
    if (t.died_at) {
        t.unit = unit;
        return;
    }
    const int32_t m0 = troop_unit_stats(c, t).max_hp(c);
    const int32_t h = m0 - t.hurt;
    t.unit = unit;
    const int32_t m1 = troop_unit_stats(c, t).max_hp(c);
    t.hurt = h >= m0 ? 0 : m1 - std::max(std::min(m1, h), 1);
}

int64_t Game::strength_of(const units::Unit& u) const {
    const content::Content& c = *content;
    std::vector<const qm::data::SpellDef*> spells;
    for (const auto& s : u.spells)
        if (s)
            if (const auto* d = c.spell(s->spell)) spells.push_back(d);
    const units::Stats st = items::rebuild_stats(c, u, spells);
    const qm::data::UnitDef* def = c.try_unit(u.def);
    const int64_t factor = def ? def->cost_multipler : 0;
    const int64_t v = factor * experience::strength(st, 0, c.options.shot_weapon_range) / 100;
    return v > 0 ? v : 1 - v;
}

std::vector<int64_t> Game::squad_strengths() const {
    std::vector<int64_t> out;
    for (const auto& u : squad)
        if (u.hp > 0) out.push_back(strength_of(u));
    return out;
}

void Game::reveal_area(int32_t x, int32_t y, int32_t radius) {
    const int32_t r = std::max(radius, 1);
    pending_reveals.push_back({x, y, r});
    std::vector<std::pair<int32_t, int32_t>> hidden;
    if (fog.enabled)
        for (int32_t row = std::max(y - (r + 1), 0); row <= std::min(y + r + 1, fog.h - 1); ++row)
            for (int32_t col = std::max(x - (r + 1), 0); col <= std::min(x + r + 1, fog.w - 1); ++col)
                if (!fog.explored(col, row)) hidden.emplace_back(col, row);
    fog.reveal(x, y, r);
    Shown s;
    for (const auto& cell : hidden)
        if (fog.explored(cell.first, cell.second)) s.cells.push_back(cell);
    s.column = x;
    s.row = y;
    s.radius = r;
    revealed.push_back(std::move(s));
}

}  // namespace rules::playthrough
