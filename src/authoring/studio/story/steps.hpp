// The file changes of the story tabs' commands: document edits of one
// trigger or dialog, the garrison repair of a row, and the step lists that
// create triggers, dialogs, choices and template triggers with their texts
// in every language. Nothing here touches a file; apply_steps runs a list
// through the workspace.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/studio/story/story.hpp"
#include "authoring/studio/workspace.hpp"

namespace studio::story {

doc::DocEdit set_when(std::string_view trigger, Row event);
// One edit setting the list (one row on one line, more one per line), a
// removal of the key when empty and asked, else nothing.
std::vector<doc::DocEdit> list_edit(doc::Path path, std::string_view key, std::vector<Row> rows,
                                    bool remove_when_empty);
std::vector<doc::DocEdit> set_trigger_list(std::string_view trigger, std::string_view key, std::vector<Row> rows,
                                           bool remove_when_empty);
doc::DocEdit set_dialog_key(std::string_view dialog, std::string_view key, std::optional<Row> value);
doc::DocEdit drop_choice(std::string_view dialog, std::string_view choice);
doc::DocEdit add_choice(std::string_view dialog, std::string_view choice, std::string_view text_key);
doc::DocEdit new_dialog(std::string_view id, std::string_view title_key, std::string_view text_key);
doc::DocEdit new_trigger(std::string_view id, std::string_view map, Row event, std::vector<Row> actions);
// Keeps `garrison` and `of` of an add_units or remove_spells row in step
// with whether its main value is "garrison".
void fix_garrison(Section section, Row& row, std::string_view building);

// A new entry's id and the steps that make it, in order.
struct Created {
    std::string id;
    std::vector<Step> steps;
};

// Ids are free against the package and against the current texts of the
// files they go to, so two creations before the next build differ.
Created new_trigger_steps(const pack::load::Package& package, std::string_view map, const TextSource& texts);
Created new_dialog_steps(const pack::load::Package& package, std::string_view map, const TextSource& texts);
base::Result<Created, std::string> add_choice_steps(const pack::load::Package& package, std::string_view dialog,
                                                    const TextSource& texts);
base::Result<Created, std::string> template_steps(const pack::load::Package& package, std::string_view map,
                                                  std::string_view tmpl, const TextSource& texts);

// A window shows at most this many choices.
inline constexpr std::size_t MAX_CHOICES = 5;

// The workspace's current texts (open documents before the disk), while
// the workspace lives.
TextSource texts_of(const Workspace& ws);
// The steps in order as one undo step under the label; the first that
// fails undoes the others.
Error apply_steps(Workspace& ws, const std::vector<Step>& steps, const std::string& label);

}  // namespace studio::story
