// The hero class choice: three portraits, the class's description, bonus
// and level-1 statistics, the hero's name, and Start (or Continue a game
// kept for the map); Start builds the game and goes to the world map.
#include <algorithm>
#include <cmath>

#include "core/diag/log.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/data/vocab.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/units/stats.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/items_view/items_view.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/screens/map_import/modal.hpp"
#include "ui/screens/new_game/class_rows.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/new_game/rows.hpp"
#include "ui/screens/saves/question_box.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"
#include "ui/screens/plain_new_game/plain_new_game.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/screens/new_game/win.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::new_game {

namespace {

using shell::Rect;
constexpr shell::Color INK{0.16f, 0.1f, 0.05f, 1};

void clear_visit() {
    CLASS_READY.slot() = false;
    MAP_SLOT_SAVE.slot().reset();
    HERO_ASK.slot() = false;
}

}  // namespace

const std::array<ClassInfo, 3> CLASSES{{
    {"Hero0",
     "A veteran of many cruel battles, the Knight has superb experience of war. Under the Church's protection he can "
     "withstand hostile spells.",
     "The army of this hero takes 10% less damage from enemy attacks (magic excepted)."},
    {"hero1",
     "The Archmage can call on the mighty forces of the world that ordinary people cannot command. In battle he binds "
     "the enemy.",
     "The Archmage casts spells twice as fast for 50% less mana, but his army gets no bonuses."},
    {"hero2",
     "The Ranger is a fast and accurate shot who finds his way anywhere. Watching nature, he has learnt the secrets of "
     "healing wounds fast.",
     "The army of this hero travels 20% faster, and the wounded heal 20% of their hits every day."},
}};

std::string text_or(std::string_view section, std::string_view key, std::string_view english) {
    if (i18n::lang() == i18n::Lang::Russian)
        if (auto t = game_texts::ui_text(section, key)) return *t;
    return std::string(i18n::tr(english));
}

std::vector<std::pair<std::string, std::string>> stat_rows(const rules::content::Content& c, uint32_t unit) {
    using qm::data::Stat;
    std::vector<std::pair<std::string, std::string>> rows;
    if (!c.try_unit(unit)) return rows;
    const rules::units::Stats s = rules::units::Stats::of_level(c, unit, 1);
    const auto add = [&](std::string_view key, std::string_view english, std::string value) {
        rows.emplace_back(text_or("Skills", key, english), std::move(value));
    };
    add("SHit", "Hits", std::to_string(s.max_hp()));
    if (s[Stat::AttackBlow] >= 1) add("SAttackBlow", "Melee attack", std::to_string(s[Stat::AttackBlow]));
    if (s[Stat::DefenceBlow] >= 1) add("SDefenceBlow", "Melee defence", std::to_string(s[Stat::DefenceBlow]));
    if (s[Stat::AttackShot] >= 1) add("SAttackShot", "Ranged attack", std::to_string(s[Stat::AttackShot]));
    if (s[Stat::DefenceShot] >= 1) add("SDefenceShot", "Ranged defence", std::to_string(s[Stat::DefenceShot]));
    if (s[Stat::MagicPower] > 0 && s.school < 3) {
        static constexpr std::string_view KEYS[] = {"SMagicLife", "SMagicElemental", "SMagicDeath"};
        static constexpr std::string_view NAMES[] = {"Life magic power", "Elemental magic power", "Death magic power"};
        add(KEYS[s.school], NAMES[s.school], std::to_string(s[Stat::MagicPower]));
    }
    const int32_t life = s[Stat::ProtectLife], death = s[Stat::ProtectDeath], elem = s[Stat::ProtectElemental];
    if (death >= 1 && life == death && death == elem) {
        add("SProtectAllMagic", "Immunity to magic", std::to_string(death) + "%");
    } else {
        // Without the one immunity row each school shows under its own condition.
        if (life > 0) add("SProtectLife", "Life magic protection", std::to_string(life) + "%");
        if (death >= 1) add("SProtectDeath", "Death magic protection", std::to_string(death) + "%");
        if (elem >= 1) add("SProtectElemental", "Elemental magic protection", std::to_string(elem) + "%");
    }
    add("SInitiative", "Initiative", std::to_string(s[Stat::Initiative]));
    add("SManevres", "Actions", std::to_string(s[Stat::Manevres]));
    return rows;
}

std::array<bool, 3> usable_classes(const std::array<bool, 3>& offered, const rules::content::Content& c) {
    std::array<bool, 3> out{};
    for (size_t i = 0; i < 3; ++i) out[i] = offered[i] && c.try_unit(uint32_t(i) + 1) != nullptr;
    return out;
}

ScreenResult class_select(std::optional<rules::playthrough::Game>& game,
                          const std::shared_ptr<const rules::content::Content>& base, const ScenarioEntry* entry,
                          const std::shared_ptr<const rules::content::Content>& install, const assets::Assets* art) {
    if (!entry) return plain_new_game::class_select(game, base, entry, install, art);
    if (map_import::refused(*entry, (install ? install : base).get())) return Screen(screen::ScenarioSelect{});
    if (!chrome::win("Win-marble")) return plain_new_game::class_select(game, base, entry, install, art);
    const rules::content::ExperimentalRules house = EXPERIMENTAL.slot().value_or(rules::content::ExperimentalRules{});
    const auto& over = install ? install : base;
    const auto content = std::make_shared<const rules::content::Content>(over->with_experimental(house));

    main_menu::draw_backdrop(false);
    const float ts = std::max(display::TEXT_SIZE, 1.0f);
    const float design_h = 516 + 34 * (ts - 1);
    const shell::Size sc = widgets::screen_size();
    ScaleGuard guard;
    auto placed = window_layout::portrait_title_now(632, design_h);
    if (!placed.placed) placed = window_layout::sideways_now(632, design_h);
    float k;
    Rect win;
    if (placed.placed) {
        k = placed.k;
        display::WINDOW_K = k;
        win = {placed.x, placed.y, placed.w, placed.h};
    } else {
        k = chrome::k();
        const float ww = 632 * k, wh = design_h * k;
        win = {std::round((float(sc.w) - ww) / 2),
               std::max(0.0f, std::min(chrome::canvas_top() + 202 * k, float(sc.h) - wh)), ww, wh};
    }
    const auto at = [&](float x, float y, float w, float h) {
        return Rect{win.x + x * k, win.y + y * k, w * k, h * k};
    };
    const game_look::WindowOut out =
        game_look::window_styled(win, text_or("NewHero", "Title", "The hero's starting characteristics"), 0, true);

    const std::array<bool, 3> offered = usable_classes(
        entry->scenario ? entry->scenario->header.offered_classes() : std::array<bool, 3>{true, true, true}, *content);
    if (!CLASS_READY.slot()) {
        CLASS_READY.slot() = true;
        plain_new_game::HERO_NAME.slot() = text_or("NewHero", "PrivateHeroName", "(no name)");
        plain_new_game::HERO_EDIT.slot() = text_edit::TextEdit();
        plain_new_game::HERO_TYPING.slot() = false;
        MAP_SLOT_SAVE.slot() = map_slot_of(entry->path);
        const auto first = std::find(offered.begin(), offered.end(), true);
        if (first == offered.end()) {
            clear_visit();
            return Screen(screen::MainMenu{});
        }
        CLASS_CHOSEN.slot() = uint8_t(first - offered.begin());
    }
    const bool asking = HERO_ASK.slot();
    uint8_t chosen = std::min<uint8_t>(CLASS_CHOSEN.slot(), 2);
    if (!offered[chosen]) chosen = uint8_t(std::find(offered.begin(), offered.end(), true) - offered.begin()) % 3;

    // The portraits.
    for (uint8_t i = 0; i < 3; ++i) {
        const Rect r = at(38 + 197 * float(i), 42, 160, 160);
        const bool enabled = offered[i] && !asking;
        const uint32_t st = widgets::button_state(r, enabled);
        const int effect = i == chosen ? 9 : offered[i] ? 10 : 11;
        if (auto t = chrome::win_fx(CLASSES[i].portrait, effect)) {
            chrome::tex(*t, r, {1, 1, 1, 1});
        } else {
            // The drawn portrait shows the three looks by shade.
            if (art) art->draw_portrait(uint32_t(i) + 1, 0, r);
            if (i != chosen) chrome::fill(r, {0, 0, 0, offered[i] ? 0.3f : 0.65f});
        }
        chrome::silver_frame(r, std::max(1.0f, 2 * k));
        // HELD_DOWN only draws the pressed look.
        if ((st & widgets::HELD_DOWN) || ((st & widgets::HOVERED) && i != chosen))
            chrome::outline(r, k, {0.8f, 0.8f, 0.84f, 1});
        if (i != chosen)
            if (auto band = chrome::win("nameframe"))
                chrome::tex(*band, at(38 + 197 * float(i), 207, 160, 22), {1, 1, 1, 1});
        if ((st & widgets::CLICKED) && i != chosen) {
            chosen = i;
            audio::cue(2);
        }
    }
    CLASS_CHOSEN.slot() = chosen;

    // The name band.
    const Rect band = at(38 + 197 * float(chosen), 207, 160, 22);
    chrome::fill(band, {0, 0, 0, 1});
    chrome::silver_frame(band, std::max(1.0f, k));
    // The shared name field sets its baseline low in its box: the box sits
    // higher so the name stands inside the band.
    const std::string name = plain_new_game::hero_name_field({band.x + 4 * k, band.y - 7 * k, band.w - 8 * k, band.h},
                                                             widgets::LABEL_ON, 13 * k);

    // The description box.
    const Rect box = at(18, 240, 596, 210);
    const auto paper = chrome::win("NewHero_Paper");
    // Dark ink on the paper picture, cream on the drawn box.
    const shell::Color ink = paper ? INK : shell::Color{0.96f, 0.91f, 0.76f, 1};
    if (paper) chrome::tex(*paper, box, {1, 1, 1, 1});
    else {
        chrome::surface_alpha(box, 3, 1);
        chrome::text_box_sides(box);
        chrome::text_box_frame(box);
    }
    const uint32_t unit = uint32_t(chosen) + 1;
    const std::string n = std::to_string(chosen + 1);
    const std::string type = content->try_unit(unit) ? std::string(content->unit(unit).name) : std::string();
    const auto desc =
        widgets::wrap_cached(text_or("NewHero", "Descript" + n, CLASSES[chosen].description), 260 * k, 12 * k);
    const auto bonus =
        widgets::wrap_cached(text_or("NewHero", "Bonus" + n, CLASSES[chosen].bonus), (260 - 28) * k, 12 * k);
    const float block = 14 * float(desc.size()) + 20 + 6 + 14 * float(std::max<size_t>(bonus.size(), 2));
    const float top = std::max((210 - block) / 2, 10.0f);
    float y = box.y + (top + 12) * k;
    widgets::text_centered(type, ink, box.x + (46 - 18 + 130) * k, y, 15 * k);
    y += 20 * k;
    for (const auto& l : desc) widgets::text(l, ink, win.x + 46 * k, y, 12 * k), y += 14 * k;
    y += 6 * k;
    game_look::trait_icon("HeroBonus" + n, win.x + 46 * k, y - 12 * k, 22 * k);
    for (const auto& l : bonus) widgets::text(l, ink, win.x + (46 + 28) * k, y, 12 * k), y += 14 * k;
    const auto stats = stat_rows(*content, unit);
    for (size_t r = 0; r < stats.size(); ++r) {
        const float ry = win.y + (290 + 18 * float(r)) * k;
        widgets::text(widgets::ellipsize(stats[r].first, 225 * k, 14 * k), ink, win.x + 332 * k, ry, 14 * k);
        const float vw = widgets::measure(stats[r].second, 14 * k).width;
        widgets::text(stats[r].second, ink, box.x + box.w - 24 * k - vw, ry, 14 * k);
    }
    widgets::line(win.x, win.y + 460 * k, win.x + win.w, win.y + 460 * k, std::max(1.0f, k), {0.8f, 0.8f, 0.84f, 1});

    // The buttons.
    const float bw = 94 * ts, bh = 34 * ts;
    const Rect cancel_r = at(622 - bw, 470, bw, bh);
    const Rect start_r = at(622 - bw - 10 - bw, 470, bw, bh);
    const bool has_save = MAP_SLOT_SAVE.slot().has_value();
    const std::string cont_label(i18n::tr("Continue"));
    const float cw = std::max(32 * ts + widgets::measure(cont_label, 15 * k).width / k, bw);
    const Rect cont_r = at(622 - bw - 10 - bw - 10 - cw, 470, cw, bh);
    const bool cancel = widgets::button(text_or("Buttons", "Cancel", "Cancel"), !asking, cancel_r);
    bool start = widgets::button(text_or("NewHero", "Start", "Start"), !asking, start_r);
    const bool cont = has_save && widgets::button(cont_label, !asking, cont_r);
    if (display::DP > 0) {
        if (widgets::enter_pressed()) {
            if (plain_new_game::HERO_TYPING.slot()) plain_new_game::HERO_TYPING.slot() = false;
            else start |= !asking;
        }
    } else if (!asking && widgets::enter_pressed()) {
        start = true;
    }
    if (cont && !asking) {
        audio::cue(0);
        CONTINUE_REQUEST.slot() = MAP_SLOT_SAVE.slot()->file.string();
        clear_visit();
        return Screen(screen::MainMenu{});
    }
    bool go = false;
    if (asking) {
        const std::string date = has_save ? MAP_SLOT_SAVE.slot()->meta.date : std::string();
        const std::string q = i18n::fill(i18n::tr("Start this map anew? Your last game on it ({date}) will be replaced "
                                                  "at the new game's first autosave."),
                                         {{"date", date}});
        const uint8_t a = saves::question_box(i18n::tr("New game"), q, 0);
        if (a != 2) {
            HERO_ASK.slot() = false;
            go = a == 1;
        }
    } else if (start) {
        if (has_save) HERO_ASK.slot() = true;
        else go = true;
    }
    if (go) {
        if (saves_move::busy()) {
            diag::log("saves move: the start waits until the folder is read");
            return std::nullopt;
        }
        audio::cue(0);
        items_view::GROUP.slot() = 0;
        items_view::SORT.slot() = 0;
        keep_rules(house);
        game = new_game::start_game_with_rules(base, entry, install, chosen, name, house);
        clear_visit();
        return Screen(screen::WorldMap{});
    }
    if (!asking && (cancel || out.closed || (!frame_input::SWALLOWED.slot() && widgets::esc_pressed()))) {
        clear_visit();
        return Screen(screen::MainMenu{});
    }
    return std::nullopt;
}

}  // namespace ui::new_game
