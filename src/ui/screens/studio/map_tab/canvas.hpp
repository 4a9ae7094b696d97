// The Map tab's long-lived state, owned by the studio screen: the camera,
// the tool and its picks and options, the cell selection, the armed paste,
// the gestures in progress, the hover, the problems shown on the map, the
// minimap and drawing caches, and the per-map layer sets.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "authoring/pack_tools/reach/reach.hpp"
#include "authoring/studio/layers/layers.hpp"
#include "authoring/studio/map/map_view.hpp"
#include "authoring/studio/map/marks.hpp"
#include "authoring/studio/map/selection.hpp"
#include "authoring/studio/region/region.hpp"
#include "authoring/studio/select/mask.hpp"
#include "ui/kit/draw/thumbs/thumbs.hpp"
#include "ui/screens/studio/canvas/cam.hpp"
#include "ui/screens/studio/canvas/layers.hpp"

namespace ui::studio::map_tab {

inline constexpr float MIN_ZOOM = 0.12f, MAX_ZOOM = 2.5f;

// The tools by number.
enum Tool : uint8_t {
    SELECT = 0,
    ARMY = 1,
    POINT = 2,
    OBJECT = 3,
    BUILDING = 4,
    BRUSH = 5,
    HILLS = 6,
    FOREST = 7,
    FILL = 8,
    MARQUEE = 9,
    LASSO = 10,
    WAND = 11,
    ERASER = 12,
    EYEDROPPER = 13,
    STAMP = 14,
    HAND = 15,
};

using Cam = canvas::Cam;
using Cell = ::studio::geometry::Cell;

class Canvas;

struct Pick {
    struct Terrain {
        uint8_t code = 6;
        bool operator==(const Terrain&) const = default;
    };
    struct Hills {
        bool operator==(const Hills&) const = default;
    };
    // Mode 0 a family, 1 thicket: two thicket picks are one whatever their family.
    struct Forest {
        uint8_t mode = 0, family = 0;
        bool operator==(const Forest& o) const { return mode == o.mode && (mode != 0 || family == o.family); }
    };
    struct Object {
        std::string kind;
        bool operator==(const Object&) const = default;
    };
    struct Building {
        std::string type;
        bool operator==(const Building&) const = default;
    };
    struct Army {
        std::string model;
        bool operator==(const Army&) const = default;
    };
    std::variant<Terrain, Hills, Forest, Object, Building, Army> what = Terrain{};

    static Pick army(std::string model) { return Pick{Army{std::move(model)}}; }
    static Pick object(std::string kind) { return Pick{Object{std::move(kind)}}; }
    static Pick building(std::string type) { return Pick{Building{std::move(type)}}; }

    // The tool that fits the pick, with its item; ends stamping.
    void apply(Canvas& canvas) const;
    bool operator==(const Pick&) const = default;
};

// The forest or eraser stroke being drawn: its cells so far.
struct Stroke {
    std::vector<Cell> cells;
};

// The marquee being dragged, from cell to cell.
struct Preview {
    Cell from{0, 0}, to{0, 0};
    bool operator==(const Preview&) const = default;
};

// A selection shape.
struct Shape {
    struct Rect {
        Cell from, to;
    };
    struct Lasso {
        std::vector<std::pair<double, double>> points;
    };
    struct Wand {
        Cell cell;
        bool contiguous = true;
    };
    std::variant<Rect, Lasso, Wand> what;
};

// What a frame's gesture asks for, carried out after the frame.
struct Act {
    struct Hill {
        Cell cell;
        uint32_t size = 1;
    };
    struct Forest {
        std::vector<Cell> cells;
    };
    struct Erase {
        std::vector<Cell> cells;
    };
    struct DeleteBuilding {
        Cell cell;
    };
    struct Fill {
        Cell cell;
    };
    struct Select {
        Shape shape;
        ::studio::select::Combine mode = ::studio::select::Combine::Replace;
    };
    struct Deselect {};
    struct Burn {};
    struct CommitPaste {
        Cell cell;
    };
    std::variant<Hill, Forest, Erase, DeleteBuilding, Fill, Select, Deselect, Burn, CommitPaste> what;
};

class Canvas {
public:
    // Minimap and drawing caches.
    canvas::Overview overview;
    canvas::DrawCache draw_cache;

    // Camera.
    Cam cam;
    bool fit_request = false;
    std::optional<std::pair<float, float>> centre_request;

    // Tool.
    uint8_t tool = SELECT;
    Pick current{Pick::Terrain{6}};
    Pick previous{Pick::Hills{}};
    uint8_t terrain_code = 6;
    std::string building_type = "village", army_model = "feudal", object_kind = "trees";
    Pick::Forest forest;

    // Options.
    uint32_t brush_size = 1;
    bool round_brush = false;
    uint32_t density = 100;
    bool erase_option = false;
    bool replace_trees = false;
    bool ignore_mountains = true;
    bool contiguous = true;
    bool only_in_selection = true;
    uint8_t selection_mode = 0;  // 0 replace, 1 add, 2 subtract
    bool move_option = false;

    // Selection: never an empty mask.
    std::optional<::studio::select::Mask> selection;
    std::vector<::studio::select::Segment> outline;

    // Paste.
    std::optional<::studio::region::Clip> clip;
    bool paste_armed = false, one_shot = false, paste_is_stamp = false;
    int64_t anchor_x = 0, anchor_y = 0;

    // Gestures. The object drag: none, an object being dragged, a moved
    // object waiting for its build.
    enum class Gesture : uint8_t { None, Dragging, Moved } gesture = Gesture::None;
    // The object of the gesture, the cell it stood on, where the pointer
    // took it from it and the cell it is shown at.
    std::optional<::studio::map::Selection> held;
    Cell held_from{0, 0}, grab{0, 0}, held_cell{0, 0};
    // The toolkit's press became a drag.
    bool toolkit_dragging = false;
    // The cells already in the forest or eraser stroke.
    std::set<Cell> stroke_taken;
    // Where the drag of an area pick began.
    std::optional<Cell> pick_start;
    std::optional<Cell> last_stroke_cell;
    std::optional<Stroke> stroke;
    uint64_t stroke_seed = 1;
    bool marquee_dragging = false, marquee_started_inside = false;
    Cell marquee_start{0, 0};
    std::optional<Preview> preview;
    std::vector<std::pair<double, double>> lasso;
    bool stroke_warned = false, stroke_painted = false, stroke_open = false;

    // The cell under the pointer this frame, and the names there.
    bool hover_inside = false;
    int32_t hover_x = 0, hover_y = 0;
    std::optional<std::pair<std::string, std::string>> hover_status;

    // Where the Map tab laid out its canvas this frame (points), its
    // pixels per point; and where the Minimap tab laid out the minimap.
    bool canvas_shown = false, minimap_shown = false;
    bool rect_valid = false;
    float rect_x = 0, rect_y = 0, rect_w = 0, rect_h = 0;
    float pixels_per_point = 1;
    float minimap_x = 0, minimap_y = 0, minimap_w = 0, minimap_h = 0;
    // A staged pointer cell of scripted screenshots.
    std::optional<Cell> cursor_override;

    // Problems.
    std::vector<::studio::map::Mark> marks;
    std::vector<pack_tools::reach::Site> unreached;
    bool grid = false, footprints = false, reach = false;
    // Cells outlined in yellow this frame: the places of the trigger the
    // Trigger tab shows.
    std::vector<Cell> highlighted;

    // The ground renderer's catching up.
    std::vector<std::tuple<uint32_t, uint32_t, uint8_t>> changed_cells;
    uint64_t terrain_seen = 0;
    std::optional<std::chrono::steady_clock::time_point> last_patch;
    bool redraw_request = false;

    // The canvas's own questions.
    bool save_stamp_open = false, burn_open = false;
    std::string stamp_name;
    std::optional<std::string> selection_request, stamp_request;

    // Stamps, loaded when the list is first shown.
    std::optional<std::vector<::studio::region::Stamp>> stamps;

    std::string palette_search;
    uint8_t palette_panel = 0;
    thumbs::Thumbs thumbs;
    std::map<std::string, ::studio::layers::Set, std::less<>> layer_sets;

    // Ends the gesture in progress.
    void drop_gesture();
    // Zooms about the view's middle within the limits; nothing before the
    // first layout.
    void zoom_by(float factor);
    // The zoom made exactly `zoom` (within the limits).
    void zoom_to(float zoom);
    // A tool command: the tool, no paste armed, no gesture, no move.
    void set_tool(uint8_t number);
    // A pick chosen in the palette or by the eyedropper: a new one becomes
    // current (the old one previous), then it is applied.
    void choose(const Pick& pick);
};

// The layer set kept for the map, else every layer shown and open.
::studio::layers::Set layer_set(const Canvas& canvas, const std::optional<std::string>& map);

// The English name of a terrain code, translated.
std::string terrain_title(uint8_t code);

// Shows another map: gestures ended, the object and cell selections
// cleared, the paste disarmed (the clip kept), the problems dropped until
// its build, the view fitted anew. False (nothing done) for the map
// already shown.
bool switch_map(::studio::map::MapView& view, Canvas& canvas, std::optional<::studio::map::Selection>& selection,
                std::string_view map);

}  // namespace ui::studio::map_tab
