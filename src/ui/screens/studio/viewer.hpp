// The body of every tab of the studio's docking area. The toolkit pass
// builds a viewer before it draws the area, lending it the parts of the
// screen the tabs read and change, and reads its requests back afterwards.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "authoring/studio/map/map_view.hpp"
#include "authoring/studio/map/selection.hpp"
#include "authoring/studio/story/steps.hpp"
#include "authoring/studio/workspace.hpp"
#include "packages/pack/diag/report.hpp"
#include "packages/pack/load/package.hpp"
#include "ui/screens/studio/map_tab/actions.hpp"
#include "ui/screens/studio/map_tab/canvas.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/screens/studio/story_forms/pick_request.hpp"
#include "ui/screens/studio/tab.hpp"

namespace ui::studio {

struct Viewer {
    // Lent by the screen for one pass.
    ::studio::Workspace& workspace;
    std::optional<size_t>& selected_doc;
    std::vector<std::string>& log;
    ::studio::map::MapView& map_view;
    map_tab::Canvas& canvas;
    std::optional<::studio::map::Selection>& selection;
    const pack::diag::Report& report;
    Reveal& reveal;
    std::optional<std::pair<std::string, size_t>>& last_cursor;
    std::optional<std::string>& selected_trigger;
    std::optional<std::string>& selected_dialog;
    std::optional<story_forms::PickRequest>& pick_request;
    // The package of the last good build.
    std::shared_ptr<const pack::load::Package> built_package;
    // No package yet because a read failed (the screen's read_failed).
    bool read_failed = false;
    // The shown map's last build gave no map.
    bool build_failed = false;

    // Asked of the screen, read back after the area is drawn.
    std::optional<std::string> open_request;
    bool typed = false;
    bool map_edited = false;
    // The package changed: a fresh build.
    bool build_request = false;
    // Another map was chosen: a build of it and the view fitted.
    bool map_switched = false;
    // A stamp was armed from the Stamps list: the Map tab comes forward.
    bool stamp_chosen = false;
    // The key bindings in force, for the tips of the Map tab's buttons.
    const commands::Overrides* keys = nullptr;
    // The Inspector writes each field's key under its label.
    bool field_keys = false;
    TriggerCache* trigger_cache = nullptr;

    static Viewer lend(StudioScreen& screen);

    // The tab's title in the language in force.
    std::string title(Tab tab) const;
    // One tab's body in the area it is given.
    void ui(Tab tab);
    // A selection made on the map becomes the studio's.
    void select(const ::studio::map::Selection& chosen);
    void problems();
    void output();

    // The Map tab (map_tab/actions.cpp): the shown map's layer set, a
    // frame's deferred action carried out, brush results made one undo step
    // and shown at once.
    ::studio::layers::Set layer_set() const;
    void run(const map_tab::Act& act);
    void commit(const std::string& label, const std::string& map, const std::vector<::studio::edit::Edit>& edits,
                const std::vector<map_tab::Painted>& cells);
    // A problem row was clicked: show it on the map and in the Script tab.
    void problem_clicked(const pack::diag::Diagnostic& problem);

    // The Variables tab (story_vars/tab.cpp): a rename across every story
    // file as one undo step, and the cell of where a variable is used.
    void variables_tab();
    void rename_variable(const pack::load::Package& package, std::string_view old_name, std::string_view new_name);
    void usage_cell(const pack::load::Package& package, std::string_view name);

    // The Dialogs tab (story_dialogs/tab.cpp): a one-line cell that commits
    // a changed text when it lets go, one edit as one undo step (a texts
    // file made in the same step when the language has none yet).
    void dialogs_tab();
    std::optional<std::string> inline_cell(const std::pair<std::string, std::string>& key, const std::string& current);
    void apply_one(const std::string& path, std::string_view label, const ::studio::doc::DocEdit& edit);
    void apply_text(const std::string& path, std::string_view label, const ::studio::doc::DocEdit& edit);
    void new_choice(const pack::load::Package& package, const std::string& dialog);

    // The Triggers tab (story_ws/triggers_tab.cpp): a creation's steps as
    // one undo step, the new trigger selected.
    void triggers_tab();
    void trigger_tab();
    void create_trigger(std::string_view label, const base::Result<::studio::story::Created, std::string>& result);

    // The Stamps tab's list; Paste arms a stamp (map_tab/stamps_dock.cpp).
    void stamps_dock();

private:
    void dialogs_body();
    void other_body(Tab tab);
    // The tabs of files/, script/ and layers_tab/.
    void files_tab();
    void script_tab();
    void minimap_tab();
    void layers_tab();
    void inspector_tab();
};

// The problems the Problems tab lists: the workspace's, then those of the
// shown map's build that are not among them nor told at a line already
// listed with the same severity.
std::vector<pack::diag::Diagnostic> problem_list(const std::vector<pack::diag::Diagnostic>& workspace,
                                                 const std::vector<pack::diag::Diagnostic>& report);
// The row's location: the file, ":" and the line, then " [context]".
std::string location_of(const pack::diag::Diagnostic& problem);
// One row of the problems list; true when it was clicked.
bool problem_row(const pack::diag::Diagnostic& problem, size_t index);

}  // namespace ui::studio
