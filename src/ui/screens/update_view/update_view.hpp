// The update window: a newer release with what changed and its page; the
// automatic check once per run, the title's status line and its check now,
// the line about an installed update, and a made-up offer for scenes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"
#include "services/update/mode.hpp"
#include "services/update/status.hpp"

namespace ui::update_view {

inline constinit local::Local<bool> STARTED{[] { return false; }};
inline constinit local::Local<bool> BY_HAND{[] { return false; }};
inline constinit local::Local<bool> LATER{[] { return false; }};
inline constinit local::Local<bool> TOLD{[] { return false; }};
inline constinit local::Local<bool> ASKED{[] { return false; }};
inline constinit local::Local<float> SCROLL{[] { return 0.0f; }};
// A scripted run whose header asks for it checks as the program proper does;
// other scripted and captured runs reach no feed.
inline constinit local::Local<bool> SCRIPT_CHECKS{[] { return false; }};

// Once per frame: the automatic check's one chance, then the installer.
void tick(update::Mode mode);
bool wanted(update::Mode mode, bool may_show);
// Draws the open window; true when the player chose to restart now.
bool frame(bool restart_possible);
std::string status_label();
// The label and, after a failed check or install, why (the Options row).
std::string status_line();
void check_by_hand();
// The title's update row once a check has news (its status; a tap checks
// again) and, in Staged, the installed-update line.
void title_line();
// Whether title_line shows the installed-update line this frame.
bool installed_line();
void stage_offer();
// One or two buttons at the bottom of the area; the clicked one's index.
std::optional<std::size_t> buttons(shell::Rect area, const std::vector<std::string>& labels, bool phone);

// What the notes list shows: one row per drawn line.
struct Row {
    std::string text;
    shell::Color color;
    float indent = 0;
    bool gap = false;  // a space above it
};
std::vector<Row> note_rows(const std::vector<update::Note>& notes, float width, float size);
// The window's rectangle on a screen of w x h without the phone layout.
shell::Rect desktop_rect(float w, float h, bool notes, float k, float text_size);

}  // namespace ui::update_view
