// The save book: the paged list of saves that the load and save screens
// share, their states, the rows made from listed saves, the background
// filling of their metadata and the window they are drawn in. Laid out in
// design units of a 594-unit-wide window scaled by the interface scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/save/listing.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/kit/base/text_edit/text_edit.hpp"
#include "ui/kit/controls/widgets/press.hpp"

namespace ui::saves {

enum class Badge : uint8_t { None, Cloud, Waiting };

struct Row {
    std::optional<std::pair<size_t, size_t>> selection;
    std::optional<size_t> caret;
    std::string name;
    std::string detail;
    std::string stamp;
    bool pinned = false;
    bool dim = false;
    bool grey = false;
    bool fixed = false;
    Badge badge = Badge::None;
};

// The local tab the load screen last showed; changed only by its tab buttons.
inline constinit local::Local<rules::save::SaveKind> LAST_TAB{[] { return rules::save::SaveKind::Manual; }};

struct LoadView {
    std::optional<size_t> requested;
    std::vector<rules::save::ListedSave> saves;
    std::optional<std::pair<std::filesystem::path, std::string>> delete_ask;
    std::optional<std::string> notice;
    std::optional<std::string> downloading;
    std::optional<std::string> cloud_notice;
    size_t selected = 0;
    size_t first = 0;
    uint64_t cloud_serial = 0;
    bool clear_ask = false;
    rules::save::SaveKind tab = rules::save::SaveKind::Manual;
    bool filled = false;
    bool from_menu = false;
    bool cloud = false;
    // A row was clicked since the screen opened: the row selected at
    // opening needs a click before a second one loads it.
    bool armed = false;
    // Listed while a move of old saves was still running.
    bool listed_while_moving = false;
    // Files of the listed folder whose metadata could not be read.
    size_t unreadable = 0;

    // The remembered tab, or the other one when it is empty.
    static LoadView make(bool from_menu);
    // Lists the current tab again; its metadata fills anew.
    void refresh();
};

struct SaveView {
    std::string name;
    text_edit::TextEdit edit;
    std::vector<rules::save::ListedSave> saves;
    std::optional<size_t> requested;
    size_t first = 0;
    std::optional<std::string> status;
    bool filled = false;
    // A phone's keyboard is up only once the new save's row is tapped.
    bool keyboard = false;
    // The press followed over the new save's row, for that tap.
    widgets::Press row_press;
    bool from_menu = false;

    static SaveView make(bool from_menu);
};

// An interface text the source game also has: its own text in Russian,
// otherwise the English text translated.
std::string own(std::string_view section, std::string_view key, std::string_view english);

// Now in whole seconds since 1970 (0 before it), as the save screen shows it
// and every save is stamped: the system clock, or in a scripted run (the
// interface clock fixed) that names its day with MORVEK_TODAY, noon of that
// day and the interface's seconds since, so its pictures repeat exactly.
uint64_t now_seconds();

// "Time: {date}" of seconds since 1970, in local time unless the
// interface clock is fixed.
std::string time_line(uint64_t seconds);
// The same at a given offset from UTC in seconds.
std::string time_line_at(uint64_t seconds, int64_t offset);

// Reads what the store's cache holds, drops unreadable saves, requests the
// rest around the first visible row and sorts once all is read; the
// selection (when given) follows its save.
void fill_metas(std::vector<rules::save::ListedSave>& saves, std::optional<size_t>& requested, bool& filled,
                size_t first, size_t* selected, size_t* unreadable = nullptr);

Row row_of(const rules::save::ListedSave& save);

// The characters of the text shown in `width` around the caret.
std::string caret_window(std::string_view text, size_t caret, float size, float width);
std::string caret_window(std::string_view text, size_t caret, const std::vector<float>& xs, float width);

// Rows a page of the desktop book for a list height and text size.
size_t rows_per_page(float list_height, float text_size);

struct RowsOut {
    std::optional<size_t> clicked;
    std::optional<size_t> delete_clicked;
    std::optional<size_t> pin_clicked;
};

struct Book {
    float dp = 0;
    float unit = 1;
    uint8_t layout = 2;
    float x = 0, y = 0, width = 0, height = 0;
    float k = 1;
    float text_size = 1;
    float growth = 0;
    float list_height = 350;
    float tab_line = 426;
    float button_y = 443;
    float button_height = 28;
    bool tabbed = false;
    bool closed = false;

    // Lays out and draws the window frame with its title.
    static Book at(std::string_view title, bool in_game, bool save_screen, bool load_screen);
    // The same geometry without drawing.
    static Book place(bool in_game, bool save_screen, bool load_screen);
    // The rectangle of the visible row at that position from the first.
    shell::Rect row_rect(size_t shown) const;
    // The design distance between rows, and the phone form's unit (0 on the desktop layout).
    float row_pitch() const;
    float phone_unit() const;
    void page(std::string_view left, std::string_view right) const;
    // The list's rows, each made by row_at only when its page shows: a
    // folder of many saves costs no more a frame than a page of them.
    RowsOut rows(size_t count, const std::function<Row(size_t)>& row_at, size_t selected, size_t& first,
                 bool buttons) const;
    RowsOut rows(const std::vector<Row>& rows, size_t selected, size_t& first, bool buttons) const;
    // A design rectangle of the window on the screen.
    shell::Rect at_design(float dx, float dy, float dw, float dh) const;
    size_t per_page() const;
};

void draw_pin(shell::Rect r, bool pinned, bool held);
// The cloud badge of a row: a cloud, or an hourglass while waiting for upload.
void draw_badge(shell::Rect box, Badge badge);

}  // namespace ui::saves
