// Which events a pass considers, whether one may fire now, and whether its
// conditions hold. Nothing here changes the game or the engine.
#include <algorithm>
#include <array>

#include "core/base/reused.hpp"
#include "game/rules/events/engine.hpp"
#include "game/rules/events/fields.hpp"
#include "game/rules/events/world.hpp"

namespace rules::events {

namespace {

// 0 is not tested, positive "at least", negative "at most".
bool threshold(std::int16_t t, std::int64_t value) {
    if (t == 0) return true;
    return t > 0 ? value >= t : value <= -static_cast<std::int64_t>(t);
}

bool honoured(std::uint8_t code, bool build) { return !(build && code >= 16 && code <= 21); }

bool matches_squad(const UnitRecord& r, std::uint8_t c, std::uint8_t n) {
    if (r.alive == 0) return false;
    return (n == 0 && r.unit == c) || (n != 0 && r.named == n) || (c == 255 && r.named == 0 && r.from_event);
}

bool matches_troop(const UnitRecord& r, std::uint8_t c, std::uint8_t n) {
    return (n == 0 && r.unit == c) || (n != 0 && r.named == n);
}

// Finds a match not used by an earlier slot and marks it used.
template <class Match>
bool take_match(const std::vector<UnitRecord>& list, std::vector<bool>& used, Match m) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!used[i] && m(list[i])) {
            used[i] = true;
            return true;
        }
    return false;
}

bool units_hold(const qm::qmm::EventConditions& c, EventWorld& w) {
    base::Reused<UnitRecord> held;
    std::vector<UnitRecord>& squad = *held;
    bool squad_read = false;
    std::vector<bool> squad_used;
    // By owner code, filled when a condition first asks.
    std::array<std::optional<std::vector<std::vector<UnitRecord>>>, 7> armies;
    std::array<std::vector<std::vector<bool>>, 7> armies_used;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint8_t code = c.units[i], named = c.units_named[i], owner = c.units_owner[i];
        if (code == 0) continue;
        if (owner == 1 || owner == 6) {
            if (!squad_read) {
                w.player_units(squad);
                squad_read = true;
                squad_used.assign(squad.size(), false);
            }
            const bool found =
                take_match(squad, squad_used, [&](const UnitRecord& r) { return matches_squad(r, code, named); });
            if (found != (owner == 1)) return false;
        } else if (owner >= 2 && owner <= 5) {
            auto& lists = armies[owner];
            if (!lists) {
                lists = w.faction_units(static_cast<std::uint8_t>(owner - 1));
                for (const auto& l : *lists) armies_used[owner].emplace_back(l.size(), false);
            }
            bool found = false;
            for (std::size_t a = 0; a < lists->size() && !found; ++a)
                found = take_match((*lists)[a], armies_used[owner][a],
                                   [&](const UnitRecord& r) { return matches_troop(r, code, named); });
            if (!found) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool strike(std::vector<std::uint8_t>& list, std::uint8_t item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool artifacts_hold(const qm::qmm::EventConditions& c, EventWorld& w) {
    auto [pack, worn] = w.player_items();
    std::array<std::optional<std::vector<std::uint8_t>>, 6> faction;
    auto faction_strike = [&](std::uint8_t f, std::uint8_t item) {
        if (!faction[f]) faction[f] = w.faction_worn_items(f);
        return strike(*faction[f], item);
    };
    auto player_holds = [&, &pack = pack, &worn = worn](std::uint8_t item) {
        return std::find(pack.begin(), pack.end(), item) != pack.end() ||
               std::find(worn.begin(), worn.end(), item) != worn.end();
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint8_t item = c.artifacts[i], k = c.artifacts_owner[i];
        if (item == 0) continue;
        bool holds = false;
        if (k == 1) {
            holds = strike(pack, item) || strike(worn, item) || faction_strike(0, item);
        } else if (k == 6) {
            holds = !player_holds(item) || faction_strike(5, item);
        } else if (k >= 2 && k <= 5) {
            holds = faction_strike(static_cast<std::uint8_t>(k - 1), item);
        }
        if (!holds) return false;
    }
    return true;
}

bool buildings_hold(const qm::qmm::EventConditions& c, EventWorld& w) {
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint8_t b = c.buildings[i], code = c.buildings_owner[i];
        if (b == 0 || code == 0) continue;
        const auto st = w.building_state(b);
        if (!st) return false;
        const auto [player, f] = *st;
        bool ok = false;
        if (code == 1) ok = player || f == 0;
        else if (code == 6) ok = !player || f == 5;
        else ok = f == code - 1;
        if (!ok) return false;
    }
    return true;
}

bool op21_holds(const qm::qmm::EventConditions& c, EventWorld& w) {
    std::array<std::uint8_t, 6> s{};
    std::copy(c.units_named.begin(), c.units_named.end(), s.begin());
    std::copy(c.units_owner.begin(), c.units_owner.end(), s.begin() + 3);
    base::Reused<UnitRecord> held;
    std::vector<UnitRecord>& squad = *held;
    w.player_units(squad);
    for (std::size_t i = 0; i < 3; ++i) {
        if (!std::any_of(s.begin() + i, s.begin() + i + 4, [](std::uint8_t b) { return b != 0; })) continue;
        for (const UnitRecord& r : squad)
            if (r.named == c.units_named[i]) {
                if (r.unit - 1u != std::uint32_t{c.units[i]}) return false;
                break;
            }
    }
    return true;
}

bool has_spells_op(const qm::qmm::Event& e, EventWorld& w) {
    const auto t = target_of(s16(e.results.experience));
    if (!t) return false;
    const std::int16_t y = s16(e.results.gold);
    const bool one = y < 256;
    const std::size_t slot = w.build() ? static_cast<std::size_t>(static_cast<std::int8_t>(y & 0xFF))
                                       : static_cast<std::size_t>(y);
    std::vector<std::uint8_t> spells;
    for (std::uint8_t b : e.results.spells_learned)
        if (b != 0) spells.push_back(b);
    return w.has_spells(*t, one, slot, spells);
}

}  // namespace

std::optional<std::uint16_t> EventEngine::next_to_open(EventWorld& w) const {
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].kind == 1 && opens(static_cast<std::uint16_t>(i + 1), w))
            return static_cast<std::uint16_t>(i + 1);
    if (const auto p = w.point())
        for (std::uint16_t n : events_at(*p))
            if (opens(n, w)) return n;
    if (fresh_visit) {
        const auto p = w.place();
        if (p && std::holds_alternative<AtBuilding>(*p)) {
            const bool all = all_on_visit.contains(*p);
            for (std::uint16_t n : events_at(*p))
                if ((all || events[n - 1].kind == 2) && opens(n, w)) return n;
        }
    }
    return std::nullopt;
}

namespace {

// What keeps an event from opening now, in the order the tests run.
enum class Bar : std::uint8_t { None, Chained, Guard, Window, Once, Class };

Bar bar_of(const qm::qmm::Event& e, const EventState& s, EventWorld& w) {
    if (e.subordinate != 0) return Bar::Chained;
    const auto now = static_cast<std::int64_t>(w.now());
    const auto f = static_cast<std::int64_t>(s.last_fired.value_or(0));
    if (e.duration == 0 ? f >= now - 60 : now < f) return Bar::Guard;
    const std::int64_t start_used = s.start ? static_cast<std::int64_t>(*s.start)
                                            : std::int64_t{static_cast<std::int32_t>(e.start_time)};
    const std::int64_t m = std::max<std::int64_t>(start_used, 0);
    const std::int64_t u = std::max<std::int64_t>(e.duration, 1) * 60;
    const std::uint32_t r = s.times;
    bool closed = now < m;
    if (!closed) {
        if (e.repeat == 0) {
            closed = (e.duration != 0 || r != 0) && m + u < now;
        } else {
            const std::int64_t t = (now - m) / 1440;
            const std::int64_t m2 = m + t * 1440;
            closed = m2 + u < now || now < m2 || t % std::max<std::int64_t>(e.repeat / 1440, 1) != 0;
        }
    }
    if (closed) return Bar::Window;
    if (r != 0 && e.once != 0) return Bar::Once;
    if (e.archetype != 0 && e.archetype != w.hero_archetype()) return Bar::Class;
    return Bar::None;
}

}  // namespace

std::optional<std::string> EventEngine::eligible(std::uint16_t n, EventWorld& w) const {
    const qm::qmm::Event& e = events[n - 1];
    const EventState& s = state[n - 1];
    switch (bar_of(e, s, w)) {
        case Bar::None: return std::nullopt;
        case Bar::Chained: return "done: fires only through a chain";
        case Bar::Guard: return "firing guard";
        case Bar::Window: {
            const std::uint64_t shown = s.start ? *s.start : std::uint64_t{e.start_time};
            return "window closed (start " + std::to_string(shown) + ", now " + std::to_string(w.now()) + ")";
        }
        case Bar::Once: return "done (once, fired)";
        case Bar::Class: return "class";
    }
    return std::nullopt;
}

bool EventEngine::open_now(std::uint16_t n, EventWorld& w) const {
    return bar_of(events[n - 1], state[n - 1], w) == Bar::None;
}

bool EventEngine::opens(std::uint16_t n, EventWorld& w) const {
    return open_now(n, w) && check(n, w, meeting.has_value(), meeting.value_or(0)).stage == 2;
}

bool EventEngine::byte_compare(std::uint16_t n, const OpRecord& op) const {
    const auto [target, at] = locate(n, op.shift, op.offset);
    if (target <= 0 || target > 65535 || target > static_cast<std::int64_t>(events.size())) return true;
    const auto b = record_byte(static_cast<std::uint16_t>(target), at);
    if (!b) return true;
    const auto sb = static_cast<std::int8_t>(*b);
    const auto v = static_cast<std::int8_t>(op.value & 0xFF);
    switch (op.code) {
        case 3: return sb < v;
        case 4: return sb == v;
        case 5: return v < sb;
        default: return true;
    }
}

Verdict EventEngine::check(std::uint16_t n, EventWorld& w, bool meeting_mode, std::uint8_t met) const {
    const qm::qmm::Event& e = events[n - 1];
    const auto& c = e.conditions;
    const auto& r = e.results;
    auto answer_of = [&](std::uint16_t k) { return state[k - 1].answer_byte(); };
    auto exists = [&](std::uint16_t k) { return k != 0 && k <= events.size(); };

    if (c.defeated_check)
        for (std::uint8_t a : c.defeated_armies)
            if (a != 0 && !w.player_defeated(a)) return {0, "defeated by the player"};
    if (c.happened_yes_check)
        for (std::uint16_t k : c.happened_yes)
            if (k != 0 && (!exists(k) || state[k - 1].times == 0 || answer_of(k) == 1)) return {0, "happened with Yes"};
    if (c.happened_no_check)
        for (std::uint16_t k : c.happened_no)
            if (k != 0 && (!exists(k) || answer_of(k) == 0)) return {0, "happened with No"};
    if (c.not_happened_check)
        for (std::uint16_t k : c.not_happened)
            if (exists(k) && state[k - 1].times != 0) return {0, "not happened"};
    if (c.army_active != 0 && !w.army_active(c.army_active)) return {0, "army active"};
    if (c.army_inactive != 0 && !w.army_inactive(c.army_inactive)) return {0, "army inactive"};
    if (c.beaten_check)
        for (std::uint8_t a : c.beaten_armies)
            if (a != 0 && !w.army_beaten(a)) return {0, "beaten by anyone"};
    if (c.meet_army != 0 && !(meeting_mode && met == c.meet_army)) return {0, "meet army"};

    if (r.hero_one_hp != 0 && w.hero_hp() != 1) return {1, "hero at 1 HP"};
    if (c.army_at_home != 0 && !w.army_at_home(c.army_at_home)) return {1, "army at home"};
    const bool build = w.build();
    const auto code = op_code(e);
    const bool op_on = code && honoured(*code, build);
    if (op_on && *code == 14 && !has_spells_op(e, w)) return {1, "opcode 14"};
    if (c.stats_check && !(r.patrol_delta != 0 && s16(c.squad_count) > 0)) {
        if (!threshold(s16(c.level), w.hero_level())) return {1, "level"};
        const std::uint8_t cell_army = c.army_strength & 0xFF;
        if (!build && r.no_meeting == 1 && cell_army != 0 && static_cast<std::int8_t>(r.patrol_delta) <= 19) {
            if (!w.army_at(cell_army, s16(c.gold), s16(c.holiness_mana))) return {1, "army at the cell"};
        } else {
            if (!threshold(s16(c.gold), w.gold())) return {1, "gold / mana"};
            if (!threshold(s16(c.holiness_mana), w.mana())) return {1, "gold / mana"};
            if (!threshold(s16(c.squad_count), w.squad_count())) return {1, "squad count / army strength"};
            if (c.army_strength != 0 && !threshold(s16(c.army_strength), w.army_strength()))
                return {1, "squad count / army strength"};
        }
    }
    if (op_on) {
        const std::uint8_t second = c.squad_count & 0xFF;
        const bool first_cmp = *code >= 3 && *code <= 5;
        const bool second_cmp = second >= 3 && second <= 5;
        if (first_cmp || second_cmp) {
            bool held = true;
            if (first_cmp) held = byte_compare(n, {*code, s16(r.experience), s16(r.gold), s16(r.mana)});
            if (held && second_cmp) held = byte_compare(n, {second, s16(c.gold), s16(c.level), s16(c.holiness_mana)});
            if (!held) return {1, "opcode compare"};
        }
    }
    if (c.buildings_check && !buildings_hold(c, w)) return {1, "buildings"};
    const bool op21 = op_on && *code == 21;
    if (op21 && !op21_holds(c, w)) return {1, "named units"};
    if (!op21 && c.units_check && !units_hold(c, w)) return {1, "named units"};
    if (c.artifacts_check && !artifacts_hold(c, w)) return {1, "artifacts"};
    if (e.flags && !flag_test(flags, e.flags->test())) return {1, "flag test"};
    return {2, {}};
}

bool EventEngine::meeting_mark_holds(std::uint16_t n, EventWorld& w) const {
    if (!open_now(n, w)) return false;
    return check(n, w, true, events[n - 1].conditions.meet_army).stage >= 1;
}

std::vector<std::uint8_t> EventEngine::meeting_marks(EventWorld& w) const {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::uint8_t a = events[i].conditions.meet_army;
        if (a == 0 || std::find(out.begin(), out.end(), a) != out.end()) continue;
        if (meeting_mark_holds(static_cast<std::uint16_t>(i + 1), w)) out.push_back(a);
    }
    return out;
}

bool EventEngine::meeting_waiting(EventWorld& w, std::uint8_t army) const {
    if (army == 0) return false;
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].conditions.meet_army == army && meeting_mark_holds(static_cast<std::uint16_t>(i + 1), w))
            return true;
    return false;
}

}  // namespace rules::events
