#include "ui/screens/plain_new_game/plain_new_game.hpp"

#include <algorithm>
#include <cmath>

#include "core/diag/log.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/install/advice.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/items_view/items_view.hpp"
#include "ui/kit/controls/language_picker/picker.hpp"
#include "ui/screens/map_import/modal.hpp"
#include "ui/screens/mobile/recheck.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"
#include "ui/screens/not_found/not_found.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/keyboard.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::plain_new_game {

namespace {
using display::text_scale;

constexpr shell::Color BACKGROUND{0.094f, 0.086f, 0.078f, 1};
constexpr shell::Color PLAIN_GREY{0.65f, 0.62f, 0.55f, 1};
constexpr shell::Color CARD{0.12f, 0.11f, 0.10f, 0.92f};
constexpr shell::Color PICKED{0.8f, 0.35f, 0.08f, 0.25f};
constexpr std::string_view MOVE_WAITS = "saves move: the start waits until the folder is read";


void clear_background() {
    const shell::Size sc = widgets::screen_size();
    if (shell::Shell* sh = shell::active()) sh->gpu().clear(BACKGROUND);
    else chrome::fill({0, 0, float(sc.w), float(sc.h)}, BACKGROUND);
}

std::string trimmed(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(a, b - a + 1));
}

bool on_phone() { return display::DP > 0; }

std::optional<rules::content::HeroClass> hero_class_of(uint8_t i) {
    if (i > 2) return std::nullopt;
    return rules::content::HeroClass(i);
}

}  // namespace

std::vector<ScenarioItem> scenario_items(const std::vector<ScenarioEntry>& entries) {
    std::vector<ScenarioItem> items;
    items.push_back({false, 0, std::string(i18n::tr("Built-in demo: the bandit kingdom")),
                     std::string(i18n::tr("Our own small map and units. Clear both bandit camps."))});
    for (size_t i = 0; i < entries.size(); ++i) {
        const ScenarioEntry& e = entries[i];
        std::string name = trimmed(e.title).empty() ? e.map_name : e.title;
        uint32_t w = 0, h = 0;
        if (e.scenario) w = e.scenario->header.width, h = e.scenario->header.height;
        items.push_back(
            {true, i, name + "  (" + std::to_string(w) + "\u00d7" + std::to_string(h) + ")", e.description});
    }
    return items;
}

ListLayout scenario_layout(size_t items, float screen_width, float top) {
    ListLayout l;
    const size_t entries = items == 0 ? 0 : items - 1;
    l.columns = entries > 10 ? 2 : 1;
    l.rows = (items + l.columns - 1) / l.columns;
    const float width = (screen_width - 120 - 20 * float(l.columns - 1)) / float(l.columns);
    for (size_t k = 0; k < items; ++k) {
        const size_t column = l.rows ? k / l.rows : 0, row = l.rows ? k % l.rows : 0;
        l.items.push_back({60 + float(column) * (width + 20), top + float(row) * 58, width, 52});
    }
    return l;
}

size_t picked_item(size_t entries) { return std::min(SCENARIO_PICKED.slot(), entries); }

ScreenResult scenario_select(const std::vector<ScenarioEntry>& entries, bool install_loaded) {
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h), t = text_scale();
    clear_background();
    // The heading keeps clear of the buttons in the top row: the load button
    // goes under the language box where it would meet the heading, and on
    // a window so narrow that the language box meets it too, the heading
    // and the list move down below both.
    const float heading_right = w / 2 + widgets::measure("MORVEK", 64).width / 2 + 8;
    const bool load_below = w - 196 - 16 - 180 * t < heading_right;
    const float dy = w - 196 < heading_right ? 64 + 36 * t - 24 : 0;
    widgets::text_centered("MORVEK", widgets::GOLD, w / 2, 80 + dy, 64);
    widgets::text_centered(i18n::tr("Choose a scenario"), PLAIN_GREY, w / 2, 114 + dy, 24);

    if (widgets::button("...", true, {60, 20, 48 * t, 32 * t})) {
        new_game::RULES_OPEN.slot() = true;
        return std::nullopt;
    }
    language_picker::picker_box({w - 196, 20, 176, 36});

    const std::vector<ScenarioItem> items = scenario_items(entries);
    const ListLayout layout = scenario_layout(items.size(), w, 140 + dy);
    const size_t picked = picked_item(entries.size());
    ScreenResult result;
    std::optional<size_t> hovered_map;
    for (size_t k = 0; k < items.size(); ++k) {
        const shell::Rect r = layout.items[k];
        const ScenarioItem& item = items[k];
        if (on_phone()) widgets::FINGER_NOW.slot().borrow_mut([&](widgets::Rects& v) { v.push_back(r); });
        chrome::fill(r, CARD);
        if (k == picked) {
            chrome::outline(r, 2, widgets::GOLD);
            chrome::fill({r.x + 2, r.y + 2, r.w - 4, r.h - 4}, PICKED);
        } else {
            chrome::outline(r, 2, PLAIN_GREY);
        }
        widgets::text_fit(item.title, item.map ? widgets::LIGHT : widgets::GOLD, r.x + 12, r.y + 22, r.w - 24, 20);
        const std::vector<std::string> lines = widgets::wrap_cached(item.description, r.w - 24, 16);
        if (!lines.empty()) widgets::text(lines.front(), PLAIN_GREY, r.x + 12, r.y + 42, 16);
        if (widgets::pointer_in(r.x, r.y, r.w, r.h)) {
            if (item.map) hovered_map = k;
            if (widgets::clicked() && !result) {
                SCENARIO_PICKED.slot() = k;
                audio::cue(2);
                result = Screen(screen::ClassSelect{item.map ? std::optional<size_t>(item.entry) : std::nullopt});
            }
        }
    }
    if (result) return result;

    // Left of the language box, in its row: its list opens downwards. Where
    // that row has no room beside the heading, under the language box.
    const shell::Rect load = load_below ? shell::Rect{w - 196, 64, 176, 36 * t}
                                        : shell::Rect{w - 196 - 16 - 180 * t, 20, 180 * t, 36 * t};
    if (widgets::button(i18n::tr("Load a game"), true, load)) {
        if (saves_move::busy()) diag::log(MOVE_WAITS);
        else return Screen(screen::Load{1, {}});
    }

    if (hovered_map) {
        const auto lines = widgets::wrap_cached(items[*hovered_map].description, w - 120, 18);
        for (size_t i = 0; i < lines.size() && i < 4; ++i)
            widgets::text(lines[i], PLAIN_GREY, 60, h - 110 + 22 * float(i), 18);
    } else if (!install_loaded) {
        const float z = std::max(h / 600, 1.0f);
        const float b = std::max(0.12f * h, 34 * z) * t;
        // The steps wrap to the screen and rise above the button as they grow.
        std::vector<std::string> lines;
        const auto add = [&](std::string_view para) {
            for (std::string& l : widgets::wrap_cached(para, w - 120, 16 * z)) lines.push_back(std::move(l));
        };
        if (not_found::phone_screen(w, h)) {
            add(
                i18n::tr("1. Copy the game folder to the Files app: On My iPhone (or iPad) > Morvek, in a "
                         "folder named Quelmarch."));
            add(i18n::tr("2. From a computer: Finder (or iTunes) > the device > Files > Morvek."));
        } else {
            // A desktop finds the game through the variable or its folders.
            add(i18n::tr(qm::install::ADVICE));
        }
        const float y0 = h - 20 * z - b, y1 = y0 - (26 + 20 * float(lines.size())) * z;
        widgets::text_fit(i18n::tr("Quelmarch not found."), widgets::LIGHT, 60, y1, w - 120, 20 * z);
        for (size_t i = 0; i < lines.size(); ++i)
            widgets::text(lines[i], PLAIN_GREY, 60, y1 + (26 + 20 * float(i)) * z, 16 * z);
        if (widgets::button(i18n::tr("Check again"), true, {60, y0, std::min(200 * z * t, w), b}))
            mobile::RECHECK.slot() = true;
    }
    return std::nullopt;
}

std::string attack_line(const rules::units::Stats& s) {
    using qm::data::Stat;
    std::vector<std::string> parts;
    if (s.is_warrior()) parts.push_back(i18n::fill(i18n::tr("attack {n}"), {{"n", s[Stat::AttackBlow]}}));
    if (s.is_shooter()) parts.push_back(i18n::fill(i18n::tr("shot {n}"), {{"n", s[Stat::AttackShot]}}));
    if (s.is_mage()) {
        const std::string_view words[] = {"Life magic {n}", "Elemental magic {n}", "Death magic {n}"};
        const std::string_view word = s.school < 3 ? words[s.school] : std::string_view("magic {n}");
        parts.push_back(i18n::fill(i18n::tr(word), {{"n", s[Stat::MagicPower]}}));
    }
    if (parts.empty()) return std::string(i18n::tr("no attack"));
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out;
}

ClassCard class_card(const rules::content::Content& content, const ScenarioEntry* entry, uint8_t hero_class) {
    using qm::data::Stat;
    ClassCard card;
    const uint32_t row = uint32_t(hero_class) + 1;
    const qm::qmm::Scenario* sc = entry && entry->scenario ? entry->scenario.get() : nullptr;
    if (sc) card.offered = sc->header.offered_classes()[hero_class];
    if (const auto* unit = content.try_unit(row)) {
        card.name = unit->name;
        const auto s = rules::units::Stats::of_level(content, row, 1);
        card.hits = i18n::fill(i18n::tr("Hits {hp}   Defence {blow}/{shot}"),
                               {{"hp", s.max_hp()}, {"blow", s[Stat::DefenceBlow]}, {"shot", s[Stat::DefenceShot]}});
        card.role = s.role() + ": " + attack_line(s);
        card.initiative = i18n::fill(i18n::tr("Initiative {ini}   Actions {act}"),
                                     {{"ini", s[Stat::Initiative]}, {"act", s[Stat::Manevres]}});
    }
    if (sc) {
        const auto& start = sc->header.hero_classes[hero_class];
        card.gold = i18n::fill(i18n::tr("Gold: {gold}"), {{"gold", start.gold & 0xffff}});
        std::string stacks;
        for (const auto& slot : start.troops) {
            if (slot.unit == 0 || slot.count == 0) continue;
            const auto* u = content.try_unit(slot.unit);
            if (!u) continue;
            if (!stacks.empty()) stacks += ", ";
            stacks += std::to_string(slot.count) + " " + std::string(u->name);
        }
        card.stacks = stacks.empty() ? std::string(i18n::tr("alone")) : stacks;
    } else if (const auto cls = hero_class_of(hero_class)) {
        card.gold = i18n::fill(i18n::tr("Gold: {gold}"), {{"gold", content.start_gold(*cls)}});
    }
    return card;
}

std::string hero_name_field(shell::Rect r, shell::Color color, float size) {
    bool& typing = HERO_TYPING.slot();
    if (on_phone()) {
        r.h = std::max(r.h, 48 * display::DP);
        if (widgets::tapped_in(r)) typing = true;
        else if (display::KEYBOARD_CLOSED) typing = false;
    } else {
        typing = true;
    }
    std::string& name = HERO_NAME.slot();
    text_edit::TextEdit& edit = HERO_EDIT.slot();
    if (!widgets::BLOCKED.slot()) {
        std::vector<char32_t> typed = widgets::typed_chars();
        if (widgets::shortcut_held()) typed.clear();
        widgets::EditOptions options = widgets::text_options(false);
        options.max_chars = HERO_NAME_CHARS;
        widgets::edit_keys(name, edit, typed, options);
    }
    widgets::LineStyle style{color, size};
    // The strip over an on-screen keyboard: a desktop has none (a staged
    // screenshot keyboard stands in for a phone's).
    widgets::edit_line_kb(widgets::field_id("hero:name"), name, edit, true, true, r, style,
                          r.y + r.h / 2 + size * 0.35f, typing && widgets::screen_keyboard());
    return name;
}

ScreenResult class_select(std::optional<rules::playthrough::Game>& game,
                          const std::shared_ptr<const rules::content::Content>& base, const ScenarioEntry* entry,
                          const std::shared_ptr<const rules::content::Content>& install, const assets::Assets* art) {
    if (entry && map_import::refused(*entry, (install ? install : base).get())) return Screen(screen::ScenarioSelect{});
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h), t = text_scale();
    clear_background();
    const rules::content::ExperimentalRules rules =
        new_game::EXPERIMENTAL.slot().value_or(rules::content::ExperimentalRules{});
    const auto& over = entry && install ? install : base;
    const rules::content::Content content = over->with_experimental(rules);

    // Laid out for 1000 x 720; a smaller window gets all of it smaller, so
    // the three cards, the name field and Back keep apart and inside: an
    // upright one by its width. An upright phone keeps the full size, the
    // middle card under the finger.
    const float s = h > w && not_found::phone_screen(w, h) ? 1.0f : std::clamp(std::min(w / 1000, h / 720), 0.5f, 1.0f);
    widgets::text_centered(entry ? entry->title : std::string(i18n::tr("Quelmarch")), widgets::GOLD, w / 2, 100 * s,
                           44 * s);
    widgets::text_centered(i18n::tr("Choose who you are."), PLAIN_GREY, w / 2, 140 * s, 26 * s);
    if (entry && entry->later)
        widgets::text_centered(
            i18n::tr("A later campaign map: the original carries gold and army over from the previous one."),
            PLAIN_GREY, w / 2, 168 * s, 18 * s);

    ClassCard cards[3];
    for (uint8_t i = 0; i < 3; ++i) cards[i] = class_card(content, entry, i);
    if (!cards[0].offered && !cards[1].offered && !cards[2].offered) return Screen(screen::MainMenu{});

    const float x0 = (w - 420 * s) / 2;
    widgets::text_fit(i18n::tr("Hero's name (type it; empty: the class's name):"), widgets::LIGHT, x0, 592 * s, 420 * s,
                      18 * s);
    // A phone's field is a finger high; the frame and the text follow it.
    const shell::Rect field{x0, 600 * s, 420 * s, on_phone() ? std::max(36 * s, 48 * display::DP) : 36 * s};
    chrome::fill(field, CARD);
    chrome::outline(field, 2, PLAIN_GREY);
    const std::string name = hero_name_field({x0 + 10 * s, field.y, 400 * s, field.h}, widgets::LIGHT, 20 * s);
    if (name.empty())
        widgets::text(i18n::tr("(the class's name)"), PLAIN_GREY, x0 + 14 * s, field.y + field.h / 2 + 7 * s, 20 * s);

    std::optional<uint8_t> chosen;
    for (uint8_t i = 0; i < 3; ++i) {
        const ClassCard& card = cards[i];
        const shell::Rect r{(w - 960 * s) / 2 + 330 * s * float(i), 180 * s, 300 * s, 380 * s};
        const float cx = r.x + 150 * s;
        bool over_card = false;
        if (card.offered) {
            if (on_phone()) widgets::FINGER_NOW.slot().borrow_mut([&](widgets::Rects& v) { v.push_back(r); });
            over_card = widgets::pointer_in(r.x, r.y, r.w, r.h);
        }
        chrome::fill(r, CARD);
        chrome::outline(r, 2, over_card ? widgets::GOLD : PLAIN_GREY);
        if (art) art->draw_portrait(uint32_t(i) + 1, 0, {cx - 48 * s, 212 * s, 96 * s, 96 * s});
        widgets::text_centered(card.name, widgets::LIGHT, cx, 350 * s, 30 * s);
        widgets::text_centered(card.hits, PLAIN_GREY, cx, 385 * s, 18 * s);
        widgets::text_centered(card.role, PLAIN_GREY, cx, 409 * s, 18 * s);
        widgets::text_centered(card.initiative, PLAIN_GREY, cx, 433 * s, 18 * s);
        if (entry) {
            widgets::text_centered(card.gold, widgets::GOLD, cx, 470 * s, 24 * s);
            const auto lines = widgets::wrap_cached(card.stacks, 280 * s, 17 * s);
            for (size_t l = 0; l < lines.size() && l < 3; ++l)
                widgets::text_centered(lines[l], widgets::LIGHT, cx, (498 + 20 * float(l)) * s, 17 * s);
        } else {
            widgets::text_centered(card.gold, widgets::GOLD, cx, 480 * s, 24 * s);
        }
        if (!card.offered) chrome::fill(r, {0, 0, 0, 0.6f});
        // A click on the card: a press released on it.
        if (card.offered && (widgets::button_state_in(r, r, true) & widgets::CLICKED)) chosen = i;
    }
    if (chosen) {
        if (saves_move::busy()) {
            diag::log(MOVE_WAITS);
            return std::nullopt;
        }
        audio::cue(2);
        items_view::GROUP.slot() = 0;
        items_view::SORT.slot() = 0;
        game = new_game::start_game_with_rules(base, entry, install, *chosen, name, rules);
        return Screen(screen::WorldMap{});
    }
    // Below the cards and the field's row, at the left.
    const float back_h = 44 * s * t;
    const float back_y = std::max(h - 26 * s - back_h, std::min(560 * s + 8 * s, h - back_h));
    if (widgets::button(i18n::tr("Back"), true, {30 * s, back_y, 160 * s * t, back_h}))
        return Screen(screen::ScenarioSelect{});
    return std::nullopt;
}

}  // namespace ui::plain_new_game
