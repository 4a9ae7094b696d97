// One window in the look of the source game's event window: the day report,
// the victory and defeat windows, map events, village offers and messages.
// A plain record that the constructors here or the calling screen fill; the
// App queues them and draws the front one each frame (draw.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ui/kit/draw/chrome/chrome.hpp"

namespace rules::playthrough {
struct BattleResult;
struct DayReport;
class Game;
}  // namespace rules::playthrough
namespace rules::content {
class Content;
}

namespace ui::dialog {

// What draw_content answers.
enum Answer : uint8_t { OK = 0, YES = 1, NO = 2, LOAD_LAST = 3, OPEN = 4 };

enum class Resource : uint8_t { Gold = 0, Mana = 1, Income = 2, Wages = 3, Experience = 4 };

struct Portrait {
    uint32_t unit = 0;
    bool operator==(const Portrait&) const = default;
};
// Scaled to fit 220 x 128 design pixels, outlined.
struct Custom {
    chrome::Texture texture;
    bool operator==(const Custom&) const = default;
};
// A window picture at its own size in a one-pixel frame.
struct Framed {
    chrome::Texture texture;
    bool operator==(const Framed&) const = default;
};
// A window picture at its own size.
struct Art {
    chrome::Texture texture;
    bool operator==(const Art&) const = default;
};
using Picture = std::variant<Portrait, Custom, Framed, Art>;

enum class TipKind : uint8_t { Item = 0, Spell = 1, None = 2 };

// The icon a held press began on, with the pointer at that moment.
struct PinnedTip {
    uint32_t id = 0;
    TipKind kind = TipKind::Item;
    float x = 0, y = 0;
    bool operator==(const PinnedTip&) const = default;
};

struct Dialog {
    std::optional<double> not_before;
    std::string title;
    std::vector<std::string> lines;
    std::vector<std::pair<Resource, std::string>> resources;
    std::vector<uint32_t> items_received;
    std::vector<uint32_t> spells_learnt;
    std::vector<uint32_t> units_joined;
    std::vector<uint32_t> units_departed;
    std::vector<uint32_t> items_lost;
    std::optional<std::string> markup;
    std::optional<std::string> note;
    std::optional<std::string> picture_caption;
    std::optional<Picture> picture;
    std::optional<PinnedTip> pinned_tip;
    // A tip that shows at its own point whatever the pointer does: a staged
    // screenshot's hover preview.
    std::optional<PinnedTip> staged_tip;
    size_t scroll = 0;
    std::optional<uint16_t> event;
    // 1 for an event window of the map's script, 0 for every other window.
    uint16_t kind = 0;
    // The location whose village offer the dialog puts.
    std::optional<uint64_t> offer_at;
    float section_scroll = 0;
    bool report = false;
    bool question = false;
    bool offer_question = false;
    bool offer = false;
    bool chime = false;
    bool announced = false;
    bool defeat = false;
    bool can_load = false;
    // The defeat window's exit leads back to the studio the game was played from.
    bool to_studio = false;
    bool load_on_yes = false;
    bool ok_armed = false;
    // The offer to continue the session that was cut off.
    bool session = false;

    bool operator==(const Dialog&) const = default;

    // An empty dialog with the title ("new" is taken by the language).
    static Dialog create(std::string title);
    static Dialog day_report(const rules::playthrough::Game& game, const rules::playthrough::DayReport& report);
    static Dialog day_report(const rules::content::Content& content, const rules::playthrough::DayReport& report);
    static Dialog defeat_window(bool can_load);
    // Only a won battle gives a dialog; `left_behind` counts the won items
    // that found no room in the pack (the battle result does not carry it).
    static std::optional<Dialog> victory(const rules::playthrough::BattleResult& result, uint32_t left_behind = 0);
};

// The source game's text of section "Event" in a Russian interface, else
// the English fallback through i18n::tr.
std::string caption_text(std::string_view key, std::string_view fallback);
// The same rule for any section.
std::string caption_text_in(std::string_view section, std::string_view key, std::string_view fallback);
std::string resource_word(uint8_t kind);
// Removes the markup characters "^", "@", "|" and "*".
std::string strip_markup(std::string_view text);
// Appends "\r\n\r\n^", the prefix and the stripped text.
void victory_markup(std::string& markup, std::string_view prefix, std::string_view text);
// Every `from` in the text replaced by `to`, left to right in one pass.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

}  // namespace ui::dialog
