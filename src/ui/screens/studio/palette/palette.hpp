// The command palette: a box over the studio that finds a command by a few
// letters of its name (ranked by the studio's fuzzy matcher) and runs it.
// The per-frame steps apart from drawing are separate, so the keys of a
// frame can be given without a window.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui/screens/studio/commands/commands.hpp"

namespace ui::studio::palette {

inline constexpr size_t MAX_SHOWN = 300;

struct Row {
    std::string label;
    std::string scope;
    std::string key;
    std::vector<std::string> terms;
    std::string icon;
    std::string command;
    bool enabled = true;
};

// One row per studio command, in the command table's order.
std::vector<Row> command_rows(const commands::Overrides& keys);

// The frame's palette keys, pressed without modifiers.
struct Keys {
    int down = 0, up = 0;
    bool enter = false, escape = false;
};

struct Palette {
    std::string query;
    std::vector<Row> rows;
    std::vector<size_t> ranked;
    std::optional<std::string> open_with;
    std::optional<std::string> ranked_for;
    size_t highlighted = 0;
    bool open = false;
    bool focus = false;

    // The "palette" command: opens at the next frame with an empty query.
    void open_empty() { open_with = std::string(); }
    // A pending opening taken, with the rows it lists.
    void take_request(std::vector<Row> fresh);
    // The keys before the box is drawn: false when Escape closed it.
    bool keys_before(const Keys& keys);
    // The rows shown: the first 300 ranked.
    size_t shown() const { return std::min(ranked.size(), MAX_SHOWN); }
    // After the box: the query's change puts the highlight back on top;
    // Enter on the highlighted row or a click chooses (the first wins),
    // which closes the box and gives the command.
    std::optional<std::string> settle(const Keys& keys, bool query_changed, std::optional<size_t> clicked);

    // One frame: drawn while open; the chosen command's id.
    std::optional<std::string> show(const commands::Overrides& keys);
};

}  // namespace ui::studio::palette
