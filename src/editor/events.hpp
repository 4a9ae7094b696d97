// Event operations the validator and the commands need: type labels, the
// opcode table of the opcode mode, checks of a title's flag script, the
// second setting and new events.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qm/qmm/event.hpp"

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

std::optional<OpcodeInfo> opcode_info(uint8_t code);
const std::array<OpcodeInfo, 20>& opcode_table();

// The opcode of an event in opcode mode (No meeting 1, Patrol change 1-20).
std::optional<uint8_t> opcode_of(const qm::qmm::Event& e);

std::string kind_label(uint8_t type);

std::optional<std::string> bad_flag_name(std::string_view name);
std::vector<std::string> flag_problems(std::string_view title);

std::optional<Edit> second_edit(const qm::qmm::Event& e);

qm::qmm::Event new_event(const qm::qmm::Scenario& s, uint8_t type);

}  // namespace editor::events
