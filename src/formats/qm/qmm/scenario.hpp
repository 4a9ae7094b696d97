// One source-game map in memory: the header, the terrain grid, the records
// with their texts, the scenario texts, the named characters and the
// pictures. Read from a file, from file bytes or from a bare payload; written
// back as a payload that reads again to an equal Scenario.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/qm/error.hpp"
#include "formats/qm/qmm/army.hpp"
#include "formats/qm/qmm/building.hpp"
#include "formats/qm/qmm/container.hpp"
#include "formats/qm/qmm/event.hpp"
#include "formats/qm/qmm/header.hpp"
#include "formats/qm/qmm/map_object.hpp"
#include "formats/qm/qmm/point.hpp"
#include "formats/qm/qmm/terrain.hpp"

namespace qm::qmm {

struct NamedCharacter {
    std::string name;
    uint8_t unit = 0;
    bool operator==(const NamedCharacter&) const = default;
};

// How far a read may let a file grow: the program's own caps unless a
// caller asks for tighter ones.
struct ReadLimits {
    uint64_t payload = container::MAX_PAYLOAD;
    uint64_t cells = MAX_CELLS;
};

struct Scenario {
    // Copies, moves and the destructor are compiled once, out of line; the
    // default constructor stays here, so a value-initialised one still zero-fills.
    Scenario() = default;
    ~Scenario();
    Scenario(const Scenario&);
    Scenario(Scenario&&) noexcept;
    Scenario& operator=(const Scenario&);
    Scenario& operator=(Scenario&&) noexcept;

    Header header;
    std::vector<uint8_t> terrain;  // width × height codes, row by row
    std::vector<MapObject> objects;
    std::vector<Building> buildings;
    std::vector<Army> armies;
    std::vector<Point> points;
    std::vector<Event> events;
    // The title, the description, the campaign name and the file name of the
    // campaign's next map.
    std::array<std::string, 4> texts;
    std::vector<NamedCharacter> named_characters;
    std::optional<std::vector<uint8_t>> picture;

    static QmResult<Scenario> load(const std::filesystem::path& path);
    // A map file with its container, or a bare payload.
    static QmResult<Scenario> from_file_bytes(std::span<const uint8_t> bytes, const ReadLimits& limits = {});
    static QmResult<Scenario> parse_payload(std::span<const uint8_t> payload, const ReadLimits& limits = {});

    // The payload. A map that no reader could read back the same (more than
    // 32 named characters, an event picture of 64 KiB or more, a grid that is
    // not width × height, a NUL inside a text) is a violated invariant: the
    // producers refuse such maps before they write.
    std::vector<uint8_t> to_payload() const;

    std::optional<uint8_t> terrain_at(uint32_t x, uint32_t y) const;

    bool operator==(const Scenario&) const = default;
};

}  // namespace qm::qmm
