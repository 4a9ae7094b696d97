// Scene staging: the switches read once before the first frame, and the
// named scenes (MORVEK_SCENE) that start the program straight into a
// prepared screen, window or dialog for a scripted screenshot.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/screens/screen/screen.hpp"

namespace rules::playthrough {
class Game;
}
namespace ui {
class App;
struct ScenarioEntry;
}  // namespace ui

namespace ui::snapshot {

// Applies the staging switches and, with MORVEK_SCENE set, builds the scene;
// its error is logged, never returned. Runs once before the first frame.
void stage(App& app);
// Builds the named scene; an error is a short English text. A failing
// scene leaves the App's screen and game as they were.
std::optional<std::string> try_stage(App& app, std::string_view scene);
// "hub[:TAB[:PICK[:SEARCH]]]": the hub screen staged on the tab with the
// pick and the search text; none when the text names no hub scene.
ScreenResult hub_scene(std::string_view scene);
// "watch[:STEPS]": the MORVEK_WATCH replay in the watching screen, driven
// by the steps ("day=N", "speed=N", "play", "drift", "battle", ...).
std::optional<std::string> stage_watch(App& app, std::optional<std::string_view> steps);
// "replay[:STEP]": the MORVEK_REPLAY action list played up to STEP and the
// state it reaches shown.
std::optional<std::string> stage_replay(App& app, std::optional<std::string_view> step);
// The position of the map list's first entry whose file name is `name`
// byte for byte, or "no map " + name + " in the install".
std::variant<size_t, std::string> index_of(const std::vector<ScenarioEntry>& maps, std::string_view name);

// MORVEK_SCENE_CONSOLE: each non-empty piece between ";" echoed into the
// console and run; a screen a command answers with replaces the current one.
void run_console(App& app, std::string_view commands);

// Replaces the game's chronicle with a fixed four-day story under `title`:
// a route, the map's event texts, and a day's entries each day.
void sample_record(rules::playthrough::Game& g, const std::string& title);

// MORVEK_SCENE_HURT: member i keeps P - 15 i percent (0 to 100) of its hit
// points, at least one.
int32_t hurt_hp(int32_t max_hp, int32_t percent, size_t member);

}  // namespace ui::snapshot
