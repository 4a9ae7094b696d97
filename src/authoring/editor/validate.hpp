// The map editor's check of a source-game map against the game's limits and
// the map's own references: a list of findings, errors first. With no error,
// a round trip through the map writer runs as well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/result.hpp"

namespace qm::qmm {
struct Scenario;
}

namespace editor::palette {
struct Palette;
struct Names;
}  // namespace editor::palette

namespace editor::validate {

enum class Severity : uint8_t { Warning = 0, Error = 1 };

struct Place {
    enum class Kind : uint8_t { Map, Scenario, ClassStart, Object, Building, Army, Point, Event };
    Kind kind = Kind::Map;
    uint32_t n = 0;  // class index, object index (0-based) or record number (1-based)

    static Place map() { return {Kind::Map, 0}; }
    static Place scenario() { return {Kind::Scenario, 0}; }
    std::string text() const;
    bool operator==(const Place&) const = default;
};

struct Issue {
    std::string text;
    Place place;
    Severity severity = Severity::Warning;

    // "Place (error): text"
    std::string display() const;
    bool operator==(const Issue&) const = default;
};

// The named fields of the 171-byte event record, by byte offset.
struct EventField {
    uint8_t offset;
    std::string_view name;
};
const std::vector<EventField>& event_fields();
bool is_event_field(int32_t offset);

// The map writer the self-check uses; tests stand in a faulty one.
using Writer = std::vector<uint8_t> (*)(const qm::qmm::Scenario&);
std::vector<uint8_t> default_writer(const qm::qmm::Scenario& s);

// read_from: the payload s was read from, when s is unchanged since (see
// self_check).
std::vector<Issue> validate(const qm::qmm::Scenario& s, const palette::Names* names = nullptr,
                            const palette::Palette* palette = nullptr, Writer writer = default_writer,
                            const std::vector<uint8_t>* read_from = nullptr);

bool has_errors(const std::vector<Issue>& issues);

// The written payload, or why the map does not survive writing and reading.
// Written bytes equal to the payload s was read from (read_from) have
// already read back into s, so reading and writing them again is left out.
base::Result<std::vector<uint8_t>, std::string> self_check(const qm::qmm::Scenario& s, Writer writer = default_writer,
                                                           const std::vector<uint8_t>* read_from = nullptr);

}  // namespace editor::validate
