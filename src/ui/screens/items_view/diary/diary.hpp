// The hero window's diary: five tabs of rows (quests under way, completed,
// rumours, messages, the chronicle), their list lines and entry texts, the
// tab and selection rules shared by the wide window and the phone diary,
// the phone layout, and the chronicle list, whose lines are kept while the
// rows, the width, the size and the language stay the same.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/journal/rows.hpp"
#include "ui/screens/items_view/states.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/map/story/lines.hpp"

namespace rules::playthrough {
class Game;
}

namespace ui::items_view {

inline constexpr uint8_t TABS = 5, CHRONICLE = 4;

std::string tab_label(uint8_t tab);
std::string empty_text(uint8_t tab);
// The source game's "Hero" text in Russian, else the English text.
std::string hero_text(std::string_view key, std::string_view english);

// The rows of a tab: the journal's (quests newest first) or the chronicle's.
using Rows = std::shared_ptr<const std::vector<rules::journal::Row>>;
Rows tab_rows(const rules::playthrough::Game& game, uint8_t tab);
std::vector<story::Line> tab_lines(const rules::playthrough::Game& game, uint8_t tab,
                                   const std::vector<rules::journal::Row>& rows);
std::string heading_text(const rules::playthrough::Game& game, uint8_t tab, uint32_t chapter);

// A change of tab: true (and one button cue) when it changed.
bool choose_tab(HeroWindowState& st, uint8_t tab);
// Right and Left with wrap-around.
uint8_t next_tab(uint8_t tab, int step);
// `selected` kept below the row count: the last row on the chronicle.
void clamp_selection(HeroWindowState& st, size_t rows);
// Up and Down on the journal tabs.
void move_selection(HeroWindowState& st, size_t rows, bool up, bool down);

// Entry texts.
std::vector<uint8_t> parts_of(uint8_t tab, bool has_text);
struct DiaryLine {
    std::string text;
    bool last = false;
    shell::Color color;
    float size = 0;
    uint8_t face = 0;
    // A row of an entry's paragraph: spread over the width unless it is the
    // paragraph's last; every other line is centred.
    bool justify = false;
};
using Wrapper = std::vector<std::string> (*)(std::string_view text, float width, float size, uint8_t face);
std::vector<DiaryLine> diary_lines_of(const rules::journal::Row& row, uint8_t tab, const std::vector<uint8_t>& parts,
                                      bool compact, float width, float title_size, float body_size, Wrapper wrap);
std::vector<DiaryLine> diary_lines_of(const rules::journal::Row& row, uint8_t tab, const std::vector<uint8_t>& parts,
                                      bool compact, float width, float title_size, float body_size);

// The phone diary's areas.
struct PhoneDiaryAreas {
    std::optional<shell::Rect> watch;
    std::array<shell::Rect, 5> tabs{};
    shell::Rect list, list_scrollbar, entry_title, entry, entry_scrollbar, close;
};
PhoneDiaryAreas phone_diary_areas(shell::Rect content, bool upright, bool has_record, bool chronicle, float k, float T);
// At most two lines: the first, then the rest joined and shortened with "…".
std::vector<std::string> two_lines(std::string_view text, float width, float size);
// The title cut from its end, by characters, to fit (never below three).
std::string cut_to_fit(std::string_view title, float width, float size);

// The chronicle list.
struct ListGeometry {
    shell::Rect text, box, scrollbar;
    float R = 0, F = 0, u = 1;
    bool compact = false;
};
// The visual lines, remembered while the key stays.
struct ChronicleKey {
    size_t rows = 0;
    double last_time = 0;
    float width = 0, size = 0;
    uint8_t lang = 0;
    bool operator==(const ChronicleKey&) const = default;
};
struct ChronicleMemo {
    std::optional<ChronicleKey> key;
    std::vector<story::Visual> lines;
};
inline constinit local::Local<ChronicleMemo> CHRONICLE_MEMO{[] { return ChronicleMemo(); }};
const std::vector<story::Visual>& chronicle_visual_of(const rules::playthrough::Game& game,
                                                      const std::vector<rules::journal::Row>& rows, float width,
                                                      float size);
// The earliest first line from which the rest fit into c units of R.
size_t last_start(const std::vector<story::Visual>& lines, float capacity);
void chronicle_list(const rules::playthrough::Game& game, HeroWindowState& st,
                    const std::vector<rules::journal::Row>& rows, const ListGeometry& g, bool up, bool down);

// The wide diary list and entry box (tabs 0 to 3).
void diary_list(const rules::playthrough::Game& game, HeroWindowState& st, const std::vector<rules::journal::Row>& rows,
                shell::Rect box, float s, float F, bool keys_moved);
void entry_box(HeroWindowState& st, const std::vector<rules::journal::Row>& rows, shell::Rect box, float s, float A,
               float B, bool compact, std::optional<std::string_view> caption);
// The open reader of `st` (reader or list_reader) in the box, scrolled by
// the entry's scroll; rows of the tab as the entry box takes them.
void reader_box(HeroWindowState& st, const std::vector<rules::journal::Row>& rows, shell::Rect box, float s, float A,
                float B, std::optional<std::string_view> caption);

}  // namespace ui::items_view
