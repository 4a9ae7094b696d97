// The Map tab's frame: the tool strip, the strip's selection commands, the
// burn question, the banners of files that do not parse, the canvas with
// its input and overlays, or the message saying why there is no map; then
// the frame's results carried out in order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/screens/studio/map_tab/canvas.hpp"

namespace ui::studio {
struct Viewer;
}

namespace ui::studio::map_tab {

// Where the package's reading stands: its first build runs, a read failed
// (the reason is on Output), or a package is in hand.
enum class PackageRead : uint8_t { Reading, Failed, Read };
PackageRead package_read(const Viewer& viewer);
// What the strip says of a package not in hand.
std::string_view unread_message(PackageRead read);

// Why there is no map to edit, the first that applies.
std::string_view no_map_message(PackageRead read, bool build_failed, bool has_map);

// A canvas never lower than 60 points.
float canvas_height(float available, float line_height);

// The selection command ids of the strip, in order, and whether each is
// enabled now.
inline constexpr std::array<std::string_view, 8> SELECTION_COMMANDS = {
    "select-all", "deselect", "invert", "copy", "cut", "paste", "delete", "save-stamp"};
bool command_enabled(std::string_view id, const Canvas& canvas);
// "No selection" or "{n} cells".
std::string selection_count(const Canvas& canvas);
// The brush sizes the strip offers as buttons.
inline constexpr std::array<uint32_t, 7> BRUSH_SIZES = {1, 2, 3, 4, 5, 6, 9};

// A strip command carried out; "select-all" needs a current map.
void dispatch(Viewer& viewer, std::string_view id);

// The staging requests of scripted pictures, read once when the studio
// opens: MORVEK_SCENE_STUDIO_SELECT (a shape), MORVEK_SCENE_STUDIO_STAMP (a
// stamp name) and MORVEK_SCENE_STUDIO_CURSOR ("x,y").
void take_staging(Canvas& canvas);

// The staging shapes of scripted pictures, taken once.
void stage(Viewer& viewer);

// The burn question's answer: "Burn" burns in the same frame.
void answer_burn(Viewer& viewer, std::optional<bool> answer);

// The whole tab, once a frame.
void frame(Viewer& viewer);

}  // namespace ui::studio::map_tab
