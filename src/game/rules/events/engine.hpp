// The interpreter of a source-game map's events: its saved state, the
// working copies of the map's events it rebuilds after a load, and the step
// and commands through which it runs them against an EventWorld.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "formats/qm/qmm/event.hpp"
#include "game/rules/events/outcome.hpp"

namespace qm::qmm {
struct Scenario;
}

namespace rules::events {

class EventWorld;

enum class Answer : std::uint8_t { Yes, No };

struct EventState {
    std::optional<Answer> answer;
    std::uint32_t times = 0;
    std::optional<std::uint64_t> start;       // replaces the event's own start time
    std::optional<std::uint64_t> last_fired;  // the minute after the last firing
    std::optional<std::uint8_t> odd_answer;   // a stored answer byte above 1

    // The state a map record stores in its bytes 156 to 162.
    static EventState from_record(const qm::qmm::Event& e);
    // The answer value conditions compare: the odd byte, else 1 for No, else 0.
    std::uint8_t answer_byte() const;
    bool operator==(const EventState&) const = default;
};

// Where events are placed: a building (its position in the map's list,
// from 1) or a map point (its number).
struct AtBuilding {
    std::uint16_t number = 0;
    auto operator<=>(const AtBuilding&) const = default;
};
struct AtPoint {
    std::uint8_t number = 0;
    auto operator<=>(const AtPoint&) const = default;
};
using Place = std::variant<AtBuilding, AtPoint>;

// One field edit: event, record offset, value.
using Edit = std::tuple<std::uint16_t, std::uint16_t, std::int64_t>;

// The verdict of an event's conditions: stage 0 a first-group test failed,
// 1 a later one, 2 all held.
struct Verdict {
    std::uint8_t stage = 2;
    std::string_view reason;
};

// An extended operation's record: code, target shift, field offset, value.
struct OpRecord {
    std::int64_t code = 0;
    std::int64_t shift = 0;
    std::int64_t offset = 0;
    std::int64_t value = 0;
};

struct EventEngine {
    // Saved.
    std::vector<EventState> state;  // event n (from 1) owns state[n - 1]
    // The flag store: each set flag's name followed by the byte 0xA0
    // (windows-1251 bytes); tests and changes are substring operations.
    std::string flags;
    std::vector<std::uint16_t> journal;    // quests under way, in the order taken
    std::vector<std::uint16_t> completed;  // quests done, in the order done
    std::optional<std::uint16_t> pending;  // the question waiting for its answer
    std::optional<Place> last_place;
    bool fresh_visit = false;
    std::optional<std::uint8_t> meeting;
    std::optional<std::uint8_t> last_met;
    std::optional<EventOutcome> ended;
    std::vector<Edit> edits;
    std::optional<std::pair<std::int16_t, std::int16_t>> branch;
    std::optional<std::uint8_t> random_digit;
    bool tutorial_done = false;
    std::optional<std::uint16_t> window;

    // Rebuilt from the map after a load.
    std::vector<qm::qmm::Event> events;  // event n is events[n - 1]
    std::map<Place, std::vector<std::uint16_t>> by_place;
    std::set<Place> all_on_visit;  // villages and shipyards
    std::uint16_t victory_event = 0;
    std::uint16_t defeat_event = 0;
    std::vector<std::uint8_t> character_bytes;
    std::string next_map_file;
    std::array<std::uint8_t, 7> carry{};

    // Never saved; cleared by the calls that read them.
    std::optional<std::uint16_t> chain;
    bool halted = false;
    bool paused = false;
    bool chained = false;

    static constexpr char FLAG_END = '\xA0';
    static constexpr std::uint32_t MAX_PASSES = 256;
    static constexpr std::uint32_t MAX_CHAIN = 32;

    // Building and restoring.
    static EventEngine create(const qm::qmm::Scenario& s);
    static EventEngine from_parts(std::vector<qm::qmm::Event> events,
                                  const std::vector<std::pair<Place, std::vector<std::uint16_t>>>& places,
                                  std::uint16_t victory, std::uint16_t defeat);
    // Completes a loaded engine from a fresh one built from the same map;
    // an error text when the saved states do not match the map's events.
    std::optional<std::string> restore_statics(EventEngine fresh);


    // Event n (counted from 1), or null.
    const qm::qmm::Event* event(std::uint16_t n) const {
        return n == 0 || n > events.size() ? nullptr : &events[n - 1];
    }
    const EventState* state_of(std::uint16_t n) const { return n == 0 || n > state.size() ? nullptr : &state[n - 1]; }
    std::uint32_t times_fired(std::uint16_t n) const {
        const EventState* s = state_of(n);
        return s ? s->times : 0;
    }
    const std::vector<std::uint16_t>& events_at(const Place& p) const;
    std::size_t count() const { return events.size(); }

    // The clamped field write, remembered in edits.
    void set_event_field(std::uint16_t event, std::uint16_t offset, std::int64_t value);
    // A byte of an event record as conditions and edits read it; none for
    // offsets that address nothing.
    std::optional<std::uint8_t> record_byte(std::uint16_t event, std::int64_t offset) const;

    // Life cycle.
    std::vector<EventOutcome> tick(EventWorld& w);
    void run(EventWorld& w, std::vector<EventOutcome>& out);
    std::vector<EventOutcome> force(EventWorld& w, std::uint16_t n);
    std::vector<EventOutcome> answer(EventWorld& w, bool yes);
    std::vector<EventOutcome> take(EventWorld& w, std::uint16_t n);
    std::vector<EventOutcome> window_closed(EventWorld& w);
    void open(std::uint16_t n, EventWorld& w, std::vector<EventOutcome>& out, std::uint32_t depth);
    std::vector<std::uint16_t> hall(EventWorld& w) const;

    // Conditions.
    // The first event a pass may open: the global events in order, then
    // those of the point the hero stands on, then on a fresh visit those of
    // the building.
    std::optional<std::uint16_t> next_to_open(EventWorld& w) const;
    // Why event n may not open now; none when it may.
    std::optional<std::string> eligible(std::uint16_t n, EventWorld& w) const;
    // Whether eligible gives none, without making the reason.
    bool open_now(std::uint16_t n, EventWorld& w) const;
    // Whether event n opens now: it may, and its conditions hold in full.
    bool opens(std::uint16_t n, EventWorld& w) const;
    Verdict check(std::uint16_t n, EventWorld& w, bool meeting_mode, std::uint8_t met) const;
    bool meeting_mark_holds(std::uint16_t n, EventWorld& w) const;
    std::vector<std::uint8_t> meeting_marks(EventWorld& w) const;
    bool meeting_waiting(EventWorld& w, std::uint8_t army) const;
    bool byte_compare(std::uint16_t n, const OpRecord& op) const;

    // Results.
    bool show(std::uint16_t n, EventWorld& w, std::vector<EventOutcome>& out);
    void finish(std::uint16_t n, EventWorld& w, std::vector<EventOutcome>& out, std::uint32_t depth);

    // The flag store.
    void flag_action(std::string_view text);
    void set_engine_flag(std::string_view name, bool set);
    void set_flag_string(std::string_view text);
    static bool flag_test(std::string_view flags, std::string_view pattern);

private:
    void continue_after(EventWorld& w, std::vector<EventOutcome>& out);
    void correct_confirm(std::uint16_t n);
    void defer_chain(std::uint16_t next);
    void apply_edit(std::uint16_t n, const OpRecord& op);
    void operation(std::uint16_t n, std::uint8_t code, EventWorld& w);
};

// The width of the field an offset of the 171-byte event record starts.
enum class Width : std::uint8_t { U8, I8, U16, I16, U32 };
std::optional<Width> field(std::uint16_t offset);

// The event's edit operations: (opcode, target shift, field offset, value),
// the 16-bit values as the record stores them.
std::vector<std::array<std::uint16_t, 4>> event_edits(const qm::qmm::Event& e);

// The operation code of an event in operation mode (byte 148 is 1 and byte
// 17 non-zero), else none.
std::optional<std::uint8_t> op_code(const qm::qmm::Event& e);

// The last record matching a unit code and named code, searched from the
// end down to the lowest index.
struct UnitRecord;
std::optional<std::size_t> find_unit(const std::vector<UnitRecord>& records, std::uint32_t unit, std::uint8_t named,
                                     std::size_t lowest);

}  // namespace rules::events
