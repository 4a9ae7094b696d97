#include "ui/screens/new_game/new_game.hpp"

#include "core/i18n/tr.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/listing.hpp"
#include "core/search/unicode.hpp"
#include "core/text/ascii.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/text/language/settings.hpp"
#include "ui/screens/new_game/rows.hpp"

namespace ui::new_game {

void open_list() {
    EXPERIMENTAL.slot() = language::Settings::load().experimental_rules;
    RULES_OPEN.slot() = false;
    RULES_SCROLL.slot() = 0;
    RULES_DRAG.slot() = {};
    PICKED.slot() = 0;
    PICKED_MAP.slot().reset();
    SCROLL.slot() = 0;
    BASE_OPEN.slot() = false;
    MARKS.slot().reset();
    CARD.slot() = false;
    CARD_SCROLL.slot() = 0;
    CARD_H.slot() = 0;
    CARD_DRAG.slot() = {};
}

void open_card() {
    CARD.slot() = true;
    CARD_SCROLL.slot() = 0;
    CARD_H.slot() = 0;
    CARD_DRAG.slot() = {};
}

std::string pick_of(std::string_view file_name) {
    const size_t dot = file_name.rfind('.');
    return std::string(dot == std::string_view::npos ? file_name : file_name.substr(0, dot));
}

std::optional<size_t> tutorial_map(const std::vector<ScenarioEntry>& scenarios) {
    std::optional<size_t>& kept = TUTORIAL.slot();
    kept.reset();
    if (!chrome::win("Win-marble")) return std::nullopt;
    const auto done = game_texts::ui_text("Tutorial", "Completed");
    if (done && search::unicode::trim(*done) == "1") return std::nullopt;
    if (language::Settings::load().tutorial_completed) return std::nullopt;
    if (const auto games = rules::save::games_dir())
        for (const auto kind : {rules::save::SaveKind::Manual, rules::save::SaveKind::Auto})
            if (!rules::save::list(*games, kind).empty()) return std::nullopt;
    const auto name = game_texts::ui_text("Tutorial", "Tutorial_MapName");
    if (!name) return std::nullopt;
    const std::string_view want = search::unicode::trim(*name);
    for (size_t i = 0; i < scenarios.size(); ++i)
        if (::text::ascii::iequals(search::unicode::trim(scenarios[i].map_name), want)) return kept = i;
    return std::nullopt;
}

std::optional<SlotSave> map_slot_of(const std::filesystem::path& map) {
    const auto games = rules::save::games_dir();
    if (!games) return std::nullopt;
    auto slot = rules::save::map_slot(*games, rules::save::map_slot_key_of_file(map.filename().string()));
    if (!slot) return std::nullopt;
    return SlotSave{slot->first, slot->second};
}

}  // namespace ui::new_game

namespace ui {

namespace {

// A typed name stays on its one log line.
std::string without_controls(std::string_view s) {
    std::string out;
    for (char c : s)
        if ((unsigned char)c >= 0x20 && c != 0x7f) out += c;
    return out;
}

}  // namespace

std::string play_game_line(const rules::playthrough::Game& game, std::string_view tag,
                           std::optional<std::string_view> map) {
    std::string label = map ? without_controls(*map) : "demo";
    if (game.origin) {
        if (const auto* m = std::get_if<rules::save::MapRef>(&*game.origin)) label = m->file;
        else if (const auto* p = std::get_if<rules::save::PackRef>(&*game.origin)) label = p->id + "/" + p->map;
    }
    std::string type, name;
    if (!game.squad.empty()) type = game.squad.front().name(*game.content);
    if (!game.squad.empty()) name = without_controls(game.hero_name());
    const auto cell = game.tile();
    return "GAME " + std::string(tag) + ": map «" + label + "», hero " + type + " «" + name + "» at (" +
           std::to_string(cell.first) + ", " + std::to_string(cell.second) + "), gold " + std::to_string(game.gold) +
           ", mana " + std::to_string(game.mana) + ", squad " + std::to_string(game.squad.size());
}

}  // namespace ui
