// The world map's tooltips of the hero, a roaming army and a building: a
// title, coloured text lines and the troops on a formation grid in a styled
// panel at the pointer; and the frame's list of figures that cast shadows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/formation/formation.hpp"
#include "game/rules/world/army.hpp"
#include "game/rules/world/location.hpp"
#include "game/rules/world/troop.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/map/world_view/camera.hpp"

namespace rules::playthrough {
class Game;
}
namespace ui::assets {
class Assets;
}
namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

// A tooltip line's role: its face, line height and colour.
enum class Ink : uint8_t { Plain = 0, Name = 1, Lore = 2, Note = 3, Condition = 4 };

inline constexpr uint8_t TIP_NORMAL = 0, TIP_HOSTILE = 1, TIP_NEUTRAL = 2;

shell::Color ink_colour(Ink ink, uint8_t style);
// The line height in scale units, before its 3 units of leading.
float ink_height(Ink ink);

struct Tooltip {
    std::string title;
    std::vector<std::pair<std::string, Ink>> lines;
    std::vector<rules::world::Troop> units;
    // Present: the units stand at the bottom under this caption.
    std::optional<std::string> caption;
    bool grid_on_top = false;
    bool hostile_portraits = false;
    uint8_t style = TIP_NORMAL;
};

Tooltip army_tooltip(const rules::playthrough::Game& game, const rules::world::Army& army);
Tooltip hero_tooltip(const rules::playthrough::Game& game);
Tooltip location_tooltip(const rules::playthrough::Game& game, const rules::world::Location& location);

// The formation's display grid: columns, rows and its size in units.
struct GridShape {
    uint8_t columns = 6, rows = 2;
    float width = 328, height = 104;
};
GridShape grid_shape(const rules::formation::Formation& f);

// A scale close to a whole number becomes that number.
float snap_scale(float v);

// What the layout reads of the screen and the display settings.
struct TipScreen {
    float window_w = 1280, window_h = 800;
    float screen_w = 1280, screen_h = 800;
    float bar = 80;         // the game bar's height now, 0 when hidden
    float bar_height = 80;  // the interface's bar height
    float k = 1;
    float dp = 0;
    float text_size = 1;
};
TipScreen tip_screen();

struct TipLayout {
    float s = 1, q = 1;
    float width = 348;
    float units_h = 0;  // H, units
    float text_h = 0;   // T, units
    float height = 0;   // pixels
    std::vector<std::pair<std::string, Ink>> wrapped;
};
// Wraps with the interface's fonts; `fits` tells whether some step fitted.
TipLayout plan_tooltip(const Tooltip& tip, const TipScreen& screen, const GridShape& grid);

shell::Rect draw_tooltip_at(const rules::playthrough::Game& game, const assets::Assets& assets, const Tooltip& tip);
float formation_grid(const rules::playthrough::Game& game, const assets::Assets& assets,
                     const std::vector<rules::world::Troop>& units, bool hostile, float x, float y, float q);

// The tooltip's subject under the pointer: the pick list first in a tilted
// view, then the figures' reference points and the pointed cell.
std::optional<Tooltip> tooltip_under(const rules::playthrough::Game& game, const Camera& camera, shell::Vec2 pointer);

struct FigureCast {
    std::string name;
    MapPoint position{};
    uint32_t frame = 0;
    std::optional<MapPoint> facing;
};
// View kind 1 is the eye camera, which leaves the hero out.
std::vector<FigureCast> figure_casts_list(const rules::playthrough::Game& game, uint8_t view_kind, double now);

}  // namespace ui::world_view

namespace ui::world_view {

// The hint box's lines while a spell is aimed: the spell's name, what the
// aim says about the pointed cell, and how to cancel. `answer` is the aim's
// variant index (0 an army, 1 a protected one, 2 nothing) with the army's uid.
std::vector<std::pair<std::string, shell::Color>> spell_hint_lines(const rules::playthrough::Game& game, uint32_t spell,
                                                                   size_t answer, uint32_t target);

// Frame step 30: the tooltip while the right button is held or the pointer
// rests (touch-like input), then the spell-aim hint. Gives the cursor wish
// it sets, if any.
struct TipGates {
    bool blocked = false;
    bool dragging = false;
    bool hero_idle = false;
    bool over_minimap = false;  // or the compass
    bool busy = false;          // the busy cursor shows
    bool hidden = false;        // a trailer shot hides the interface
};
std::optional<uint8_t> tooltip_step(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera,
                                    const TipGates& gates);

}  // namespace ui::world_view
