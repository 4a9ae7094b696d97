// The world-map screen's state that outlives a frame: glides, queued shows
// and spell effects, toasts, the route preview, the free centre, the zoom and
// the view clock. The App owns one for the whole run; it is never saved.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/playthrough/event.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/map/world_view/camera.hpp"

namespace ui::world_view {

// A show of cells the rules uncovered: their old darkness kept over them
// until the camera arrives, then wiped away by a circle growing from the
// centre (shows.cpp draws it).
struct Showing {
    MapPoint target{};
    std::optional<uint16_t> dialog;
    std::optional<double> start;
    std::optional<MapPoint> from;
    // The darkness of every fog cell before the reveal and now (0 clear, 255 black).
    std::vector<uint8_t> before, after;
    // The cells whose darkness changes, in index order, with their distance
    // from the centre in map units.
    std::vector<std::pair<uint64_t, float>> cells;
    int32_t width = 0;
    // The wave's final radius, and the ring's radius of a show that uncovered nothing.
    float radius = 3.5f, ring_radius = 1.5f;
    // Whether it lays its old darkness over the map: it uncovered cells of a
    // map with a fog grid. One that does not is shown as a ring.
    bool overlay() const { return width != 0; }
    static std::optional<Showing> make(const rules::playthrough::Game& game, const rules::playthrough::Shown& shown);
};

// One picture line of a spell's effect.
struct FxLayer {
    std::string picture;
    float r = 1, g = 1, b = 1;
    uint32_t duration = 0;
    uint32_t delay = 0;
    float anchor = 0;
    float scale = 0.001f;
    uint8_t slot = 1;
    bool operator==(const FxLayer&) const = default;
};

struct SpellFx {
    enum Kind : uint8_t { Layers, Mark, Picture };
    Kind kind = Layers;
    std::vector<FxLayer> layers;
    // The target army's uid; none for the hero.
    std::optional<uint32_t> at;
    std::string picture;
    std::optional<double> start;
    std::optional<MapPoint> from;
    bool operator==(const SpellFx&) const = default;
};

struct Glide {
    double start = 0;
    MapPoint from{};
};

struct RoutePreview {
    std::vector<CellXY> cells;
    CellXY target{};
    CellXY hero_cell{};
};

// The marker on the hovered cell (hover.cpp): green "Selection-0" or red
// "Selection-1", and the location at the cell.
struct HoverLook {
    std::optional<size_t> location;
    CellXY cell{};
    std::optional<std::string> picture;
    shell::Color tint{};
};

inline constexpr uint8_t DRAG_PRESSED = 0, DRAG_MOVING = 1, DRAG_NONE = 2;

struct MapView {
    std::optional<Glide> return_glide;
    std::optional<int64_t> last_frame_ms;
    std::optional<Glide> centre_glide;
    std::optional<Showing> current_show;
    std::deque<Showing> shows;
    std::deque<SpellFx> spell_fx;
    std::deque<std::pair<std::string, double>> toasts;
    std::deque<std::pair<CellXY, double>> fight_marks;
    std::optional<RoutePreview> route_preview;
    double view_clock = 0;
    std::optional<MapPoint> free_centre;
    std::optional<CellXY> hover_cell;
    // The hovered cell's marker, kept until the pointed cell changes.
    std::optional<HoverLook> hover_look;
    // The outlined building and when the pointer was last on or beside it.
    std::optional<std::pair<size_t, double>> lit_location;
    Vec2 drag_start{};
    MapPoint drag_centre{};
    uint8_t drag_state = DRAG_NONE;
    // The right button's press the drag follows.
    widgets::Press drag_press;
    float zoom = 1;
    int32_t zoom_step = 0;
    bool minimap_on = false;
    bool debug_on = false;
    bool busy_latch = false;
    uint8_t cursor_kind = 0;

    // Drops everything the map was showing or about to show: the shows, the
    // spell effects, the glides, the route preview, the armies' idle and the
    // ships' wakes, and the weather's shown levels.
    void forget_shows();
    // Whether the front dialog waits: the camera glides back from the shows,
    // a show runs that no queued window belongs to, or a spell plays.
    bool holds_dialogs(const std::deque<dialog::Dialog>& dialogs) const;
    // Whether shows should play now, so a building makes way for the map.
    bool shows_due(const rules::playthrough::Game& game, const std::deque<dialog::Dialog>& dialogs) const;
    // Forgets the old shows and plays at once the reveal of the explored
    // cells around the hero.
    void open_around_hero(const rules::playthrough::Game& game);
};

// Whether the show waits for its own event's window, queued among the dialogs.
bool waits_for_window(const std::deque<dialog::Dialog>& dialogs, const Showing& show);

// The camera centre: the free centre, else the hero as drawn.
MapPoint camera_centre(const rules::playthrough::Game& game, const MapView& view);
// Whether the hero stands idle: no path, no pending move, no wait, no centre glide.
bool hero_idle(const rules::playthrough::Game& game, const MapView& view);

// Appends a toast and keeps the five newest.
void push_toast(MapView& view, std::string text, double now);

struct Targeting {
    bool on = false;
    uint32_t spell = 0;
};
inline constinit local::Local<Targeting> TARGETING{[] { return Targeting(); }};
inline constinit local::Local<std::vector<SpellFx>> SPELL_FX{[] { return std::vector<SpellFx>(); }};
// The spell book's cast: a picture effect over the army of that uid, or over the hero.
void push_spell_flash(std::optional<uint32_t> army);
struct LastCam {
    float zoom = 1;
    std::optional<MapPoint> free_centre;
};
inline constinit local::Local<LastCam> LAST_CAM{[] { return LastCam(); }};

}  // namespace ui::world_view
