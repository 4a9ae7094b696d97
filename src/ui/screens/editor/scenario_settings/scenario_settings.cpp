#include "ui/screens/editor/scenario_settings/scenario_settings.hpp"

#include <algorithm>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "game/rules/world/map_bytes.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/screens/editor/events/clock.hpp"
#include "ui/screens/editor/form/options.hpp"
#include "ui/screens/editor/look.hpp"

namespace ui::editor::scenario_settings {

namespace {

using form::Form;
using shell::Rect;
namespace cmd = ::editor::command;
namespace mb = rules::world::map_bytes;

constexpr std::string_view CLASSES[] = {"Knight", "Archmage", "Ranger"};
constexpr std::string_view FACTIONS[] = {"Player (green)", "Ally (blue)", "Neighbour (yellow)", "Enemy (red)"};

void scenario_tab(Form& f, cmd::Settings& st, const qm::qmm::Scenario& s) {
    f.text("title", "Title", st.texts[0]);
    f.memo("description", "Description", st.texts[1], 6);
    f.note(i18n::fill(i18n::tr("Map size {w} x {h} cells."), {{"w", s.header.width}, {"h", s.header.height}}),
           look::DIM);
    f.section("The clock starts at");
    // The year stops where the minutes would no longer fit 32 bits.
    events::date_rows(f, st.header.start_value, events::LAST_YEAR, {"Year", "Month", "Day (0-29)", "Hour"});
    f.section("End of the scenario");
    const form::Options evs = form::event_options_none(s);
    f.pick("victory", "Victory event", st.header.victory_event, evs);
    f.pick("defeat", "Defeat event", st.header.defeat_event, evs);
    f.note(i18n::tr("The scenario ends when one of these events fires. Events are edited with the Events button."),
           look::DIM);
}

bool class_tab(Form& f, qm::qmm::HeroClass& c, size_t k, const qm::qmm::Scenario& s,
               const ::editor::palette::Names& names) {
    f.section(i18n::fill(i18n::tr("Start of the {class}"), {{"class", i18n::tr(CLASSES[k])}}));
    f.num("x", "X", c.start_x, 0, int64_t(s.header.width) - 1);
    f.num("y", "Y", c.start_y, 0, int64_t(s.header.height) - 1);
    const bool pick = f.button("Pick the start on the map", true);
    f.num("gold", "Gold", c.gold, 0, 32767);
    f.num("mana", "Mana", c.mana, 0, 32767);
    f.pick("building", "Start building", c.start_building, form::building_options(s));
    f.section("Troops");
    f.troops("troops", form::unit_options(names), c.troops);
    f.section("Artefacts");
    const form::Options arts = form::artefact_options(names);
    for (size_t i = 0; i < 3; ++i)
        f.pick("art" + std::to_string(i), i18n::fill(i18n::tr("Artefact {n}"), {{"n", i + 1}}), c.artefacts[i], arts);
    f.section("Spells and prayers");
    const form::Options spells = form::spell_options(names);
    for (size_t i = 0; i < 6; ++i)
        f.pick("spell" + std::to_string(i), i18n::fill(i18n::tr("Spell {n}"), {{"n", i + 1}}), c.spells[i], spells);
    return pick;
}

void factions_tab(Form& f, cmd::Settings& st) {
    f.note(i18n::tr("How each faction (row) feels about each faction, -3 (war) to 3 (friends)."), look::DIM);
    static constexpr std::string_view NAMES[] = {"Default", "All allied", "All neutral", "All at war"};
    const float h = 26 * form::scale();
    if (f.shows(h + 4)) {
        const float w = (f.width - 12) / 4;
        for (size_t i = 0; i < 4; ++i)
            if (widgets::small_button(i18n::tr(NAMES[i]), true, {f.x + float(i) * (w + 4), f.y, w, h})) {
                st.header.relations = PRESETS[i];
                f.mark("relations");
            }
    }
    f.y += h + 4;
    for (size_t r = 0; r < 4; ++r) {
        f.section(FACTIONS[r]);
        f.relations("r" + std::to_string(r), st.header.relations[r]);
    }
}

void campaign_tab(Form& f, cmd::Settings& st) {
    f.pick("kind", "Scenario kind", st.header.scenario_kind,
           form::fixed(0, {"Standalone", "First map of a campaign", "Later campaign map"}));
    f.text("campaign", "Campaign name", st.texts[2]);
    f.text("next", "Next map file", st.texts[3]);
    uint8_t picture = uint8_t(mb::get(st.header, mb::header::PICTURE));
    f.num("picture", "Built-in picture", picture, 0, 255);
    if (picture != mb::get(st.header, mb::header::PICTURE)) mb::set(st.header, mb::header::PICTURE, picture);
    f.section("The hero keeps from the previous map");
    static constexpr std::string_view CARRY[] = {
        "Gold", "Gods' favour", "Fame", "Experience and level", "Personal artefacts", "Whole inventory", "Whole army"};
    for (size_t i = 0; i < 7; ++i) {
        uint8_t v = uint8_t(mb::get(st.header, mb::header::CARRY[i]));
        const uint8_t was = v;
        f.flag("carry" + std::to_string(i), CARRY[i], v);
        if (v != was) mb::set(st.header, mb::header::CARRY[i], v);
    }
}

// A press of Remove or Add ends the frame with its command.
std::optional<SettingsAction> characters_tab(Form& f, cmd::Settings& st, const ::editor::palette::Names& names) {
    f.note(i18n::tr("Named characters are unit types with a name; armies, events and the hero's squad can use them."),
           look::DIM);
    const form::Options units = form::unit_options(names);
    for (size_t i = 0; i < st.named_characters.size(); ++i) {
        auto& c = st.named_characters[i];
        f.section(i18n::fill(i18n::tr("Character {n}"), {{"n", i + 1}}));
        f.text("name" + std::to_string(i), "Character's name", c.name);
        f.pick("unit" + std::to_string(i), "Unit", c.unit, units);
        if (f.button("Remove", true)) return action::Apply{"", cmd::RemoveNamedCharacter{uint8_t(i + 1)}};
    }
    if (f.button("Add a named character", st.named_characters.size() < qm::qmm::Header::MAX_NAMED_CHARACTERS))
        return action::Apply{"", cmd::AddNamedCharacter{std::string(i18n::tr("New character")), 1}};
    return std::nullopt;
}

}  // namespace

SettingsAction window(SettingsState& state, const qm::qmm::Scenario& s, const ::editor::palette::Names& names) {
    const shell::Size size = widgets::screen_size();
    const float sw = float(size.w), sh = float(size.h), sc = form::scale();
    const bool esc = form::window_escape();
    const float W = std::min(sw - 40, 720.0f), x = (sw - W) / 2, y = 40, H = std::max(sh - 80, 300.0f);
    form::window_frame({x, y, W, H}, i18n::tr("Scenario settings"), 68);
    static constexpr std::string_view TABS[] = {"Scenario", "Knight",   "Archmage",  "Ranger",
                                                "Factions", "Campaign", "Characters"};
    const float step = (W - 20) / 7;
    for (size_t i = 0; i < 7; ++i)
        if (widgets::toggle_button(i18n::tr(TABS[i]), state.tab == i,
                                   {x + 10 + float(i) * step, 80, step - 2, 26 * sc}) &&
            state.tab != i) {
            state.tab = uint32_t(i);
            state.scroll = 0;
        }
    if (state.tab >= 7) state.tab = 0;
    const float top = 120 + 26 * (sc - 1);
    const Rect band{x + 20, top, W - 40, H - 100 - 26 * (sc - 1) - 40 * sc};
    Form f = Form::over("settings", band, state.scroll);
    const cmd::Settings stored = cmd::settings_of(s);
    cmd::Settings st = stored;
    SettingsAction out = action::Nothing{};
    switch (state.tab) {
        case 0: scenario_tab(f, st, s); break;
        case 1:
        case 2:
        case 3:
            if (class_tab(f, st.header.hero_classes[state.tab - 1], state.tab - 1, s, names))
                out = action::PickStart{uint8_t(state.tab - 1)};
            break;
        case 4: factions_tab(f, st); break;
        case 5: campaign_tab(f, st); break;
        default:
            if (auto a = characters_tab(f, st, names)) out = std::move(*a);
            break;
    }
    if (display::DP > 0) widgets::note_finger_target(band);
    if (widgets::pointer_in(band.x, band.y, band.w, band.h) && !widgets::popup_open() && !widgets::BLOCKED.slot() &&
        !frame_input::HELD.slot())
        state.scroll -= 40 * frame_input::mouse_wheel().y;
    state.scroll = std::clamp(state.scroll, 0.0f, std::max(f.height() - band.h + 20, 0.0f));
    const bool close =
        widgets::button(i18n::tr("Close"), true, {x + W - 20 - 130 * sc, 40 + H - 12 - 40 * sc, 130 * sc, 40 * sc});
    if (close || esc) return action::Close{};
    if (std::holds_alternative<action::Apply>(out)) return out;
    if (st == stored) return out;
    return action::Apply{f.changed.value_or("settings"), cmd::EditSettings{std::move(st)}};
}

}  // namespace ui::editor::scenario_settings
