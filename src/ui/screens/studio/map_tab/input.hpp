// The Map tab's canvas input, without a window: one frame's pointer and
// keys as a plain record, turned into the camera's moves and the frame's
// results (a deferred action, painted cells, object moves, a placement, a
// selection, an eyedropper code), which the tab's frame then carries out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "authoring/studio/map/selection.hpp"
#include "ui/screens/studio/map_tab/actions.hpp"
#include "ui/screens/studio/map_tab/canvas.hpp"

namespace ui::studio {
struct Viewer;
}

namespace ui::studio::map_tab {

using Point = std::pair<float, float>;

// One frame of the canvas, positions in points.
struct Input {
    bool hovered = false;
    // A primary click (or the toolkit's fake one) and a secondary click.
    bool clicked = false, secondary_click = false;
    bool drag_started = false, dragged = false, drag_stopped = false;
    std::optional<Point> hover;     // the pointer, while over the canvas
    std::optional<Point> interact;  // where the press began
    std::optional<Point> origin;    // the press origin
    Point delta{0, 0};
    bool primary = false, secondary = false, middle = false;  // held
    bool ctrl = false, shift = false, alt = false, space = false;
    // The wheel steps; zero while the input layer holds the wheel.
    float wheel = 0;
};

struct Results {
    std::optional<Act> act;
    std::vector<Painted> painted;
    std::vector<Deferred> moves;
    std::optional<Cell> place;
    enum class Sel : uint8_t { Keep, Clear, Select } sel = Sel::Keep;
    std::optional<::studio::map::Selection> chosen;
    std::optional<uint8_t> eyedropper;
    bool to_select = false;
    bool panned = false;
};

// The wheel steps the canvas reads: none while the input layer holds the wheel.
float wheel_of(float raw);

// Zoom that shows a whole map of w by h cells in a viewport of vw by vh
// pixels; 1 for an empty viewport or map.
float fit_zoom(float vw, float vh, uint32_t w, uint32_t h);

// The selection mode of a gesture: Shift adds, Alt subtracts, both or
// neither the strip's mode.
::studio::select::Combine mode_of(bool shift, bool alt, uint8_t strip_mode);

// The camera of one frame over a map of w by h cells laid out at `rect`
// (points: x, y, width, height): fitted or centred when asked, zoomed by
// Ctrl and the wheel about the pointer, panned. True when the frame panned.
bool camera(Canvas& canvas, uint32_t w, uint32_t h, const Input& in, float pixels_per_point,
            const std::array<float, 4>& rect);

// The whole input of one frame with a current map: camera, hover, then the
// one branch the frame's input takes.
void canvas_input(Viewer& viewer, const Input& in, const std::array<float, 4>& rect, Results& out);

// The placement request carried out: the new entry appended, selected and
// announced.
void place_at(Viewer& viewer, Cell cell);

// A hill's square: the hill's own cells at that size.
bool hill_fits(Cell cell, uint32_t size, uint32_t width, uint32_t height);

}  // namespace ui::studio::map_tab
