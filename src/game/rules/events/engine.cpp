// Building an engine from a map, completing a loaded one, field edits and
// the flag store.
#include "game/rules/events/engine.hpp"

#include <algorithm>

#include "formats/qm/qmm/scenario.hpp"
#include "formats/qm/text/text.hpp"
#include "game/rules/events/fields.hpp"

namespace rules::events {

EventEngine EventEngine::create(const qm::qmm::Scenario& s) {
    std::vector<std::pair<Place, std::vector<std::uint16_t>>> places;
    places.reserve(s.buildings.size() + s.points.size());
    for (std::size_t i = 0; i < s.buildings.size(); ++i) {
        const auto& b = s.buildings[i];
        const std::size_t n = std::min<std::size_t>(b.local_event_count, b.local_events.size());
        places.emplace_back(AtBuilding{static_cast<std::uint16_t>(i + 1)},
                            std::vector<std::uint16_t>(b.local_events.begin(), b.local_events.begin() + n));
    }
    for (const auto& p : s.points)
        places.emplace_back(AtPoint{p.id}, std::vector<std::uint16_t>(p.events.begin(), p.events.end()));
    std::vector<qm::qmm::Event> events;
    events.reserve(s.events.size());
    for (const auto& e : s.events) events.push_back(e.for_play());
    EventEngine e = from_parts(std::move(events), places, s.header.victory_event, s.header.defeat_event);
    for (std::size_t i = 0; i < s.buildings.size(); ++i) {
        const std::uint8_t kind = s.buildings[i].type_code;
        if (kind == 2 || kind == 9) e.all_on_visit.insert(AtBuilding{static_cast<std::uint16_t>(i + 1)});
    }
    for (const auto& c : s.named_characters) e.character_bytes.push_back(c.unit);
    e.next_map_file = s.texts[3];
    std::copy_n(s.header.unknown_272.begin(), e.carry.size(), e.carry.begin());
    return e;
}

EventEngine EventEngine::from_parts(std::vector<qm::qmm::Event> events,
                                    const std::vector<std::pair<Place, std::vector<std::uint16_t>>>& places,
                                    std::uint16_t victory, std::uint16_t defeat) {
    EventEngine e;
    e.events = std::move(events);
    const auto named = [&](std::uint16_t n) { return n != 0 && n <= e.events.size(); };
    for (const auto& [place, list] : places) {
        auto& entry = e.by_place[place];
        if (entry.empty()) entry.reserve(static_cast<std::size_t>(std::count_if(list.begin(), list.end(), named)));
        for (std::uint16_t n : list)
            if (named(n) && std::find(entry.begin(), entry.end(), n) == entry.end()) entry.push_back(n);
    }
    e.state.reserve(e.events.size());
    for (const auto& ev : e.events) e.state.push_back(EventState::from_record(ev));
    e.victory_event = victory;
    e.defeat_event = defeat;
    return e;
}

std::optional<std::string> EventEngine::restore_statics(EventEngine fresh) {
    if (state.size() != fresh.events.size())
        return std::to_string(state.size()) + " events saved, the map has " + std::to_string(fresh.events.size());
    events = std::move(fresh.events);
    by_place = std::move(fresh.by_place);
    all_on_visit = std::move(fresh.all_on_visit);
    victory_event = fresh.victory_event;
    defeat_event = fresh.defeat_event;
    character_bytes = std::move(fresh.character_bytes);
    next_map_file = std::move(fresh.next_map_file);
    carry = fresh.carry;
    for (const auto& [event, offset, value] : std::exchange(edits, {})) set_event_field(event, offset, value);
    return std::nullopt;
}

const std::vector<std::uint16_t>& EventEngine::events_at(const Place& p) const {
    static const std::vector<std::uint16_t> none;
    auto it = by_place.find(p);
    return it == by_place.end() ? none : it->second;
}

void EventEngine::set_event_field(std::uint16_t event, std::uint16_t offset, std::int64_t value) {
    if (event == 0 || event > events.size()) return;
    const auto w = field(offset);
    if (!w) return;
    const std::int64_t v = clamp_to(*w, value);
    put_field(events[event - 1], offset, *w, v);
    for (auto& [e, o, stored] : edits)
        if (e == event && o == offset) {
            stored = v;
            return;
        }
    edits.emplace_back(event, offset, v);
}

std::optional<std::uint8_t> EventEngine::record_byte(std::uint16_t event, std::int64_t offset) const {
    if (event == 0 || event > events.size() || offset < 0 || offset >= STATE_END) return std::nullopt;
    const auto o = static_cast<std::uint16_t>(offset);
    if (o >= STATE_AT) return state_byte(state[event - 1], o);
    return bytes_of(events[event - 1])[o];
}

// Flag store.

void EventEngine::flag_action(std::string_view text) {
    const std::string t = qm::text::encode_any(text);
    if (t.size() <= 2) return;
    const char sign = t[0];
    std::string_view name = std::string_view(t).substr(1);
    const bool counter = t.find('^') != std::string::npos;
    if (counter) name.remove_suffix(1);
    const std::size_t at = flags.find(name);
    const bool found = at != std::string::npos;
    if (sign == '+') {
        if (!counter) {
            if (!found) (flags += name) += FLAG_END;
            return;
        }
        const char digit = random_digit ? static_cast<char>(*random_digit) : '1';
        if (!found) {
            ((flags += name) += digit) += FLAG_END;
        } else if (at + name.size() < flags.size()) {
            char& c = flags[at + name.size()];
            c = random_digit ? static_cast<char>(*random_digit) : static_cast<char>(c + 1);
        } else {
            flags += random_digit ? static_cast<char>(*random_digit) : '1';
        }
        random_digit.reset();
    } else if (sign == '-') {
        if (flags.empty() || !found) return;
        const std::size_t after = at + name.size();
        if (!counter) {
            flags.erase(at, std::min(name.size() + 1, flags.size() - at));
            return;
        }
        if (after >= flags.size()) {
            flags.erase(at);
        } else if (flags[after] == '1') {
            flags.erase(at, std::min(name.size() + 2, flags.size() - at));
        } else {
            --flags[after];
        }
    }
}

void EventEngine::set_engine_flag(std::string_view name, bool set) {
    flag_action(std::string(1, set ? '+' : '-') + std::string(name));
}

void EventEngine::set_flag_string(std::string_view text) { flags = qm::text::encode_any(text); }

bool EventEngine::flag_test(std::string_view store, std::string_view pattern_text) {
    std::string p = qm::text::encode_any(pattern_text);
    if (const std::size_t caret = p.find('^'); caret != std::string::npos) {
        p.erase(caret, 1);
        if (p.empty()) return true;
    }
    if (p.size() >= 12 && p.find("end_tutorial") != std::string::npos) return true;
    if (const std::size_t slash = p.find('/'); slash != std::string::npos) {
        p.erase(slash, 1);
        return store.find(p) == std::string_view::npos;
    }
    return store.find(p) != std::string_view::npos;
}

}  // namespace rules::events
