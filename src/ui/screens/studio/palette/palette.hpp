// Stand-in for ui::studio::palette: the command rows are filtered by the words of the query, without ranking and without the map's objects.
// The command palette: a window over the studio that finds a command by a
// few letters of its name and runs it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "packages/pack/load/package.hpp"
#include "ui/screens/studio/commands/commands.hpp"

namespace ui::studio::palette {

struct Palette {
    bool open = false;
    commands::PaletteState state;

    // Opens the window with an empty query and the keyboard in its field.
    void open_empty();
    // Draws the window while it is open; the id of a chosen command, which
    // closes it. Escape closes it too.
    std::optional<std::string_view> show(const pack::load::Package* package, const commands::Overrides& keys);
};

}  // namespace ui::studio::palette
