// The two popups that stand in for the tabbed window: the shipyard's offer
// of a ship, and the village's tribute with its texts and pictures.
#include <algorithm>
#include <cmath>

#include "core/i18n/i18n.hpp"
#include "ui/kit/controls/text_size/text_size.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/map/building_view/village.hpp"
#include "ui/screens/building_view/window/window.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::building_view {

using shell::Rect;

namespace {

float nint(float v) { return std::round(v); }

struct Popup {
    float s = 1;
    Rect r;
    PopupButton button;
};

Popup popup_of(std::string_view art) {
    const float k = chrome::k();
    Popup p;
    p.s = 0.9375f * k;
    const shell::Size screen = widgets::screen_size();
    const float bar = chrome::bar_height();
    if (display::LARGE_WINDOWS) {
        const float base = display::DP > 0 ? display::DP : 2 * (0.9375f * k);
        const float fit = std::min((float(screen.w) - 12) / 634, (float(screen.h) - bar - 4) / 516);
        p.s = std::max(p.s, std::min(base, fit));
    }
    p.button = popup_button(art, p.s);
    const float W = nint(634 * p.s), H = nint(p.button.extra + 516 * p.s);
    p.r = {nint((float(screen.w) - W) / 2), nint(std::max((float(screen.h) - bar - H) / 2, 2.0f)), W, H};
    return p;
}

// Lines centred in a paper text box; those that overflow are not drawn.
void text_box(Rect box, const std::vector<TextLine>& lines, float size, float step, float s) {
    chrome::surface_alpha(box, 3, 1);
    chrome::text_box_frame(box);
    const float n = float(lines.size());
    float y = n * step + 28 * s <= 193 * s ? box.y + 14 * s : box.y + (box.h - n * step) / 2;
    for (const TextLine& l : lines) {
        if (y >= box.y && y + step <= box.y + box.h && !l.first.empty())
            widgets::shadow_centered(l.first, l.second, box.x + box.w / 2, y + size, size);
        y += step;
    }
}

// Escape, closing the window or a fresh OK key (press, then release).
bool confirmed(bool closed) {
    bool& armed = OK_ARMED.slot();
    if (widgets::ok_key_pressed()) armed = true;
    bool ok = false;
    if (armed && widgets::ok_key_released()) ok = true, armed = false;
    const bool esc = !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && widgets::esc_pressed();
    return ok || closed || esc;
}

}  // namespace

ScreenResult ships_popup(Pane& p) {
    const rules::world::Location* here = p.game.service_location();
    if (!here) return std::nullopt;
    const Popup pop = popup_of("Btn3Up");
    const float s = pop.s;
    const Rect r = pop.r;
    const game_look::WindowOut out = game_look::window_styled(r, here->shown_name(), 0, true);
    if (auto pic = chrome::win("S_Shipyard"))
        sharp::draw(pic->id, r.x + 5 * s, r.y + 32 * s, {1, 1, 1, 1},
                    sharp::DrawParams::sized(std::min(pic->w * s, r.w - 10 * s), std::min(pic->h * s, r.h - 34 * s),
                                             Rect{0, 0, std::min(float(pic->w), (r.w - 10 * s) / s),
                                                  std::min(float(pic->h), (r.h - 34 * s) / s)}));
    const int32_t price = p.game.ship_price();
    const bool affordable = price <= p.game.gold;
    const std::string about = dialog::replace_all(
        source_text(
            "Building", "AboutShipyard",
            "You have entered a harbour owned by #NAME1. The harbour master tells you that a ship can be hired "
            "here.\n\nThe terms are simple: for a fixed price the ship takes you anywhere on the coast. When you "
            "go ashore, it stays and waits for you to come back."),
        "#NAME1", owner_or(here, "a local lord"));
    // The text-size setting grows the text as far as the about text still fits its box.
    const float m = text_size::text_o_fitting_at({about, 598, 193}, display::TEXT_SIZE, 1).scale;
    const float f = nint(15 * s) * m, L = nint(17 * s) * m;
    std::vector<TextLine> lines;
    const shell::Color cream{1.0f, 0.86f, 0.58f, 1}, red{1.0f, 0.33f, 0.25f, 1};
    for (const std::string& para : widgets::paragraph_lines(about, 598 * s, 0, f)) lines.push_back({para, cream});
    if (!affordable) {
        lines.push_back({"", cream});
        for (const std::string& l : widgets::wrap(
                 source_text("Building", "NoMoneyForShip", "You have no money to hire a ship right now!"), 598 * s, f))
            lines.push_back({l, red});
    }
    const float n = float(lines.size());
    const Rect box{r.x + 18 * s, r.y + 45 * s, 598 * s, std::min(n * L + 28 * s, 193 * s)};
    text_box(box, lines, f, L, s);
    const std::string cost = source_text("Building", "CostShip", "Price of hiring a ship") + " = " +
                             std::to_string(price);
    widgets::shadow_centered(cost, {1.0f, 0.82f, 0.42f, 1}, r.x + r.w / 2, box.y + box.h + 17 * s + nint(15 * s),
                             nint(15 * s));
    const float by = r.y + r.h - 10 * s - pop.button.h;
    const Rect hire{r.x + 10 * s, by, pop.button.w, pop.button.h},
        cancel{r.x + r.w - pop.button.w - 10 * s, by, pop.button.w, pop.button.h};
    Layout& layout = LAYOUT.slot();
    layout.window = r;
    layout.popup_ok = hire;
    layout.popup_cancel = cancel;
    marble(hire, source_text("Building", "BuyShip", "Hire a ship"), affordable);
    marble(cancel, source_text("Buttons", "CancelM", "Cancel"), true);
    if (button_clicked(hire, affordable)) {
        audio::cue(audio::CueKind::ButtonDown);
        if (p.game.rent_ship() == rules::ships::Rent::Rented) audio::cue(audio::CueKind::Gold);
        return Screen(screen::WorldMap{});
    }
    const bool esc = !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && widgets::esc_pressed();
    if (button_clicked(cancel, true) || out.closed || esc) {
        audio::cue(audio::CueKind::ButtonDown);
        return Screen(screen::WorldMap{});
    }
    return std::nullopt;
}

ScreenResult tribute_popup(Pane& p) {
    const rules::world::Location* here = p.game.service_location();
    if (!here) return std::nullopt;
    const Popup pop = popup_of("Btn1Up");
    const float s = pop.s;
    const Rect r = pop.r;
    const game_look::WindowOut out = game_look::window_styled(r, here->shown_name(), 0, true);
    if (auto pic = chrome::win("S_Village"))
        sharp::draw(pic->id, r.x + 4 * s, r.y + 31 * s, {1, 1, 1, 1}, sharp::DrawParams::sized(r.w - 8 * s, 428 * s));
    chrome::steel_outline({r.x + 2 * s, r.y + r.h - 56 * s, r.w - 4 * s, 2 * s}, 2, 1, 1);
    chrome::steel_outline({r.x + 4 * s, r.y + 31 * s, r.w - 8 * s, r.h - 89 * s}, 1, 1, 1);
    qm_font::with_face(qm_font::Face::Label,
                       [&] { village_texts(p.game, p.view, r.x, r.y, s, nint(15 * s), nint(17 * s)); });
    const Rect ok{r.x + (r.w - pop.button.w) / 2, r.y + r.h - 10 * s - pop.button.h, pop.button.w, pop.button.h};
    LAYOUT.slot().window = r;
    LAYOUT.slot().popup_ok = ok;
    marble(ok, source_text("Buttons", "Ok", "OK"), true);
    const bool clicked = button_clicked(ok, true);
    if (clicked || confirmed(out.closed)) {
        audio::cue(audio::CueKind::ButtonDown);
        OK_ARMED.slot() = false;
        if (p.view.tribute_taken) audio::cue(audio::CueKind::Gold);
        p.notice.reset();
        return Screen(screen::WorldMap{});
    }
    return std::nullopt;
}

void village_texts(const rules::playthrough::Game& game, const BuildingView& view, float x, float y, float k,
                   float text_size, float line_height) {
    const float r = text_ratio(k, display::TEXT_SIZE, line_height, [&](float ratio) {
        return village_lines(game, view.gold_given, view.mana_given, k, text_size * ratio).size();
    });
    const std::vector<TextLine> lines = village_lines(game, view.gold_given, view.mana_given, k, text_size * r);
    const float h = line_height * r;
    const Rect box{x + 18 * k, y + 45 * k, 598 * k, std::min(float(lines.size()) * h + 28 * k, 193 * k)};
    chrome::shaded_text_box(box, 0.3f);
    const float n = float(lines.size());
    float ly = n * h + 28 * k <= 193 * k ? box.y + 14 * k : box.y + (box.h - n * h) / 2;
    for (const TextLine& l : lines) {
        if (ly >= box.y && ly + h <= box.y + box.h && !l.first.empty())
            widgets::shadow_centered(l.first, l.second, box.x + 299 * k, ly + text_size * r, text_size * r);
        ly += h;
    }
    const int32_t amounts[2] = {view.gold_given, view.mana_given};
    const char* const pictures[2][2] = {{"Village_Gold", "Village_Gold_Empty"}, {"Village_Mana", "Village_Mana_Empty"}};
    const std::string labels[2] = {source_text("Building", "Gold", "Money"), source_text("Building", "Mana", "Magic")};
    const shell::Color colours[2] = {{1.0f, 1.0f, 0.608f, 1}, {0.216f, 0.706f, 1.0f, 1}};
    for (int i = 0; i < 2; ++i) {
        const float px = x + float(village_picture_x(i)) * k;
        if (auto pic = chrome::win(pictures[i][amounts[i] > 0 ? 0 : 1]))
            sharp::draw(pic->id, px, y + 279 * k, {1, 1, 1, 1}, sharp::DrawParams::sized(160 * k, 160 * k));
        const std::string caption = labels[i] + (amounts[i] > 0 ? " + " : " = ") + std::to_string(amounts[i]);
        widgets::shadow_centered(caption, colours[i], px + 80 * k, y + 255 * k + text_size, text_size);
    }
}

int village_picture_x(int i) { return (634 * (i + 1)) / 3 - 80; }

}  // namespace ui::building_view
