// The edit commands: the one way the editor changes a map. Each has a fixed
// undo label and the mask of map parts it may change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "authoring/editor/selection.hpp"
#include "authoring/editor/settings.hpp"
#include "formats/qm/qmm/scenario.hpp"

namespace editor::command {

// Map parts, one bit each, in snapshot order.
enum Part : uint8_t {
    TERRAIN = 1,
    OBJECTS = 2,
    BUILDINGS = 4,
    ARMIES = 8,
    POINTS = 16,
    EVENTS = 32,
    SETTINGS = 64,
};

struct PaintTerrain {
    int32_t x = 0, y = 0;
    uint32_t brush = 1;
    uint8_t code = 0;
};
struct FillTerrain {
    int32_t x = 0, y = 0;
    uint8_t code = 0;
};
struct TerrainRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint8_t code = 0;
};
struct PlaceObjects {
    int32_t x = 0, y = 0;
    uint32_t brush = 1;
    uint8_t object_class = 0, sprite = 0;
};
struct EraseObjects {
    int32_t x = 0, y = 0;
    uint32_t brush = 1;
    uint8_t filter = 0;  // 0 every object, 1 massifs only, 2 all but massifs
};
struct PlaceBuilding {
    uint16_t x = 0, y = 0;
    uint8_t width = 1, height = 1, type = 0, picture_kind = 0, picture_variant = 0;
};
struct MoveBuilding {
    uint16_t id = 0;
    uint16_t x = 0, y = 0;
};
struct DeleteBuilding {
    uint16_t id = 0;
};
struct EditBuilding {
    qm::qmm::Building record;
    uint16_t id = 0;
};
struct PlaceArmy {
    uint16_t x = 0, y = 0;
};
struct MoveArmy {
    uint16_t x = 0, y = 0;
    uint8_t id = 0;
};
struct DeleteArmy {
    uint8_t id = 0;
};
struct EditArmy {
    qm::qmm::Army record;
    uint8_t id = 0;
};
struct PlacePoint {
    uint16_t x = 0, y = 0;
    bool lantern = false;
};
struct MovePoint {
    uint16_t x = 0, y = 0;
    uint8_t id = 0;
};
struct DeletePoint {
    uint8_t id = 0;
};
struct EditPoint {
    qm::qmm::Point record;
    uint8_t id = 0;
};
struct EditSettings {
    Settings settings;
};
struct AddNamedCharacter {
    std::string name;
    uint8_t unit = 0;
};
struct RemoveNamedCharacter {
    uint8_t id = 0;
};
struct NewEvent {
    uint8_t type = 1;
};
struct DuplicateEvent {
    uint16_t id = 0;
};
struct DeleteEvent {
    uint16_t id = 0;
};
struct EditEvent {
    qm::qmm::Event record;
    uint16_t id = 0;
};
// The holder is a building or a point; an army has no local events.
struct AttachEvent {
    doc::Selection holder;
    uint16_t event = 0;
};
struct DetachEvent {
    doc::Selection holder;
    uint16_t event = 0;
};

using Command =
    std::variant<PaintTerrain, FillTerrain, TerrainRect, PlaceObjects, EraseObjects, PlaceBuilding, MoveBuilding,
                 DeleteBuilding, EditBuilding, PlaceArmy, MoveArmy, DeleteArmy, EditArmy, PlacePoint, MovePoint,
                 DeletePoint, EditPoint, EditSettings, AddNamedCharacter, RemoveNamedCharacter, NewEvent,
                 DuplicateEvent, DeleteEvent, EditEvent, AttachEvent, DetachEvent>;

// The English undo label (the lookup key of its translation).
std::string_view label(const Command& c);
uint8_t mask(const Command& c);

// A command that was not refused.
struct Applied {
    std::optional<uint32_t> created;  // the new record's id
    bool changed = false;             // false: the map is as it was and nothing was recorded
    bool operator==(const Applied&) const = default;
};

}  // namespace editor::command
