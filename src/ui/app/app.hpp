// The application: the current screen, the game in play, the sound and
// settings, the art and content, the mods and the results of background
// jobs. Made once by the frame loop (entry/window.cpp) before the install
// arrives; each frame the loop calls frame(), which runs the chores
// (app/chores.cpp) and the frame's content (app/frame_content.cpp): the
// screen step (app/dispatch.cpp), the answers, the global keys, the modal
// layers and last the switch to the screen result (app/switch.cpp).
//
// A screen answers and the App acts: screens return a ScreenResult or a
// small code, and only the App changes the screen, starts games and runs
// the operations named below.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/meta.hpp"
#include "core/base/result.hpp"
#include "core/i18n/lang.hpp"
#include "ui/app/one_shot.hpp"
#include "ui/app/tools.hpp"
#include "ui/screens/holiday_start/holiday_start.hpp"
#include "ui/screens/screen/map_next.hpp"
#include "ui/screens/screen/screen.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/audio.hpp"
#include "ui/screens/console/console.hpp"
#include "ui/screens/custom_battle/setup_view.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/screens/editor/editor_screen.hpp"
#include "ui/screens/holiday_start/holiday_start.hpp"
#include "ui/screens/lacking/lacking.hpp"
#include "ui/screens/mod_build/mod_build.hpp"
#include "ui/screens/new_game/mod_choice.hpp"
#include "ui/screens/saves/lacking_box.hpp"
#include "ui/screens/new_game/scenario_entry.hpp"
#include "ui/screens/session/keeper.hpp"
#include "ui/map/world_view/map_view.hpp"
#include "ui/map/world_view/next.hpp"

namespace qm::install {
struct QmInstall;
}
namespace rules::save {
struct Install;
}
namespace ui::qm_art {
class QmArt;
}
namespace ui::gui_host {
class Host;
}

namespace ui {

// Shared by the frame's steps and handlers, made fresh each frame.
struct FrameFlags {
    bool restart_map = false;
    bool next_custom_round = false;
    std::optional<uint8_t> summary_answer;
    bool quiet = false;
    // The battle screen's restart from the save made at the battle's start.
    std::optional<std::pair<rules::save::SaveMeta, std::vector<uint8_t>>> battle_restart;
};

// The key flags word of the global keys: 64 bits, as bit 32 is used.
namespace key_flags {
inline constexpr uint64_t TEXT_FOCUS = 1ull << 0;  // a text field, a popup or the console has the keyboard
inline constexpr uint64_t MODAL = 1ull << 8;       // a dialog, a building kept aside or the update window
inline constexpr uint64_t GAME = 1ull << 16;       // a game is in play
inline constexpr uint64_t BATTLE = 1ull << 24;     // the game has a battle pending
inline constexpr uint64_t ENDLESS = 1ull << 32;    // an endless wait with time left
}  // namespace key_flags

// The wide_row setting as a code (absent 2, false 0, true 1) and the
// battle formation's column count it gives.
uint8_t wide_row_code(const std::optional<bool>& setting);
uint8_t formation_columns(uint8_t wide_row, bool install, bool install_wide);

// Whether two games' origins are the same map: neither has one; or both
// are the demo; maps by hash and file name; packages by all five fields.
bool same_map(const std::optional<rules::save::ScenarioRef>& a, const std::optional<rules::save::ScenarioRef>& b);

class App {
public:
    assets::Assets assets;
    // The source game's art, absent until an install is adopted.
    std::shared_ptr<qm_art::QmArt> art;
    std::shared_ptr<const rules::content::Content> content;
    std::shared_ptr<const rules::content::Content> install_content;
    std::vector<ScenarioEntry> scenarios;
    std::optional<rules::playthrough::Game> game;
    // New every time the game in play is replaced, so the replay driver
    // tells a new game from the old one.
    uint64_t game_serial = 0;
    Screen screen;
    audio::Audio audio;
    std::deque<dialog::Dialog> dialogs;
    std::optional<std::string> notice;
    // The settings the frozen map's look was last taken from.
    std::optional<settings::Settings> look_noted;
    // The world map's state, kept for the whole run.
    world_view::MapView map_view;
    // Installed mods, with their titles, and the active one.
    std::vector<new_game::InstalledMod> mods;
    std::optional<std::string> active_mod;
    struct ModSwitch {
        // The choice: a mod id, or none for the base game.
        std::optional<std::string> choice;
        app::OneShot<ModBuilt> rx;
    };
    std::optional<ModSwitch> mod_switch;
    // A queued choice: a mod name, or none for the base game.
    std::optional<std::optional<std::string>> next_mod;
    // The hub maps' repair report: restored maps, or the error of one that
    // was not restored.
    struct HubReport {
        bool restored = false;
        std::optional<std::string> error;
    };
    std::optional<app::OneShot<HubReport>> hub_repair;
    std::optional<HubReport> hub_report;
    // A menu or the game asked to quit.
    bool quit = false;
    bool key_help = false;
    bool key_help_fresh = false;
    std::optional<std::string> load_error;
    std::optional<std::string> pending_load;
    // The offer of the mod a save that failed to load needs, and its part
    // of the load-failure box, refilled every frame (app/lacking.cpp).
    std::optional<lacking::Lacking> lacking;
    saves::LackingBox lacking_box;
    // The notice last handed to the title's screen notice.
    std::optional<std::string> title_notice;
    // Keeps the session slot while a game is in play.
    session::Keeper keeper;
    // The tools.
    bool studio_open = false;
    std::shared_ptr<studio::StudioScreen> studio;
    std::optional<tools::StartPage> studio_start;
    // The immediate-mode toolkit of the studio's screens, made at its first pass.
    std::shared_ptr<gui_host::Host> gui;
    std::optional<editor::EditorScreen> editor;
    // While set, the editor shows its warning window.
    bool editor_notice = false;
    std::optional<std::string> studio_package;
    bool editor_test_play = false;
    // Music rotation.
    uint8_t track = 0;
    double track_until = 0;
    bool won_battle_music = false;
    // Play-log memory.
    std::optional<std::string> logged_screen;
    std::optional<std::string> logged_message;
    // The frame's own memory.
    double warm_debt_ms = 0;
    // The press followed for an outside tap.
    widgets::Press outside_press;
    std::optional<size_t> last_screen_seen;
    bool session_checked = false;
    bool minimap_built = false;
    bool building_aside = false;
    // The holiday look's generation last logged.
    uint64_t holiday_generation = 0;
    // The holiday look's switching (app/holiday_look.cpp): the worker's
    // channel, the Christmas mod expected to land, the mod to return to
    // when a switch lands, and the run's flags.
    std::optional<app::OneShot<base::Result<holiday_start::Start, std::string>>> holiday_switch;
    std::optional<std::string> holiday_landing;
    std::optional<std::optional<std::string>> return_to;
    // The look was seen on (MORVEK_HOLIDAY counts).
    bool holiday_look = false;
    bool holiday_started = false;
    bool holiday_no_catalog = false;
    // The English maps pack: the worker's channel, tried this run, the
    // language last seen (0 English).
    std::optional<app::OneShot<base::Result<bool, std::string>>> english_maps;
    bool english_tried = false;
    std::optional<uint8_t> english_lang;
    // Mods the hub updated, filled by the hub screen.
    std::vector<std::string> updated_mods;
    // The player has seen the scenario list since the install arrived.
    bool scenarios_seen = false;
    // The building screen moved aside while the map shows events.
    std::optional<screen::Building> kept_building;
    // The custom battle's setup with its session, kept between its screens.
    std::optional<custom_battle::SetupView> custom_setup;
    bool update_wanted = false;
    // The cheat console, and whether it has the keyboard this frame.
    console::Console console;
    bool console_keys = false;
    // The formation width the install's content was set to, when set, and
    // the install's own wide-row play option.
    std::optional<uint8_t> formation_set;
    bool install_wide = true;
    // The settings' wide_row (absent: follow the install).
    std::optional<bool> wide_row;
    // The language and data prefix the contents are titled in.
    i18n::Lang titled_lang = i18n::Lang::English;
    std::optional<std::string> titled_prefix;

    // Creation: the settings, the content of the install when one is
    // already loaded, the key bindings, the main menu.
    static App create(assets::Assets assets, std::shared_ptr<const rules::content::Content> content);

    // One frame: the chores, then the frame's content.
    void frame();
    void frame_content();
    // The screen step: draws the current screen and answers its result.
    ScreenResult screen_step(FrameFlags& flags);
    // The game's map as it stands, under the save and exit windows.
    void draw_map_still();
    // The still map and its bar under the save, load and exit screens: the
    // named oval lit, the others disabled.
    void bar_still(std::optional<uint8_t> open);
    // What the title screen's choice (0 to 9) and the in-game menu's answer
    // (0 to 7, 7 carrying a screen) do.
    ScreenResult title_choice(uint8_t choice);
    ScreenResult menu_answer(uint8_t answer, ScreenResult carried, FrameFlags& flags);
    // Makes the result current with its side effects and writes the play log.
    void switch_to(ScreenResult result);
    // The content the current screen shows: the custom battles' own, else the game's, else the built-in one.
    std::shared_ptr<const rules::content::Content> screen_content() const;
    // The language list's pick, and every content retitled once the language changed.
    void follow_language();
    void draw_fps();
    uint8_t mood() const;
    void shutdown();

    // The game in play, replaced (or dropped) in one place.
    void set_game(std::optional<rules::playthrough::Game> g);

    // Takes the install the "install-load" thread delivered.
    void adopt_started_install(qm::install::QmInstall install);
    // Makes the install the one played: its art, content and scenarios.
    void adopt_install(qm::install::QmInstall install, std::vector<ScenarioEntry> entries);
    void follow_row_setting();
    void rotate_music();
    uint64_t key_flags() const;

    // The screens that follow a won or lost map (app/game_ends.cpp).
    ScreenResult victory_end();
    ScreenResult defeat_end();
    ScreenResult finish_victory();
    bool summary_wanted() const;
    // The front dialog's answer, the game ends and the fallen army (app/answers.cpp).
    void answer_dialogs(ScreenResult& result);
    // The package story's waiting dialog over the world map, and its pick.
    bool story_window() const;
    // A window of the App's is open over the screen (a dialog, the story's,
    // the key help, the console, a list, an import...).
    bool window_open() const;
    void answer_story(ScreenResult& result);
    void game_ends(ScreenResult& result);
    // The game's events after a dialog, the unshown event windows and the
    // building kept aside (app/answers.cpp).
    void after_dialogs(ScreenResult& result);
    void take_events(std::vector<rules::playthrough::Event> events, ScreenResult& result);
    // The summary page's answer, the battle screen's request, the restart
    // and the next custom round; true when the frame ends there
    // (app/requests.cpp).
    bool answer_requests(ScreenResult& result, FrameFlags& flags);
    // Starts the map of the game again; the frame ends after it.
    void restart_map();
    // The pending battle's start and the noon autosave (app/requests.cpp).
    void battle_start(ScreenResult& result);
    void noon_autosave();

    // Custom battles (app/custom.cpp): the install's content when present,
    // else the built-in one; the setup made when missing; the setup screen
    // opened; the next round started in its battle screen, or none.
    std::shared_ptr<const rules::content::Content> custom_content() const;
    custom_battle::SetupView& custom_setup_made();
    void open_custom();
    ScreenResult custom_round();

    // Mods and installs (app/mods.cpp): a mod switch runs on the
    // "mod-switch" thread; its result replaces the art, the install's
    // content, the scenarios and the mod state together.
    void apply_mod(const std::optional<std::string>& choice, ModBuilt built);
    // The installed and active mods as the hub's folder has them.
    void read_mods();
    void refresh_mods();
    void choose_mod(const std::optional<std::string>& choice);
    void reload_hub_maps();
    void reload_install();
    void maps_written(const std::string& file_name, bool pick);
    // While no install is loaded: the copied archives, their unpacking and
    // the look for an install that appeared (app/mods.cpp).
    void install_poll();
    // The title's holiday look and English maps pack, and the mods the hub
    // updated (app/holiday_look.cpp).
    void holiday_look_chore();
    void english_maps_chore();
    void updated_mods_chore();
    // The "hub-maps" worker: the hub's damaged or missing maps fetched again.
    void start_hub_maps();
    // The missing-mod offer (app/lacking.cpp): set up when a load fails for
    // lacking units or items, answered once a frame, and the save loaded
    // again once its mod is active.
    void lacking_start(const std::filesystem::path& save, const std::string& name, const rules::map_refs::Unknown& ids,
                       const std::optional<rules::save::SaveMod>& mod);
    void lacking_refresh();
    void lacking_step();
    // Tells the save store which mod new saves are played with.
    void record_played_mod();
    // Saves and tools (app/later_operations.cpp).
    void lacking_switched();
    // Saved games (app/load.cpp): every save that becomes the game in play
    // opens through load(), which keeps the game, screen and view and sets
    // load_error when it fails.
    void load(const std::filesystem::path& path);
    // The install context a plain save loads with (the install's folder and
    // content), none without both.
    std::optional<rules::save::Install> save_context() const;
    void quick_save();
    void quick_load();
    void load_last_save();
    void load_latest_autosave();
    void restart_battle(const rules::save::SaveMeta& meta, const std::vector<uint8_t>& bytes);
    std::optional<rules::marks::RunMark> run_mark_of_same_map(const rules::playthrough::Game& next) const;
    // The offer to continue a session cut off in play, once per run, and
    // the frame's judgement of free play for the keeper.
    void offer_session();
    void answer_session(bool yes);
    bool free_play(const FrameFlags& flags) const;
    // The studio: the remembered package, else the start page (made when missing).
    void open_studio_entry();
    // The studio's start page, whatever package was opened last.
    void open_studio_start();
    // None when the folder opened, else why it did not.
    std::optional<std::string> open_studio(const std::filesystem::path& folder);
    // One frame of the toolkit (app/gui_pass.cpp): the studio theme at the
    // stored scale first, then the widgets, drawn through the shell; the
    // toolkit owns the pointer this frame.
    void gui_pass(const std::function<void()>& widgets);
    // The same for a screen that takes keys out of the host's queue before
    // the toolkit's frame starts: `body` starts it with the function given.
    void gui_pass(const std::function<void(gui_host::Host&, const std::function<void()>& start)>& body);
    void open_editor();
    // A studio Play: the package's map as the game in play, or the reason
    // in the studio's messages.
    ScreenResult play_from_studio(const studio::Play& play);
    // The studio screen: the open studio, else its start page.
    ScreenResult host_studio();
    // A window close or a quit that would lose the studio's unsaved edits
    // opens its unsaved-changes prompt instead (true), whose Save all or
    // Discard then ends the program.
    bool hold_quit();
    // The map editor's screen: made when missing, its warning first.
    ScreenResult host_editor();
    // Runs one line typed into the console; the screen its events lead to.
    ScreenResult run_cheat(const std::string& typed);
};

}  // namespace ui
