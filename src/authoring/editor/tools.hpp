// The pointer tools: a press on a cell, drags to further cells and a release
// become edit commands. Strokes and moves are one undo group each, so a whole
// gesture undoes in one step; refusals inside a gesture are dropped, those of
// single actions become the message the screen shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "authoring/editor/command.hpp"
#include "authoring/editor/selection.hpp"

namespace editor::doc {
class EditorDoc;
}
namespace editor::palette {
struct Palette;
}

namespace editor::tools {

struct Cell {
    int32_t x = 0, y = 0;
    bool operator==(const Cell&) const = default;
};

// The cells of a straight line, without `from` and with `to`; empty when the
// two are equal.
std::vector<Cell> line(Cell from, Cell to);

struct Select {
    bool operator==(const Select&) const = default;
};
struct Terrain {
    enum class Mode : uint8_t { Brush, Fill, Rectangle };
    Mode mode = Mode::Brush;
    uint32_t size = 1;
    uint8_t code = 0;
    bool operator==(const Terrain&) const = default;
};
struct Objects {
    uint32_t size = 1;
    uint8_t object_class = 0, sprite = 0;
    bool operator==(const Objects&) const = default;
};
struct Erase {
    uint32_t size = 1;
    uint8_t filter = 0;  // 0 every object, 1 massifs only, 2 all but massifs
    bool operator==(const Erase&) const = default;
};
struct Building {
    uint8_t type = 0, picture_kind = 0, picture_variant = 0;
    bool operator==(const Building&) const = default;
};
struct Army {
    bool operator==(const Army&) const = default;
};
struct Point {
    bool lantern = false;
    bool operator==(const Point&) const = default;
};
struct Start {
    uint8_t hero_class = 0;  // 0, 1 or 2
    bool operator==(const Start&) const = default;
};

using Tool = std::variant<Select, Terrain, Objects, Erase, Building, Army, Point, Start>;

struct Drag {
    enum class Kind : uint8_t { Idle, MovingBuilding, MovingArmy, MovingPoint, Stroke, Rectangle };
    Kind kind = Kind::Idle;
    uint16_t id = 0;  // the moved record
    bool operator==(const Drag&) const = default;
};

struct ToolState {
    std::optional<std::string> message;  // the last refusal of a single action
    Tool tool = Select{};
    doc::Selection selection;
    Drag drag;
    // The last cell of a stroke, the first corner of a rectangle, or the
    // offset from the pressed cell to a moved record's cell.
    Cell anchor;

    void press(doc::EditorDoc& d, const palette::Palette& palette, int32_t x, int32_t y);
    void drag_to(doc::EditorDoc& d, int32_t x, int32_t y);
    void release(doc::EditorDoc& d, int32_t x, int32_t y);
    void delete_selected(doc::EditorDoc& d);
    // One command with no merge key; a refusal becomes the message.
    std::optional<command::Applied> run(doc::EditorDoc& d, command::Command c);

private:
    // The stroke tool's command at a cell, applied inside the open group.
    void stroke_at(doc::EditorDoc& d, Cell c);
};

}  // namespace editor::tools
