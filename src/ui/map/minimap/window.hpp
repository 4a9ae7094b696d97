// The minimap window: a framed picture of the whole map in one corner of the
// world map, with the buildings seen, the hero and armies, the cheat's routes
// and the part of the map the camera sees. Pressing the picture sends the
// camera there; dragging the frame moves the window to another corner;
// dragging the inner edges resizes it, and a double press restores the size.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/base/settings/choices.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::minimap {

using shell::Rect;
using MapXY = std::array<float, 2>;

inline constexpr float BORDER_BOTH = 24.367441f, BORDER = 12.183721f;
inline constexpr float DEFAULT_SIDE = 403, SMALLEST_SIDE = 120, SMALLEST_INNER = 95.63256f;
// A stored side outside this is not a size the window can take.
inline constexpr float LARGEST_SIDE = 4096;

struct Move {
    bool moving = false;
    float grab_x = 0, grab_y = 0;
};
struct Drag {
    float x = 0, y = 0;
    bool horizontal = false, vertical = false;
    float w = 0, h = 0;
};
// The press the window follows from where it began to its release; one
// that began on the picture sends the camera while it lasts.
struct Pressed {
    widgets::Press press;
    bool picture = false;
};
struct MarkInk {
    std::array<std::optional<float>, 3> counts;
};

inline constinit local::Local<std::optional<std::pair<float, float>>> SIZE{
    [] { return std::optional<std::pair<float, float>>(); }};
inline constinit local::Local<Corner> CORNER{[] { return Corner::TopRight; }};
inline constinit local::Local<Move> MOVE{[] { return Move(); }};
inline constinit local::Local<std::optional<Drag>> DRAG{[] { return std::optional<Drag>(); }};
// Never at first, so a press in the clock's first 0.4 s is no double press.
inline constinit local::Local<double> LAST_EDGE_PRESS{[] { return -std::numeric_limits<double>::infinity(); }};
inline constinit local::Local<Pressed> PRESSED{[] { return Pressed(); }};
inline constinit local::Local<MarkInk> MARK_INK{[] { return MarkInk(); }};

inline bool left(Corner c) { return c == Corner::TopLeft || c == Corner::BottomLeft; }
inline bool bottom(Corner c) { return c == Corner::BottomLeft || c == Corner::BottomRight; }

// The sizing and corner rule, without safe area, game bar or moving.
Rect outer_sized(Rect area, std::optional<std::pair<float, float>> size, Corner corner, float k, float aspect);
// The window's outer rectangle this frame.
Rect outer_at(int32_t map_w, int32_t map_h, Rect area, float k);
// The pointer is over the window or its grab margin, or a drag or move is under way.
bool under_pointer(const rules::map::TileMap& map, Rect area);

// A colour option of the source game's interface texts, or the default
// (given as 0xBBGGRR, the way the defaults are written).
shell::Color option_color(std::string_view name, uint32_t fallback);
// The option text read as a colour: a decimal number with an optional "+".
std::optional<uint32_t> option_number(std::string_view text);
void reset();

// A stored side the window can take: finite, clamped to 120..4096.
std::optional<std::pair<float, float>> stored_size(std::optional<std::pair<float, float>> s);
// Once a frame between the settings record's two fields and the slots: the
// first call loads them; afterwards a change on either side wins and the
// answer says the settings changed and need saving. Nothing moves while the
// window is dragged or moved.
bool follow(std::optional<std::pair<float, float>>& size, Corner& corner);

// What the camera sees: the flat view's rectangle in cell units, or the
// tilted view's outline as map points with the yaw in degrees.
struct View {
    std::optional<Rect> flat;
    std::vector<MapXY> outline;
    float yaw = 0;
    MapXY hero{};
};

using GroundColor = std::function<shell::Color(uint8_t)>;

// Draws the window and handles the pointer; the map point under a press
// that began on the picture, from its frame to its release.
std::optional<MapXY> window(const rules::playthrough::Game& game, qm_art::QmArt* art, Rect area, const View& view,
                            const GroundColor& colour);

// The picture's rectangle and pixels per cell inside an outer rectangle.
struct Layout {
    Rect picture;
    float cell = 1;
};
Layout layout_in(Rect outer, int32_t map_w, int32_t map_h, float k);

}  // namespace ui::minimap
