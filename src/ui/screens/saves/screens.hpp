// The load and save screens: one frame function each, run by the App while
// its screen is current; neither opens nor writes a game behind the App's
// back except the save screen's own write.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/screens/saves/book.hpp"
#include "ui/screens/saves/lacking_box.hpp"
#include "ui/screens/screen/screen.hpp"

namespace rules::playthrough {
class Game;
}

namespace ui::saves {

// A message box with one OK: answered (true) by OK, Escape, Enter or its
// close; with `offer`, the missing-mod offer's body, status line and button.
bool load_failed_box(std::string_view title, std::string_view body, LackingBox* offer = nullptr);

// `under` draws the game's map beneath the window (none: the title backdrop).
// A chosen save goes to `pending_load`; `load_message` is shown until closed.
ScreenResult load_screen(const rules::playthrough::Game* game, const std::function<void()>& under, LoadView& view,
                         std::optional<std::string>& pending_load, std::optional<std::string>& load_message,
                         LackingBox* offer = nullptr);

// The load screen's bottom row in design units of its book: the desktop's
// own places while Folder has room between its neighbours, else the row
// shared out; Record's width is 0 when it is not shown.
struct BottomRow {
    struct Place {
        float x = 0, w = 0;
    };
    Place clear, folder, record, load, cancel;
};
BottomRow bottom_row(const Book& b, bool record);

// The record file the selected save names, when it is a local save whose
// record has a well-formed name and lies in its games folder's replays.
std::optional<std::filesystem::path> record_of(const LoadView& view);

// A typed save name holds at most this many characters.
inline constexpr size_t NAME_CHARS = 60;
// The save screen's first row: the name being typed with its caret.
Row new_save_row(const SaveView& view, std::string_view title);

// The book row of the save a typed name writes over: 1 + its index among
// the saves when one has the trimmed name, else 0 (the new save's row).
size_t typed_row(const std::vector<rules::save::ListedSave>& saves, std::string_view typed);

ScreenResult save_screen(const rules::playthrough::Game& game, const std::function<void()>& under, SaveView& view,
                         bool quick_allowed, std::optional<std::string>& notice);

}  // namespace ui::saves
