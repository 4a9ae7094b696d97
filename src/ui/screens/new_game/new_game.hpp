// The new-game screens: the scenario picker with its house rules, the
// tutorial offer and the hero class choice, and the slots the App reads
// after them. Each screen is called once per frame and answers the screen
// to go to (none: stay).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/content/experimental.hpp"
#include "game/rules/save/meta.hpp"
#include "ui/screens/hub_view/hub_view.hpp"
#include "ui/screens/new_game/mod_choice.hpp"
#include "ui/screens/new_game/scenario_entry.hpp"
#include "ui/screens/screen/screen.hpp"

namespace rules::playthrough {
class Game;
}
namespace ui::assets {
class Assets;
}

namespace ui::new_game {

// The house rules chosen on the new-game screens (none: the defaults).
inline constinit local::Local<std::optional<rules::content::ExperimentalRules>> EXPERIMENTAL{
    [] { return std::optional<rules::content::ExperimentalRules>(); }};
inline constinit local::Local<bool> RULES_OPEN{[] { return false; }};
inline constinit local::Local<float> RULES_SCROLL{[] { return 0.0f; }};
inline constinit local::Local<hub_view::DragState> RULES_DRAG{[] { return hub_view::DragState(); }};

// The picker's selection and scroll.
inline constinit local::Local<size_t> PICKED{[] { return size_t(0); }};
inline constinit local::Local<std::optional<size_t>> PICKED_MAP{[] { return std::optional<size_t>(); }};
inline constinit local::Local<float> SCROLL{[] { return 0.0f; }};
inline constinit local::Local<bool> BASE_OPEN{[] { return false; }};
inline constinit local::Local<bool> CARD{[] { return false; }};
inline constinit local::Local<float> CARD_SCROLL{[] { return 0.0f; }};
inline constinit local::Local<float> CARD_H{[] { return 0.0f; }};
// Touch drags of the phone's card and of the description.
inline constinit local::Local<hub_view::DragState> CARD_DRAG{[] { return hub_view::DragState(); }};
inline constinit local::Local<hub_view::DragState> DESC_DRAG{[] { return hub_view::DragState(); }};
// How far a press travels before it drags a pane, in design units.
inline constexpr float DRAG_START = 10;
// The description's scroll and the row it belongs to.
struct DescScroll {
    size_t row = 0;
    float offset = 0;
};
inline constinit local::Local<DescScroll> DESC_SCROLL{[] { return DescScroll(); }};
inline constinit local::Local<std::optional<float>> DESC_SCENE{[] { return std::optional<float>(); }};
inline constinit local::Local<std::optional<std::string>> SCENE_TEXT{[] { return std::optional<std::string>(); }};

// No request, the base game, or a mod by id.
struct ModRequest {
    std::optional<std::string> mod;
};
inline constinit local::Local<std::optional<ModRequest>> MOD_REQUEST{[] { return std::optional<ModRequest>(); }};
inline void set_mod_request(ModRequest request) { MOD_REQUEST.slot() = std::move(request); }
// The name of the scenario the picker selects once.
inline constinit local::Local<std::optional<std::string>> PICK{[] { return std::optional<std::string>(); }};
inline void set_pick(std::string_view text) { PICK.slot() = std::string(text); }
// A written map's file name up to its last "." (the whole name without one).
std::string pick_of(std::string_view file_name);
// A save to continue.
inline constinit local::Local<std::optional<std::string>> CONTINUE_REQUEST{[] { return std::optional<std::string>(); }};

// The tutorial map's index while the offer is due, decided when New game
// was chosen.
inline constinit local::Local<std::optional<size_t>> TUTORIAL{[] { return std::optional<size_t>(); }};

// The class choice's visit.
inline constinit local::Local<bool> CLASS_READY{[] { return false; }};
inline constinit local::Local<uint8_t> CLASS_CHOSEN{[] { return uint8_t(0); }};
struct SlotSave {
    std::filesystem::path file;
    rules::save::SaveMeta meta;
};
inline constinit local::Local<std::optional<SlotSave>> MAP_SLOT_SAVE{[] { return std::optional<SlotSave>(); }};
inline constinit local::Local<bool> HERO_ASK{[] { return false; }};

// Resets the picker before it is shown and reloads the house rules.
void open_list();
void open_card();

// The tutorial map's index when the offer is due (six conditions); also
// kept in TUTORIAL for the offer's frames.
std::optional<size_t> tutorial_map(const std::vector<ScenarioEntry>& scenarios);

ScreenResult scenario_select_screen(const std::vector<ScenarioEntry>& scenarios, bool install_loaded,
                                    const std::vector<InstalledMod>& mods = {},
                                    const std::optional<std::string>& active_mod = std::nullopt,
                                    bool switching = false);
ScreenResult tutorial_offer(const std::vector<ScenarioEntry>& scenarios);
// Starts the game into `game` and answers the world map when one is chosen.
ScreenResult class_select(std::optional<rules::playthrough::Game>& game,
                          const std::shared_ptr<const rules::content::Content>& base, const ScenarioEntry* scenario,
                          const std::shared_ptr<const rules::content::Content>& install, const assets::Assets* art);

// The interface speaks Russian.
bool russian();
// The install's own text for the key when the interface speaks Russian,
// else the English text translated.
std::string install_or(std::string_view section, std::string_view key, std::string_view english);

// The save kept in a map's own slot: its file and, when readable, its facts.
std::optional<SlotSave> map_slot_of(const std::filesystem::path& map);



}  // namespace ui::new_game

namespace ui {

// "GAME <tag>: map «<label>», hero <type> «<name>» at (<x>, <y>), gold <g>,
// mana <m>, squad <n>"; the label is the game's map, or `map` for a game
// that keeps no reference to its map (the editor's test play).
std::string play_game_line(const rules::playthrough::Game& game, std::string_view tag,
                           std::optional<std::string_view> map = std::nullopt);

}  // namespace ui
