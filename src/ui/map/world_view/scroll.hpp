// Moving the world map's view besides the glides: scrolling at the source
// game's scroll speed by the arrow keys and the pointer at a screen edge,
// panning by a drag; and the benchmark's pan path and the staging pointer.
#pragma once

#include <array>
#include <optional>

#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace ui::world_view {

// "ScrollSpeed": the override, else the install's option, else 100; kept in 0..100.
int32_t scroll_speed();
int32_t scroll_speed_from(std::optional<std::string> override_text, std::optional<std::string> option);

// The step in cells of one frame: t elapsed ms (capped at 100), zoom z, speed s, direction d.
MapPoint scroll_step(int32_t speed, int64_t elapsed_ms, float zoom, float pitch_rows, int dx, int dy);

void scroll(const rules::playthrough::Game& game, MapView& view, int64_t elapsed_ms, std::pair<int, int> keys,
            bool blocked, bool minimap_pointer);
void pan(const rules::playthrough::Game& game, MapView& view, Vec2 offset, bool blocked);

// The scroll self-check's log line.
std::string scroll_check_line(std::optional<std::pair<int32_t, int32_t>> origin, uint64_t differ, uint32_t worst,
                              uint64_t above_one);

void bench_pan_look(const rules::playthrough::Game& game, MapView& view, MapPoint at);
std::array<float, 4> bench_pan_path(const rules::playthrough::Game& game, float zoom);
std::optional<Vec2> army_pointer(const rules::playthrough::Game& game, size_t army);

}  // namespace ui::world_view
