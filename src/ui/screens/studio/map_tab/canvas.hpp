// Stand-in for ui::studio::map_tab: the canvas record holds the fields the studio screen, its commands and its tabs use; the tab's input, drawing and caches are not here.
// The Map tab's long-lived state, owned by the studio screen: the camera,
// the tool and its picks and options, the cell selection, the armed paste,
// the hover, the problems shown on the map and the per-map layer sets.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "authoring/pack/reach/reach.hpp"
#include "authoring/studio/layers/layers.hpp"
#include "authoring/studio/map/map_view.hpp"
#include "authoring/studio/map/marks.hpp"
#include "authoring/studio/map/selection.hpp"
#include "authoring/studio/select/mask.hpp"
#include "ui/kit/studio/thumbs.hpp"

namespace ui::studio::map_tab {

inline constexpr float MIN_ZOOM = 0.12f, MAX_ZOOM = 2.5f;

// The tools by number.
enum Tool : uint8_t {
    SELECT = 0, ARMY = 1, POINT = 2, OBJECT = 3, BUILDING = 4, BRUSH = 5, HILLS = 6, FOREST = 7, FILL = 8,
    MARQUEE = 9, LASSO = 10, WAND = 11, ERASER = 12, EYEDROPPER = 13, STAMP = 14, HAND = 15,
};

struct Cam {
    // Set by the first frame that shows a current map.
    bool valid = false;
    float x = 0, y = 0, w = 0, h = 0;  // the viewport, physical pixels
    float cx = 0, cy = 0;              // the cell shown at its middle
    float zoom = 1;
};

class Canvas;

struct Pick {
    struct Terrain {
        uint8_t code = 6;
        bool operator==(const Terrain&) const = default;
    };
    struct Hills {
        bool operator==(const Hills&) const = default;
    };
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

    // The tool that fits the pick, with its item; ends stamping.
    void apply(Canvas& canvas) const;
    bool operator==(const Pick&) const = default;
};

// What a copy left to paste: its size and cell count.
struct Clip {
    uint32_t width = 0, height = 0;
    size_t cells = 0;
};

class Canvas {
public:
    Cam cam;
    bool fit_request = false;
    std::optional<std::pair<float, float>> centre_request;

    uint8_t tool = SELECT;
    Pick current{Pick::Terrain{6}};
    Pick previous{Pick::Hills{}};
    uint8_t terrain_code = 6;
    std::string building_type = "village", army_model = "feudal", object_kind = "trees";
    Pick::Forest forest;

    uint32_t brush_size = 1;
    uint32_t density = 100;
    bool move_option = false;

    std::optional<::studio::select::Mask> selection;
    std::optional<Clip> clip;
    bool paste_armed = false, one_shot = false, paste_is_stamp = false;
    int64_t anchor_x = 0, anchor_y = 0;

    // The object drag: none, an object being dragged, a moved object waiting for its build.
    enum class Gesture : uint8_t { None, Dragging, Moved } gesture = Gesture::None;

    // The cell under the pointer this frame, and the names there.
    bool hover_inside = false;
    int32_t hover_x = 0, hover_y = 0;
    std::optional<std::pair<std::string, std::string>> hover_status;

    // Where the Map tab and the Minimap tab laid out this frame.
    bool canvas_shown = false, minimap_shown = false;

    std::vector<::studio::map::Mark> marks;
    std::vector<pack::reach::Site> unreached;
    bool grid = false, footprints = false, reach = false;

    // The canvas's own questions.
    bool save_stamp_open = false, burn_open = false;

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
};

// The layer set kept for the map, else every layer shown and open.
::studio::layers::Set layer_set(const Canvas& canvas, const std::optional<std::string>& map);

// Shows another map: gestures ended, the object and cell selections
// cleared, the problems dropped until its build, the view fitted anew.
// False (nothing done) for the map already shown.
bool switch_map(::studio::map::MapView& view, Canvas& canvas, std::optional<::studio::map::Selection>& selection,
                std::string_view map);

}  // namespace ui::studio::map_tab
