// Applying an event: the half the player sees in its window (show) and the
// rest once the window closes (finish), with the extended operations and
// the edits events make to each other.
#include <algorithm>

#include "core/base/reused.hpp"
#include "game/rules/events/engine.hpp"
#include "game/rules/events/fields.hpp"
#include "game/rules/events/pass_cap.hpp"
#include "game/rules/events/world.hpp"

namespace rules::events {

namespace {

std::size_t unsigned_slot(std::int16_t y) { return std::min<std::size_t>(static_cast<std::uint16_t>(y), 255); }

}  // namespace

// Event 0 is no event: nothing waits for the next pass.
void EventEngine::defer_chain(std::uint16_t next) {
    if (next != 0) chain = next;
    else chain.reset();
}

bool EventEngine::show(std::uint16_t n, EventWorld& w, std::vector<EventOutcome>& out) {
    EventState& s = state[n - 1];
    s.answer.reset();
    s.odd_answer.reset();
    // Nothing below edits the event list, so the reference holds.
    const qm::qmm::Event& e = events[n - 1];
    const auto& r = e.results;
    const bool message = !e.message.empty();
    // An event adds a few outcomes, and its chain more: room for them at once.
    if (out.empty()) out.reserve(8);
    out.push_back(Fired{n, message});
    if (message) {
        if (e.conditions.meet_army != 0 && meeting == e.conditions.meet_army)
            out.push_back(MeetingArmy{n, e.conditions.meet_army});
        window = n;
    }
    const auto code = op_code(e);
    if (code != 6)
        for (std::uint8_t item : r.artifacts_add)
            if (item != 0) w.give_item(item);

    const auto given = [](std::uint8_t v) { return v != 0; };
    if (std::any_of(r.artifacts_remove.begin(), r.artifacts_remove.end(), given)) {
        auto [pack, worn] = w.player_items();
        const bool held = std::any_of(r.artifacts_remove.begin(), r.artifacts_remove.end(),
                                      [&, &pack = pack, &worn = worn](std::uint8_t i) {
                                          return i != 0 && (std::find(pack.begin(), pack.end(), i) != pack.end() ||
                                                            std::find(worn.begin(), worn.end(), i) != worn.end());
                                      });
        if (held) {
            std::vector<std::uint8_t> taken;
            for (std::uint8_t item : r.artifacts_remove)
                if (item != 0 && w.take_item(item)) taken.push_back(item);
            if (!taken.empty()) out.push_back(ItemsLost{n, std::move(taken)});
        }
    }

    const bool alone = w.hero_alone();
    for (std::size_t i = 0; i < 4; ++i)
        if (r.units_add[i] != 0)
            w.add_unit(r.units_add[i], r.units_add_named[i], r.units_from_army != 0, r.units_from_army);
    w.arrange_joined(alone);
    if (r.units_from_army != 0 && meeting == r.units_from_army && w.army_inactive(r.units_from_army)) meeting.reset();

    if (std::any_of(r.units_remove.begin(), r.units_remove.end(), given)) {
        base::Reused<UnitRecord> held;
        std::vector<UnitRecord>& units = *held;
        w.player_units(units);
        bool any = false;
        for (std::size_t i = 0; i < 4 && !any; ++i)
            if (r.units_remove[i] != 0)
                any = find_unit(units, r.units_remove[i], r.units_remove_named[i], 1).has_value();
        if (any) {
            std::vector<std::uint32_t> lost;
            for (std::size_t i = 0; i < 4; ++i) {
                if (r.units_remove[i] == 0) continue;
                w.player_units(units);
                const auto at = find_unit(units, r.units_remove[i], r.units_remove_named[i], 1);
                if (!at) continue;
                lost.push_back(units[*at].unit);
                w.remove_unit(*at, r.units_remove_named[i] != 0, r.removed_units_to_army != 0, r.removed_units_to_army);
            }
            if (!lost.empty()) out.push_back(UnitsLost{n, std::move(lost)});
        }
    }

    if (r.no_meeting != 1)
        for (std::uint8_t sp : r.spells_learned)
            if (sp != 0) w.learn_spell(sp);
    return message;
}

void EventEngine::finish(std::uint16_t n, EventWorld& w, std::vector<EventOutcome>& out, std::uint32_t depth) {
    const std::uint64_t now = w.now();
    {
        EventState& s = state[n - 1];
        s.last_fired = now + 1;
        ++s.times;
    }
    const qm::qmm::Event e = events[n - 1];
    const auto& r = e.results;
    const bool build = w.build();
    if (r.no_meeting != 0) meeting.reset();
    const auto code = op_code(e);
    if (r.no_meeting == 1 && code == 18 && !build) {
        const auto lo = static_cast<std::int8_t>(r.experience & 0xFF);
        const auto hi = static_cast<std::int8_t>(r.gold & 0xFF);
        random_digit = static_cast<std::uint8_t>(w.random(lo, hi) & 0xFF);
    }
    if (e.flags) {
        const std::string& script = e.flags->script;
        const std::size_t eq = script.find('=');
        flag_action(std::string_view(script).substr(0, eq));
        if (eq != std::string::npos) {
            const std::string_view after = std::string_view(script).substr(eq + 1);
            if (after == "end_tutorial" || (after.size() > 12 && after.find("end_tutorial") != std::string_view::npos))
                tutorial_done = true;
        }
    }
    if (code) {
        const bool ignored = build && *code >= 16 && *code <= 21;
        if (!ignored) operation(n, *code, w);
    } else {
        if (r.experience != 0) w.add_experience(s16(r.experience));
        if (r.gold != 0) w.add_gold(s16(r.gold));
        if (r.mana != 0) w.add_mana(s16(r.mana));
    }
    for (std::uint8_t a : r.activate_armies)
        if (a != 0) w.activate_army(a);
    if (r.deactivate_army != 0) {
        w.deactivate_army(r.deactivate_army);
        if (meeting == r.deactivate_army) meeting.reset();
    }
    if (r.patrol_army != 0 && r.patrol_delta != 0)
        w.change_patrol(r.patrol_army, static_cast<std::int8_t>(r.patrol_delta));
    bool shown = false;
    if (r.show_army != 0) {
        w.show_army(r.show_army);
        shown = true;
    }
    for (std::uint16_t p : r.light_lanterns)
        if (p != 0) {
            w.light_lantern(p);
            shown = true;
        }
    if (shown) w.shown_by(n);
    if (e.kind == 3) {
        journal.push_back(n);
        out.push_back(QuestAdded{n});
    }
    if (const std::uint16_t q = r.completes_quest; q != 0 && q <= events.size()) {
        if (auto it = std::find(journal.rbegin(), journal.rend(), q); it != journal.rend())
            journal.erase(std::next(it).base());
        if (std::find(completed.begin(), completed.end(), q) == completed.end()) completed.push_back(q);
        out.push_back(QuestCompleted{q, n});
    }
    if (r.move_to_hero != 0 && r.removed_units_to_army != 0) w.move_army_to_hero(r.removed_units_to_army);
    if (r.new_hero_class != 0) w.set_hero_class(r.new_hero_class);
    if (const std::uint16_t k = r.relative_event; k != 0 && k <= events.size())
        state[k - 1].start = now + std::uint64_t{r.relative_delay_hours} * 60;
    if (n == victory_event || n == defeat_event) {
        EventOutcome end = n == victory_event ? EventOutcome(Victory{n}) : EventOutcome(Defeat{n});
        out.push_back(end);
        ended = std::move(end);
        return;
    }
    state[n - 1].answer.reset();
    state[n - 1].odd_answer.reset();
    if (r.start_battle_with != 0) {
        w.start_battle(r.start_battle_with);
        halted = true;
    }
    if (r.cast_spell != 0) {
        w.apply_spell(r.cast_spell);
        shown = true;
    }
    if (r.delay_hours != 0) {
        w.delay_player(std::uint64_t{r.delay_hours} * 60);
        if (shown) defer_chain(r.chained_event);
        else paused = true;
    } else if (shown) {
        defer_chain(r.chained_event);
    } else if (const std::uint16_t next = r.chained_event; next != 0 && next <= events.size()) {
        if (depth >= chain_cap()) {
            out.push_back(ChainCut{next});
        } else {
            chained = true;
            open(next, w, out, depth + 1);
        }
    }
}

void EventEngine::operation(std::uint16_t n, std::uint8_t code, EventWorld& w) {
    const qm::qmm::Event& e = events[n - 1];
    const auto& r = e.results;
    const std::int16_t x = s16(r.experience), y = s16(r.gold), z = s16(r.mana);
    const auto target = target_of(x);
    const auto sc = static_cast<std::int8_t>(code);
    // Taken before the first edit, which may rewrite this very event.
    const auto& c = e.conditions;
    const auto second = static_cast<std::int8_t>(c.squad_count & 0xFF);
    const OpRecord second_op{second < 0 ? 1 : second, s16(c.gold), s16(c.level), s16(c.holiness_mana)};
    if (code == 14 || code == 18 || code == 21 || code == 22) return;
    switch (code) {
        case 6:
            if (target && y <= 255) {
                std::uint32_t items = 0;
                for (std::size_t i = 0; i < 4; ++i) items |= std::uint32_t{r.artifacts_add[i]} << (8 * i);
                w.equip_unit(*target, static_cast<std::uint16_t>(y), items);
            }
            break;
        case 7:
            if (target && y <= 255 && z <= 255 && y >= 0 && z >= 0)
                w.replace_unit(*target, static_cast<std::size_t>(y), static_cast<std::uint8_t>(z));
            break;
        case 8:
            if (target) {
                const std::int32_t c = y < 1 ? 0 : y <= 5 ? 6 - y : std::max(5 - std::int32_t{y}, -100);
                w.set_army_speed(*target, static_cast<std::int8_t>(c));
            }
            break;
        case 9:
            if (target && y >= 1 && y <= 4) w.set_faction(*target, static_cast<std::uint8_t>(y));
            break;
        case 10:
            if (target && y >= 0 && y <= 3)
                w.set_relation(*target, static_cast<std::uint8_t>(y), static_cast<std::int8_t>(z & 0xFF));
            break;
        case 11:
            if (target)
                w.set_spells(*target, y >= 0, unsigned_slot(y),
                             std::vector<std::uint8_t>(r.spells_learned.begin(), r.spells_learned.end()));
            break;
        case 12:
            if (target && y >= 0 && y <= 255 && z >= 0 && z <= 255) {
                const std::uint8_t unit =
                    z >= 1 && static_cast<std::size_t>(z) <= character_bytes.size() ? character_bytes[z - 1] : 0;
                w.set_named_unit(*target, static_cast<std::size_t>(y), static_cast<std::uint8_t>(z), unit);
            }
            break;
        case 13:
            if (target) w.give_unit_xp(*target, y >= 0, unsigned_slot(y), z);
            break;
        case 15: branch = std::pair{x, y}; break;
        case 16:
            for (std::uint8_t sp : r.spells_learned)
                if (sp != 0) w.forget_spell(sp);
            break;
        case 17:
            if (target && !std::holds_alternative<TargetBuilding>(*target) && y <= 255 && y >= 0)
                w.set_army_model(*target, static_cast<std::uint8_t>(y));
            break;
        case 19:
            if (x >= 1 && x <= 255) w.set_army_target(static_cast<std::uint8_t>(x), y, z);
            break;
        case 20: w.teleport_player(x, y); break;
        default: break;
    }
    // The edits: codes 1 and 2 (and 128 to 255, read as signed) from the
    // first record, and the second record's code from the low byte at 11.
    if (sc != 0 && sc < 3) apply_edit(n, {sc < 0 ? 1 : sc, x, y, z});
    if (second == 1 || second == 2 || second < 0) apply_edit(n, second_op);
}

void EventEngine::apply_edit(std::uint16_t n, const OpRecord& op) {
    const auto [target, at] = locate(n, op.shift, op.offset);
    if (target < 1 || target > static_cast<std::int64_t>(events.size())) return;
    const auto t = static_cast<std::uint16_t>(target);
    const auto b = record_byte(t, at);
    if (!b) return;
    const std::uint8_t nb = static_cast<std::uint8_t>(op.code == 2 ? op.value : *b + op.value);
    const auto o = static_cast<std::uint16_t>(at);
    if (o >= STATE_AT) {
        EventState& s = state[t - 1];
        if (o < STATE_AT + 4) {
            auto f = static_cast<std::uint32_t>(s.last_fired.value_or(0));
            const unsigned sh = 8 * (o - STATE_AT);
            f = (f & ~(0xFFu << sh)) | (std::uint32_t{nb} << sh);
            s.last_fired = static_cast<std::uint64_t>(std::max(static_cast<std::int32_t>(f), 0));
        } else if (o < STATE_AT + 6) {
            const unsigned sh = 8 * (o - STATE_AT - 4);
            auto low = static_cast<std::uint16_t>(s.times);
            low = static_cast<std::uint16_t>((low & ~(0xFFu << sh)) | (std::uint32_t{nb} << sh));
            s.times = low;
        } else {
            s.answer = nb == 1 ? std::optional(Answer::No) : std::nullopt;
            s.odd_answer = nb > 1 ? std::optional(nb) : std::nullopt;
        }
        return;
    }
    const auto f = field_around(o);
    if (!f) return;
    const auto [start, width] = *f;
    const Bytes bytes = bytes_of(events[t - 1]);
    Bytes patched = bytes;
    patched[o] = nb;
    set_event_field(t, start, field_value(patched, start, width));
}

}  // namespace rules::events
