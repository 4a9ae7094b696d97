// Casting from the spell book on the world map: costs, reach, curse
// targets, the checks and the reading that runs with the game's time.
#include <algorithm>
#include <ostream>

#include "game/rules/ai/totals.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/magic/spell.hpp"
#include "game/rules/recording/actions.hpp"

namespace rules::magic {

std::ostream& operator<<(std::ostream& os, CastError e) {
    static const char* NAMES[] = {"NotInBook", "NoSuchSpell", "NotEnoughMana", "WrongTarget", "NotATarget", "Busy"};
    return os << NAMES[static_cast<size_t>(e)];
}

}  // namespace rules::magic

namespace rules::playthrough {

namespace {

constexpr size_t BOOK_REACH = 15;

// The recorded form: none for the hero's own side, else the army's number.
recording::actions::Target target_arg(const magic::CastTarget& t) {
    if (const auto* a = std::get_if<magic::Army>(&t)) return static_cast<uint32_t>(a->uid);
    return std::nullopt;
}

// Not the hero's cell, in sight, and no building on it (bridges aside).
bool open_to_curse(const Game& g, int32_t column, int32_t row) {
    if (map::Cell{column, row} == g.tile()) return false;
    if (g.cheats.noclip) {
        if (!g.can_target(column, row)) return false;
    } else {
        if (!g.world.tiles().inside(column, row) || !g.fog.inside(column, row)) return false;
        if (g.fog.enabled && !g.fog.explored(column, row)) return false;
    }
    return !g.world.location_at(column, row);
}

// The checks, then the hero stands and the reading is stored; null (and
// nothing changed) when a check refuses.
const qm::data::SpellDef* start_reading(Game& g, uint32_t id, const magic::CastTarget& target) {
    if (g.check_cast(id, target)) return nullptr;
    const auto* s = g.spell(id);
    g.break_reading();
    g.path.clear();
    g.goal.reset();
    g.talk_to.reset();
    g.wait_ticks = 0;
    g.endless_wait.reset();
    g.reading = magic::Reading{id, target};
    return s;
}

}  // namespace

std::vector<const qm::data::SpellDef*> Game::book() const {
    std::vector<const qm::data::SpellDef*> out;
    for (uint8_t id : spells)
        if (const auto* s = content->spell(id)) out.push_back(s);
    return out;
}

const qm::data::SpellDef* Game::spell(uint32_t id) const { return content->spell(id); }

bool Game::in_cast_reach(uint32_t id) const {
    const auto it = std::find(spells.begin(), spells.end(), id);
    if (it == spells.end()) return false;
    if (content->experimental.unlimited_spells) return true;
    return static_cast<size_t>(it - spells.begin()) < BOOK_REACH;
}

bool Game::caster_in_army() const {
    const qm::data::Bonus caster(qm::data::Bonus::Caster);
    return std::any_of(squad.begin(), squad.end(), [&](const units::Unit& u) {
        const auto* def = content->try_unit(u.def);
        return (def && def->bonus && *def->bonus == caster) || u.stats(*content).has(caster);
    });
}

int32_t Game::card_cast_hours(const qm::data::SpellDef& s) const {
    const int32_t hours = s.time_cast.value_or(0);
    if (archetype == 2) return hours / 2;
    if (caster_in_army()) return static_cast<int32_t>(int64_t{hours} * 4 / 5);
    return hours;
}

std::pair<int64_t, int32_t> Game::cast_cost(const qm::data::SpellDef& s) const {
    int32_t mana_cost = s.cost_mana;
    int64_t halves = int64_t{2} * s.time_cast.value_or(0);
    if (archetype == 2) {
        mana_cost /= 2;
        halves >>= 1;
    } else if (caster_in_army()) {
        mana_cost = static_cast<int32_t>(int64_t{mana_cost} * 4 / 5);
        halves = halves * 4 / 5;
    }
    return {std::max<int64_t>(halves, 0) * 30, mana_cost};
}

bool Game::can_curse(size_t index) const {
    const auto& army = world.armies.at(index);
    const auto cell = army.tile(world.tiles());
    if (!open_to_curse(*this, cell.first, cell.second)) return false;
    const auto relation = static_cast<int8_t>(army.ai.relations[0]);
    if (relation > 0 && meeting_waiting(army.id)) return false;
    return true;
}

std::vector<size_t> Game::spell_targets() const {
    const auto here = tile();
    const bool hex = world.tiles().grid == map::Grid::Hex;
    std::vector<std::pair<int64_t, size_t>> found;
    for (size_t i = 0; i < world.armies.size(); ++i) {
        if (!can_curse(i)) continue;
        const auto c = world.armies[i].tile(world.tiles());
        const int64_t d =
            hex ? map::hex_distance(here.first, here.second, c.first, c.second)
                : std::max(std::abs(int64_t{c.first} - here.first), std::abs(int64_t{c.second} - here.second));
        found.push_back({d, i});
    }
    std::sort(found.begin(), found.end());
    std::vector<size_t> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

magic::CurseAim Game::curse_aim(int32_t column, int32_t row) const {
    const map::Cell cell{column, row};
    if (!open_to_curse(*this, column, row)) return magic::Nothing{};
    for (size_t i = 0; i < world.armies.size(); ++i) {
        if (world.armies[i].tile(world.tiles()) != cell) continue;
        if (can_curse(i)) return magic::Army{world.armies[i].uid};
        return magic::Protected{};
    }
    return magic::Nothing{};
}

std::optional<magic::CastError> Game::check_cast(uint32_t id, const magic::CastTarget& target) const {
    using E = magic::CastError;
    if (foe) return E::Busy;
    if (!in_cast_reach(id)) return E::NotInBook;
    const auto* s = spell(id);
    if (!s) return E::NoSuchSpell;
    if (const auto* a = std::get_if<magic::Army>(&target)) {
        if (!qm::data::on_enemy(*s)) return E::WrongTarget;
        const auto targets = spell_targets();
        if (std::none_of(targets.begin(), targets.end(), [&](size_t i) { return world.armies[i].uid == a->uid; }))
            return E::NotATarget;
    } else if (qm::data::on_enemy(*s)) {
        return E::WrongTarget;
    }
    if (mana < cast_cost(*s).second) return E::NotEnoughMana;
    return std::nullopt;
}

base::Result<magic::Cast, magic::CastError> Game::begin_cast(uint32_t id, const magic::CastTarget& target) {
    auto recorded = recording::actions::scope(*this, recording::actions::BeginCast{id, target_arg(target)});
    const auto* s = start_reading(*this, id, target);
    if (!s) return base::err(*check_cast(id, target));
    const int64_t steps = cast_cost(*s).first / 30;
    if (steps >= 1) {
        reading_steps = static_cast<uint32_t>(std::min<int64_t>(steps, UINT32_MAX));
        // The hero stands while the reading runs: its steps pass as wait
        // slices of the game's time step.
        wait_ticks = reading_steps;
        return magic::Cast{magic::Begun{}};
    }
    std::vector<Event> events;
    end_reading(events);
    pending.insert(pending.end(), events.begin(), events.end());
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (const auto* c = std::get_if<SpellCast>(&*it)) return magic::Cast{c->outcome};
        break;
    }
    return magic::Cast{magic::Begun{}};
}

base::Result<std::pair<std::vector<Event>, magic::CastOutcome>, magic::CastError> Game::cast(
    uint32_t id, const magic::CastTarget& target) {
    auto recorded = recording::actions::scope(*this, recording::actions::Cast{id, target_arg(target)});
    const auto* s = start_reading(*this, id, target);
    if (!s) return base::err(*check_cast(id, target));
    std::vector<Event> events;
    const int64_t total = cast_cost(*s).first;
    for (int64_t rest = total; rest > 0 && !foe;) {
        const int64_t slice = std::min<int64_t>(rest, 30);
        const size_t from = events.size();
        pass_time(events, slice);
        rest -= slice;
        const bool stop =
            std::any_of(events.begin() + static_cast<std::ptrdiff_t>(from), events.end(), [](const Event& e) {
                const auto* se = std::get_if<ScriptEvent>(&e);
                if (!se) return false;
                if (std::holds_alternative<events::Question>(se->outcome)) return true;
                const auto* f = std::get_if<events::Fired>(&se->outcome);
                return f && f->message;
            });
        if (stop) break;
    }
    const size_t from = events.size();
    end_reading(events);
    magic::CastOutcome outcome = magic::TargetLost{};
    if (events.size() > from)
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (const auto* c = std::get_if<SpellCast>(&*it)) outcome = c->outcome;
            break;
        }
    return std::pair{std::move(events), outcome};
}

void Game::break_reading() {
    if (!reading) return;
    std::vector<Event> events;
    end_reading(events, true);
    pending.insert(pending.end(), events.begin(), events.end());
}

void Game::end_reading(std::vector<Event>& events, bool broken_off) {
    std::vector<uint32_t> queued = std::move(queued_casts);
    queued_casts.clear();
    if (reading) {
        const magic::Reading r = *reading;
        reading.reset();
        reading_steps = 0;
        const auto* s = spell(r.spell);
        magic::CastOutcome outcome = magic::TargetLost{};
        if (!s) {
            if (foe || broken_off) outcome = magic::Interrupted{};
        } else if (foe || broken_off) {
            outcome = magic::Interrupted{};
        } else if (const auto* a = std::get_if<magic::Army>(&r.target)) {
            auto it = std::find_if(world.armies.begin(), world.armies.end(),
                                   [&](const world::Army& x) { return x.uid == a->uid; });
            if (it != world.armies.end()) outcome = curse_army(static_cast<size_t>(it - world.armies.begin()), *s);
        } else {
            outcome = spell_on_player(r.spell, false);
        }
        if (std::holds_alternative<magic::Done>(outcome)) mana -= cast_cost(*s).second;
        events.push_back(SpellCast{r.spell, r.target, outcome});
    }
    for (uint32_t id : queued) {
        if (!spell(id)) continue;
        spell_on_player(id, true);
        events.push_back(EventSpell{id});
    }
}

magic::CastOutcome Game::curse_army(size_t index, const qm::data::SpellDef& s) {
    auto& army = world.armies[index];
    const uint64_t minute = now();
    std::vector<units::Unit> units = troops_to_members(*content, army.troops);
    for (size_t i = 0; i < units.size() && i < army.troops.size(); ++i) {
        units[i].spells = army.troops[i].spells;
        units[i].drain = army.troops[i].drain;
    }
    std::vector<int32_t> before;
    for (const auto& u : units) before.push_back(u.hp);
    const auto spelled = magic::spell_on_units(*content, s, units, minute, false);
    magic::Done done;
    int64_t hits = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        if (spelled.alive) {
            if (i == 0 && units[0].hp == 0) {
                units[0].hp = 1;
                units[0].died_at.reset();
            }
            magic::drop_expired(units[i].spells, minute);
            units[i].follow_max(*content, spelled.max_hp[i]);
        }
        hits += int64_t{units[i].hp} - before[i];
        if (before[i] >= 1 && units[i].hp < 1) ++done.killed;
    }
    done.hits = static_cast<int32_t>(std::clamp<int64_t>(hits, INT32_MIN, INT32_MAX));
    done.destroyed = !spelled.alive;
    for (size_t i = 0; i < units.size() && i < army.troops.size(); ++i) {
        auto& t = army.troops[i];
        const auto& u = units[i];
        t.spells = u.spells;
        t.drain = u.drain;
        if (u.hp >= 1) {
            t.hurt = std::max(u.max_hp(*content) - u.hp, 0);
            t.died_at.reset();
        } else if (!t.died_at) {
            t.died_at = minute;
        }
    }
    if (spelled.alive) {
        // The AI pays and weighs the army by what is left of it.
        army.mind.wage_bill = ai::totals(*content, army.troops, 0).wages;
        army.mind.strength_bd = army.mind.defence;
    } else {
        army_beaten(index, false);
        auto more = run_script();
        pending.insert(pending.end(), more.begin(), more.end());
    }
    return done;
}

}  // namespace rules::playthrough
