// The map editor's screen: one record holding the open map with its undo
// history, the pointer tools and their remembered options, the camera, the
// open dialog, the find state and the status line, and one frame that draws
// it all and answers what the App should do (stay, leave, or test-play a copy).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "authoring/editor/doc.hpp"
#include "authoring/editor/files.hpp"
#include "authoring/editor/find.hpp"
#include "authoring/editor/palette.hpp"
#include "authoring/editor/tools.hpp"
#include "authoring/editor/validate.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "ui/screens/editor/canvas.hpp"
#include "ui/screens/editor/events/events.hpp"
#include "ui/screens/editor/props/props.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/screens/editor/scenario_settings/scenario_settings.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::content {
class Content;
}
namespace ui::qm_art {
class QmArt;
}

namespace ui::editor {

// The editor's warning, kept word for word.
inline constexpr std::string_view WARNING_TITLE = "Map editor";
inline constexpr std::string_view WARNING =
    "Morvek's map editor is abandoned and no longer updated. It may have bugs. To make maps, use the original "
    "editor, QMMapEdit.";

namespace action {
struct Stay {
    bool operator==(const Stay&) const = default;
};
struct Leave {
    bool operator==(const Leave&) const = default;
};
struct TestPlay {
    uint8_t hero_class = 0;  // 0 Knight, 1 Archmage, 2 Ranger
    std::shared_ptr<qm::qmm::Scenario> scenario;
    std::shared_ptr<const rules::content::Content> content;
    std::string map;  // the map's name as the editor's title shows it
};
}  // namespace action
using EditorAction = std::variant<action::Stay, action::Leave, action::TestPlay>;

// What runs once a dialog is confirmed.
namespace then {
struct NewMap {
    uint32_t width = 50, height = 50;
    uint8_t ground = 6;
};
struct Open {
    std::string path;
};
struct Leave {};
struct Save {
    std::string name;
    bool into_game = false;
    ::editor::files::Confirmations confirmed;
};
struct DeleteEvent {
    uint16_t id = 0;
};
}  // namespace then
using Then = std::variant<then::NewMap, then::Open, then::Leave, then::Save, then::DeleteEvent>;

// The open dialog with what is typed into it.
namespace modal {
struct NewMap {
    uint32_t preset = 0;
    uint32_t width = 50, height = 50;
    uint8_t ground = 6;
};
struct Open {
    std::string path;
    size_t scroll = 0;
};
struct SaveAs {
    std::string name;
};
struct Confirm {
    std::string message;
    Then then;
};
struct Check {
    size_t scroll = 0;
};
struct Settings {};
struct Events {};
struct ChooseHero {};
}  // namespace modal
using Modal = std::variant<modal::NewMap, modal::Open, modal::SaveAs, modal::Confirm, modal::Check, modal::Settings,
                           modal::Events, modal::ChooseHero>;

// The tools a key or button picks.
enum class ToolKind : uint8_t { Select, Terrain, Objects, Erase, Building, Army, Point };

// Where things are this frame (s, W, H and the bar height T).
struct Frame {
    float s = 1, W = 0, H = 0, T = 0;
    shell::Rect canvas() const { return {0, T, W - 300, H - T - 26}; }
    float minimap_height() const { return 170 - 40 * (s - 1); }
    shell::Rect minimap() const { return {W - 294, T + 6, 288, minimap_height()}; }
    shell::Rect panel() const {
        return {W - 300, T + 12 + minimap_height(), 300, H - 26 - (T + 12 + minimap_height())};
    }
    shell::Rect props() const { return {8, T + 8, 390, H - T - 42}; }
    shell::Rect find() const;
    static Frame now();
};

struct EditorScreen {
    ::editor::doc::EditorDoc doc = ::editor::doc::EditorDoc::new_map(50, 50, 6);
    ::editor::tools::ToolState tools;
    canvas::Overview overview;
    canvas::RowIndex rows;
    props::PanelState panel;
    events::EventsState events;
    std::optional<Modal> modal;
    std::optional<std::string> status;
    std::vector<::editor::validate::Issue> issues;
    ::editor::palette::Palette palette;
    std::optional<::editor::palette::Names> install_names;
    ::editor::palette::Names names;
    std::shared_ptr<const rules::content::Content> content;
    std::optional<std::filesystem::path> user_maps, game_maps;
    std::string find_query;
    std::vector<::editor::find::Hit> find_hits;
    std::optional<std::pair<std::string, uint64_t>> find_cache;
    bool find_open = false;
    size_t find_scroll = 0;
    std::optional<size_t> find_current;
    uint64_t searches = 0;  // how often the map was searched
    std::optional<canvas::Cam> cam;
    uint32_t terrain_mode = 0, terrain_size = 3;
    size_t grid_scroll = 0;
    uint32_t object_size = 1, erase_size = 1;
    bool point_lantern = true;
    uint8_t erase_filter = 0, terrain_code = 6;
    uint8_t object_class = 9, object_sprite = 0;
    uint8_t building_type = 3, building_picture = 0;
    scenario_settings::SettingsState settings_state;
    std::optional<std::pair<int32_t, int32_t>> tool_cell;
    bool show_grid = false, show_hills = false, show_patrols = false;
    bool pressing = false;
    // The presses followed from where they began: the tool's (behind
    // `pressing`), the pans by the secondary and the middle button, the
    // minimap's.
    widgets::Press tool_press, pan_right, pan_middle, minimap_press;

    // A new 50 x 50 map over the install's content when there is one.
    static EditorScreen make(qm_art::QmArt* art, std::shared_ptr<const rules::content::Content> install,
                             std::shared_ptr<const rules::content::Content> built_in);

    EditorAction frame(qm_art::QmArt* art);
    EditorAction run(const Then& then);
    EditorAction guarded(const Then& then);
    // False when the document refused the command (the status says why).
    bool apply(::editor::command::Command c, std::string_view merge_key);
    void set_doc(::editor::doc::EditorDoc d);
    EditorAction modal_frame(qm_art::QmArt* art);

    void open_file(const std::filesystem::path& path);
    void save(std::string_view name, bool into_game, ::editor::files::Confirmations confirmed);
    void quick_save();
    // The Save as dialog over the suggested name, its field taking the keys.
    void open_save_as();
    EditorAction start_test_play(uint8_t hero_class);
    void open_for_snapshot(const std::filesystem::path& path, std::optional<std::string> query);

    void go_to(const ::editor::validate::Place& place);
    void find_refresh();
    void find_next(bool backwards);
    void find_go(size_t index);

    // The tool of that kind from the remembered options (its drag Idle).
    void pick_tool(ToolKind kind);
    // The active tool again from the remembered options, of its own kind.
    void rebuild_tool();
    // Clears a selection whose record is gone.
    void check_selection();
    void open_check();
    // The names searches and checks use: the install's, else the content's.
    const ::editor::palette::Names& names_in_use() const { return install_names ? *install_names : names; }

private:
    void keyboard(const Frame& f);
    void canvas_input(const Frame& f, bool props_shown);
    void property_panel(const Frame& f);
    // One frame of the events or the settings window; false once it closes.
    bool events_window();
    bool settings_window();
    EditorAction top_bar(const Frame& f, qm_art::QmArt* art);
    void status_bar(const Frame& f, std::optional<std::pair<int32_t, int32_t>> hover);
    void find_panel(const Frame& f);
};

// A panel's close box: "x" in a frame; true when clicked.
bool close_box(shell::Rect r);

// The dialog's bottom-right button; true when clicked.
bool foot_button(shell::Rect dialog, std::string_view label);

// The warning over the editor; true once its OK, Escape or close control is pressed.
bool notice_window(std::string_view title, std::string_view text);

}  // namespace ui::editor
