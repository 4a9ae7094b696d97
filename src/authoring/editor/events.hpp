// Operations on a map's events without state of their own: type labels and
// event labels, the opcode table of the opcode mode, a title's flag script
// (split, compose, rename, check), the second setting, thresholds, times,
// the links between events and every place that names an event, the events
// list filter, new events and pictures made from ordinary images.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/qm/qmm/event.hpp"

namespace qm::qmm {
struct Scenario;
}

namespace editor::events {

enum class ParamKind : uint8_t {
    ArmyOrBuilding = 0,  // positive an army, negative a building, 0 the player
    Army = 1,
    RelativeEvent = 2,
    EventField = 3,
    NamedCharacter = 4,
    Unit = 5,
    Number = 6,
    Unused = 7,
};

struct Param {
    std::string_view label;
    ParamKind kind = ParamKind::Unused;
};

struct OpcodeInfo {
    std::optional<std::string_view> note;
    std::string_view name;
    std::array<Param, 3> params;
    uint8_t code = 0;
    bool check = false;
};

// One event-field edit: opcode, target shift, field offset, value.
struct Edit {
    uint16_t opcode = 0;
    int16_t shift = 0;
    int16_t field = 0;
    int16_t value = 0;
    bool operator==(const Edit&) const = default;
};

// A title's three parts: the text before the first "%", the flag action
// after it up to the first "=", and the flag test after that "=".
struct TitleParts {
    std::string text, action, test;
    bool operator==(const TitleParts&) const = default;
};

// A condition threshold, stored as one signed 16-bit value: positive for at
// least, negative for at most.
struct Threshold {
    uint16_t magnitude = 0;
    bool at_least = true;
    // The magnitude limited to 32767, negated for at most.
    static int16_t raw(uint16_t magnitude, bool at_least);
};

// An event another event links to, and how (an English label).
struct Link {
    uint16_t event = 0;
    std::string_view label;
    bool operator==(const Link&) const = default;
};

// One place that names an event.
struct RefSite {
    enum class Kind : uint8_t { Event, Building, Point, Victory, Defeat };
    Kind kind = Kind::Event;
    uint16_t id = 0;        // the referring event's or building's number, or the point's stored id
    std::string_view what;  // Event: the link label, English
    std::string text() const;
    bool operator==(const RefSite&) const = default;
};

// The buildings (numbers) and points (stored ids) whose local events hold an event.
struct Places {
    std::vector<uint16_t> buildings;
    std::vector<uint8_t> points;
    bool operator==(const Places&) const = default;
};

struct EventFilter {
    std::string search;
    std::optional<uint8_t> type, group;
    bool matches(const qm::qmm::Event& e) const;
};

std::optional<OpcodeInfo> opcode_info(uint8_t code);
const std::array<OpcodeInfo, 20>& opcode_table();

// The opcode of an event in opcode mode (No meeting 1, Patrol change 1-20).
std::optional<uint8_t> opcode_of(const qm::qmm::Event& e);

std::string kind_label(uint8_t type);
// "#N title" for lists and pickers; "#N (missing)" when no event N exists.
std::string event_label(const qm::qmm::Scenario& s, uint16_t number);

TitleParts split_title(std::string_view title);
// An action must be signed to be kept; a test without one follows as "%=".
std::string compose_title(const TitleParts& parts);
std::string with_flags(std::string_view title, std::string_view action, std::string_view test);
// The name without any "%", then the old title's flag script.
std::string with_name(std::string_view title, std::string_view name);

std::optional<std::string> bad_flag_name(std::string_view name);
std::vector<std::string> flag_problems(std::string_view title);

// On: opcode mode with the code limited to 1-20 (0 counts as 1); off: leaves
// opcode mode, No meeting keeping its value.
void set_opcode(qm::qmm::Event& e, bool on, uint8_t code);
std::optional<Edit> second_edit(const qm::qmm::Event& e);
// Without an edit the second setting goes; a Squad count outside 1-5 is no
// setting and stays.
void set_second_edit(qm::qmm::Event& e, const std::optional<Edit>& edit);

// Stored in minutes: at most 45 days, at most 1092 hours.
void set_repeat_days(qm::qmm::Event& e, uint32_t days);
void set_duration_hours(qm::qmm::Event& e, uint32_t hours);

// The events this event (number `number`) names, in field order, none for 0;
// then the targets its opcode edits.
std::vector<Link> event_links(uint16_t number, const qm::qmm::Event& e);
std::vector<RefSite> references_to(const qm::qmm::Scenario& s, uint16_t number);
Places places_of(const qm::qmm::Scenario& s, uint16_t number);
// The numbers of the events that match, in list order.
std::vector<uint16_t> filtered(const qm::qmm::Scenario& s, const EventFilter& filter);

qm::qmm::Event new_event(const qm::qmm::Scenario& s, uint8_t type);

// A 128 × 128 event picture of 4-bit opaque pixels, nearest neighbour; none
// for an empty image or too few pixel bytes.
std::optional<std::vector<uint8_t>> picture_from_rgba(uint32_t width, uint32_t height, std::span<const uint8_t> rgba);

}  // namespace editor::events
