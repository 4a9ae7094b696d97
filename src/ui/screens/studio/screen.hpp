// The package studio while it is the application's screen: the open package,
// its background builds taken in order, the outside changes of its files,
// the map canvas, the two docked workspaces, the message log and the small
// state machines of its prompts. The App makes it for a package folder,
// calls `frame` once a display frame and acts on the Action a frame returns:
// play a map of the package, or leave.
//
// A frame (screen.cpp) runs the chores, then the toolkit pass (window.cpp),
// whose commands act through actions.cpp; the tabs draw through the Viewer.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "authoring/pack_tools/compile/compile.hpp"
#include "core/budget/budget.hpp"
#include "authoring/studio/map/map_view.hpp"
#include "authoring/studio/story/story.hpp"
#include "authoring/studio/worker.hpp"
#include "authoring/studio/workspace.hpp"
#include "packages/pack/diag/report.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/screens/studio/map_tab/canvas.hpp"
#include "ui/screens/studio/palette/palette.hpp"
#include "ui/screens/studio/settings/settings.hpp"
#include "ui/screens/studio/story_forms/pick_request.hpp"
#include "ui/screens/studio/tab.hpp"
#include "ui/screens/studio/disk_changes/watch.hpp"
#include "ui/screens/studio/workspaces/workspaces.hpp"
#include "ui/shell/geometry.hpp"

namespace qm::install {
struct QmInstall;
}
namespace ui::gui_host {
class Host;
}
namespace ui::qm_art {
class QmArt;
}
namespace ui::shell {
class Gpu;
}

namespace ui::studio {

using Instant = std::chrono::steady_clock::time_point;

// What a frame asks of the App.
struct Play {
    std::string root;  // the package folder, canonical
    std::string map;
    bool operator==(const Play&) const = default;
};
struct Leave {
    bool operator==(const Leave&) const = default;
};
using Action = std::variant<Play, Leave>;

// A file changed on disk while it has unsaved edits here, waiting for an
// answer.
struct Conflict {
    std::string path;
    std::string disk;
    // The diff lines the banner made, dropped when the disk text changes.
    std::optional<std::vector<std::string>> diff;
};

// A place to show in the Script editor: a line, or a byte range with its line.
struct RevealLine {
    uint32_t line = 1;
    bool operator==(const RevealLine&) const = default;
};
struct RevealRange {
    size_t begin = 0, end = 0;
    uint32_t line = 1;
    bool operator==(const RevealRange&) const = default;
};
using Reveal = std::variant<std::monostate, RevealLine, RevealRange>;

// The build thread as the screen sees it: requests out and results back,
// neither ever waiting.
class Builds {
public:
    virtual ~Builds() = default;
    virtual void send(uint64_t generation, ::studio::build::Job job) = 0;
    virtual std::optional<::studio::worker::Done> try_recv() = 0;
};

// The "studio-build" thread behind it.
class WorkerBuilds final : public Builds {
public:
    explicit WorkerBuilds(::studio::worker::Worker worker) : worker_(std::move(worker)) {}
    void send(uint64_t generation, ::studio::build::Job job) override { worker_.send(generation, std::move(job)); }
    std::optional<::studio::worker::Done> try_recv() override { return worker_.try_recv(); }

private:
    ::studio::worker::Worker worker_;
};

enum class DrawerTab : uint8_t { Problems = 0, Output = 1 };

// The frame's surroundings, given by the App.
struct Given {
    gui_host::Host* host = nullptr;
    // Hands the keys left in the host's queue to the toolkit and starts its
    // frame: called once, after the studio took its command keys.
    std::function<void()> start_toolkit;
    // The screen in screen units, to lay the workspaces out by.
    shell::Size screen{1280, 800};
    // The source-game art with its install; none without one.
    qm_art::QmArt* art = nullptr;
    // Where to clear and draw; none for a frame with no renderer.
    shell::Gpu* gpu = nullptr;
};

// The Trigger tab's last reads (story_ws/trigger_tab.cpp): the draft of the
// last trigger text and the options of the last built package's map. The
// screen holds them, so a closed studio lets its package go.
struct TriggerCache {
    bool filled = false;
    std::string text, id;
    std::optional<::studio::story::TriggerDraft> draft;
    std::shared_ptr<const pack::load::Package> package;
    std::string map;
    ::studio::story::Options options;
};

class StudioScreen {
public:
    // Package and files.
    ::studio::Workspace workspace;
    std::string package_name;
    std::optional<size_t> selected_doc;
    std::optional<std::string> open_file;
    std::vector<std::string> log;

    // Builds.
    std::unique_ptr<Builds> worker;
    std::shared_ptr<const qm::install::QmInstall> install;
    std::shared_ptr<const pack_tools::compile::BaseTables> tables;
    uint64_t generation = 0;
    uint64_t accepted_generation = 0;
    uint64_t fast_generation = 0, slow_generation = 0;
    bool fast_ok = false;
    // A build came back without a package, its reason on the log; until a
    // package is in hand the studio says it could not be read rather than
    // that it is being read.
    bool read_failed = false;
    struct Spans {
        std::string map;
        ::studio::edit::SpanList spans;
        uint64_t generation = 0;
    };
    std::optional<Spans> spans;
    ::studio::map::MapView map_view;
    pack::diag::Report report;
    bool build_wanted = true;
    bool check_pending = false;
    bool marks_stale = true;
    std::optional<Instant> build_settle_at;
    std::optional<Instant> text_idle_at;

    // Outside changes.
    std::unique_ptr<disk_changes::Reports> watch;
    std::map<std::string, Instant> pending_changes;
    std::deque<Conflict> conflicts;

    // Map editing.
    map_tab::Canvas canvas;
    std::optional<::studio::map::Selection> selection;
    std::optional<story_forms::PickRequest> pick_request;
    Reveal reveal;
    std::optional<std::pair<std::string, size_t>> last_cursor;
    std::optional<std::string> selected_trigger;
    std::optional<std::string> selected_dialog;

    // Screen layout and prompts.
    workspaces::Layout layouts[2];
    std::string default_layouts[2];
    float layout_width = 1280;
    workspaces::Kind active = workspaces::Kind::Map;
    std::optional<workspaces::Kind> active_next;
    bool layouts_ready = false;
    bool solo = false;
    std::optional<Tab> focus_tab;
    bool drawer_open = false;
    DrawerTab drawer_tab = DrawerTab::Problems;
    size_t errors_seen = 0;
    bool leave_prompt = false;
    // The prompt stands for a window close: leaving ends the program.
    bool leave_quits = false;
    // A form field held typed text last frame that is in no file yet.
    bool typing_held = false;
    // Save all waits for the field being typed in to hand its text on.
    bool save_all_due = false;
    palette::Palette palette;
    settings::Window settings;
    TriggerCache trigger_cache;

    // The clock the frame reads (the interface's time under the fixed clock);
    // tests drive their own.
    std::function<Instant()> clock = budget::now;

    // The screen over an open package, as the App builds it: the watcher
    // started (its failure noted in the log), the default layouts for 1280,
    // the build thread given.
    static StudioScreen make(::studio::Workspace workspace, std::unique_ptr<Builds> worker,
                             base::Result<std::unique_ptr<disk_changes::Reports>, std::string> watch);

    // One display frame; at most one action.
    std::optional<Action> frame(const Given& given, ui::settings::StudioPrefs& prefs);

    void request_build();
    void apply_done(::studio::worker::Done done);
    void finish_check();
    std::optional<Action> play();

    // The map under the toolkit's output, where the Map tab laid out its
    // canvas and minimap this frame (map_pass.cpp).
    void draw_map(const Given& given);

    // The toolkit pass (window.cpp).
    std::optional<Action> show(const Given& given, ui::settings::StudioPrefs& prefs);
    void reset_layout(ui::settings::StudioPrefs& prefs);

    // The command actions (actions.cpp). `run_command` reports whether the
    // command produced a result, and that result (which may be no action).
    std::optional<std::optional<Action>> run_command(std::string_view id, ui::settings::StudioPrefs& prefs);
    void undo();
    void redo();
    // `keys`: the command keys in force, to name Save all's.
    void save_selected(const std::map<std::string, std::string>& keys);
    void save_all();
    // Edits in no file yet: the workspace's, or a field's typing.
    bool unsaved() const;
    void delete_selection();
    void clip(uint8_t kind);
    void set_tool();

    // The diagnostics the Problems tab lists: the workspace's, then those of
    // the shown map's install that are not among them.
    std::vector<pack::diag::Diagnostic> problems() const;
    // The screen's own edit went in: builds of older requests are dropped
    // and a new one goes out at once.
    void edited();
    // Typing went in: the build waits for a pause.
    void typed();
    // Saved: a build of the saved files.
    void saved();
    // A message the user must see: in the log, the drawer opened on it.
    void tell(std::string message);

    // Frame steps that read no toolkit (screen.cpp).
    void take_changes(Instant now);
    void refresh_marks();
    // The shell's function-key presses and the queue's key presses as
    // command ids, unless a prompt, the palette, a conflict or a capture
    // holds the keys; the clipboard keys run at once.
    void take_keys(const Given& given, ui::settings::StudioPrefs& prefs, std::vector<std::string_view>& ids);
    // Opens a file of the package in the Script tab.
    void open_request(const std::string& path);
    // Brings the tab to the front in the active workspace, else the other.
    void bring_forward(Tab tab);
    // Switches the workspace at the frame's end, once the tabs drawn this
    // frame took what their fields held.
    void choose_workspace(workspaces::Kind kind);

private:
    // Escape was pressed this frame, before the commands took it.
    bool escape_pressed = false;
    void conflict_window();
};

// The `--studio` option among the program's arguments: nothing, a folder,
// or, without a folder after it (or with one beginning "--"), the start page.
struct StartPageAsked {
    bool operator==(const StartPageAsked&) const = default;
};
using Requested = std::variant<std::monostate, std::filesystem::path, StartPageAsked>;
Requested requested(const std::vector<std::string>& args);

}  // namespace ui::studio
