#include "ui/screens/items_view/unit_panel/panel.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/i18n.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/playthrough/sign_off.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/screens/battle_view/effect.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/evo_tree/evo_tree.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace ui::items_view {

using shell::Color;
using shell::Rect;

std::string army_text(std::string_view key, std::string_view english) {
    if (i18n::lang() == i18n::Lang::Russian)
        if (auto t = game_texts::ui_text("Army", key)) return *t;
    return std::string(i18n::tr(english));
}

std::optional<std::string> army_line(size_t kind, std::string_view label) {
    if (i18n::lang() != i18n::Lang::Russian) return std::nullopt;
    auto t = game_texts::section_line("Army", kind);
    if (!t) return std::nullopt;
    for (size_t at = t->find("#NAME1"); at != std::string::npos; at = t->find("#NAME1", at + label.size()))
        t->replace(at, 6, label);
    return t;
}

std::optional<std::string> row_text(const rules::formation::Formation& f, rules::formation::Row row, uint8_t col) {
    if (i18n::lang() != i18n::Lang::Russian) return std::nullopt;
    const auto [dr, dc] = f.display(row, col);
    const unsigned v = unsigned(dr) * 6 + dc;
    return game_texts::ui_text("Army", v >= 1 && v <= 4 ? "Line1" : v >= 7 && v <= 10 ? "Line2" : "Line3");
}

// The content's battle effect that plays a promotion ("--UPGRADE" by default).
constexpr size_t PROMOTION_EFFECT = 6;

uint8_t tree_column(uint8_t q) { return q <= 1 ? 0 : q == 2 ? 1 : 2; }

namespace {

bool panel_hit(Rect r) {
    if (widgets::BLOCKED.slot()) return false;
    const mapped::Point p = frame_input::pointer();
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

bool panel_click_in(Rect r) {
    return panel_hit(r) && !frame_input::SWALLOWED.slot() && !frame_input::HELD.slot() &&
           (widgets::clicked() || widgets::tapped_in(r));
}

// The eased path of the moving point, in thousandths of 2200.
float eased(float p) {
    static constexpr float X[] = {0, 100, 300, 700, 900, 1000}, Y[] = {0, 100, 500, 1700, 2100, 2200};
    p = std::clamp(p, 0.0f, 1000.0f);
    for (int i = 1; i < 6; ++i)
        if (p <= X[i]) return Y[i - 1] + (Y[i] - Y[i - 1]) * (p - X[i - 1]) / (X[i] - X[i - 1]);
    return 2200;
}

// A straight line of w-pixel dots, the toolkit having no slanted stroke.
void seg(float x1, float y1, float x2, float y2, float w, Color c) {
    const float len = std::hypot(x2 - x1, y2 - y1);
    const int n = std::max(1, int(len / std::max(w * 0.5f, 1.0f)));
    for (int j = 0; j <= n; ++j) {
        const float t = float(j) / float(n);
        chrome::fill({x1 + (x2 - x1) * t - w / 2, y1 + (y2 - y1) * t - w / 2, w, w}, c);
    }
}

// A target's portrait in its column of the tree pane.
Rect target_at(Rect pane, uint8_t col, float s) {
    const float cx = pane.x + pane.w * (col == 0 ? 0.17f : col == 1 ? 0.5f : 0.83f);
    return {cx - s / 2, pane.y + 0.04f * pane.h, s, s};
}

void portrait_square(const assets::Assets& assets, uint32_t def, Rect r, bool locked, float alpha = 1) {
    chrome::fill({r.x - 2, r.y - 2, r.w + 4, r.h + 4}, {0, 0, 0, 0.6f * alpha});
    if (locked) assets.draw_portrait_locked(def, false, r);
    else assets.draw_portrait(def, false, r, alpha);
}

}  // namespace

PanelOut unit_panel(rules::playthrough::Game& game, const assets::Assets& assets, Rect win, size_t i,
                    ArmySelection& sel, std::optional<std::string>& notice, uint64_t now) {
    PanelOut out;
    if (i == 0 || i >= game.squad.size()) return out;
    const auto& content = *game.content;
    const rules::units::Unit& unit = game.squad[i];
    const float k = chrome::k(), T = std::max(display::TEXT_SIZE, 1.0f), p = (T - 1) * 34;
    const shell::Vec2 o{win.x, win.y};
    const auto at = [&](float x, float y, float w, float h) { return window_layout::at(o, x, y, w, h); };
    const bool dead = unit.hp < 1;

    // The title.
    const Rect title = at(408, 40, 0, 0);
    qm_font::with_face(qm_font::Face::Title, [&] {
        const std::string t = army_text("UpgradeTree", "Upgrade tree");
        const float size = 15 * k, w = widgets::measure(t, size).width;
        widgets::shadow_text(t, {0.96f, 0.91f, 0.76f, 1}, title.x - w / 2, title.y + 0.36f * std::round(13 * k), size);
    });

    // The tree pane.
    const Rect pane = at(258, 53.871f, 300, 240.8f);
    const auto picture = chrome::win_fx("UpgradeTree", 1);
    if (picture) sharp::draw(picture->id, pane.x, pane.y, {1, 1, 1, 1}, sharp::DrawParams::sized(pane.w, pane.h));
    chrome::outline({pane.x - 2 * k, pane.y - 2 * k, pane.w + 4 * k, pane.h + 4 * k}, 2 * k, {0, 0, 0, 0.7f});
    chrome::outline({pane.x - k, pane.y - k, pane.w + 2 * k, pane.h + 2 * k}, k, {0.78f, 0.8f, 0.82f, 0.9f});

    const float s = std::min(0.28f * pane.w, 0.36f * pane.h);
    const Rect own{pane.x + (pane.w - s) / 2, pane.y + 0.95f * pane.h - s, s, s};
    const auto tree = unit.upgrade_tree(content, false);
    const auto* def = content.try_unit(unit.def);
    bool any_enabled = false;
    for (const auto& t : tree) any_enabled = any_enabled || t.ready;
    Promotion& pr = PROMOTION.slot();
    const bool running = pr.state != 2 && pr.unit.index == i;
    const float t_ms = running ? float(now - std::min(now, pr.start)) : 0;
    // While a promotion runs the other targets fade out (alpha in bytes).
    const float fade = running ? (t_ms < 400 ? (64000 - 160 * t_ms) / 400 : 0) : 255;
    std::optional<uint32_t> preview;
    for (size_t n = 0; n < tree.size(); ++n) {
        const auto& target = tree[n];
        std::optional<size_t> entry;
        uint8_t col = uint8_t(std::min<size_t>(n, 2));
        if (def)
            for (size_t e = 0; e < def->upgrades.size(); ++e)
                if (def->upgrades[e].target == target.target) {
                    entry = e + 1;
                    col = tree_column(def->upgrades[e].slot);
                    break;
                }
        const Rect r = target_at(pane, col, s);
        const float cx = r.x + s / 2;
        if (!picture)
            seg(own.x + s / 2, own.y, cx, r.y + s, 3,
                target.ready ? Color{1.0f, 0.82f, 0.42f, 1} : Color{0.65f, 0.62f, 0.55f, 1});
        const bool chosen = running && pr.to == target.target;
        if (!chosen && fade > 0) {
            const float alpha = fade / 255;
            portrait_square(assets, target.target, r, !any_enabled, alpha);
            chrome::outline(r, 1, {0.85f, 0.85f, 0.85f, 0.8f * alpha});
        }
        if (display::DP > 0) widgets::note_finger_target(r);
        const bool hovered = panel_hit(r);
        if (target.ready && !running) game_look::glow_frame(r, {0.35f, 1.0f, 0.35f, hovered ? 1.0f : 0.6f}, hovered);
        if (hovered) preview = target.target;
        if (target.ready && any_enabled && !running && panel_click_in(r)) {
            audio::cue(audio::CueKind::UnitUpgrade);
            pr = Promotion{*mark_of(game, i), col, now, promotion_ms(entry), unit.def, target.target, 0};
        }
    }
    portrait_square(assets, unit.def, own, false);
    if (dead) game_look::death_veil(own);
    else game_look::wounds(own, float(unit.hp), float(unit.max_hp(content)));
    chrome::outline(own, 1, {0.85f, 0.85f, 0.85f, 0.8f});
    // Over the unit's own portrait, and placed by the record: from the
    // promotion on, the tree is the new type's.
    if (running) {
        const Rect r = target_at(pane, pr.column, s);
        const float D = float(pr.duration), G = std::max(D - 500, 1.0f);
        const float prog = t_ms >= D ? 1 : t_ms < 500 ? 0 : eased(1000 * (t_ms - 500) / G) / 2200;
        const float px = r.x + s / 2 + (own.x - r.x) * prog, py = r.y + s / 2 + (own.y - r.y) * prog;
        float flash = 0;
        if (t_ms >= D - 200 && t_ms < D - 100) flash = (t_ms - (D - 200)) * 2;
        else if (t_ms >= D - 100 && t_ms < D) flash = (D - t_ms) * 2;
        const float a = flash / 255;
        chrome::additive([&] { chrome::fill(own, {0, a, a / 2, 1}); });
        // The chosen one is only lit: added, by the fade and then the flash.
        if (const float lit = std::max(fade, flash); lit > 0)
            chrome::additive([&] { assets.draw_portrait(pr.to, false, r, lit / 255); });
        const float frame = t_ms < 500 ? std::min(t_ms * 15 / 500, 15.0f) : 16 + 33 * (t_ms - 500) / G;
        battle_view::draw_effect_frame(content, PROMOTION_EFFECT, size_t(std::clamp(std::floor(frame), 0.0f, 49.0f)),
                                       px, py, s / 94 * 220);
    }
    if (panel_hit(own)) preview = unit.def;
    PREVIEW.slot() = preview;
    if (preview) {
        const size_t entry = tree.empty() ? 6 : unit.level < 2 ? 4 : 5;
        out.info = army_line(entry, game.squad_label(i));
    }

    // Into the development tree.
    if (evo_tree::pane_button(pane)) evo_tree::open(content, i, unit.def, 0);

    // Dismissal.
    const Rect Q = at(570, 234 - p, 256, p + 62);
    chrome::fill(Q, {0.25f, 0.04f, 0.02f, 0.55f});
    chrome::silver_frame(Q, 1);
    const float side = 53.692276f * k;
    const Rect face{Q.x + 4 * k, Q.y + 4 * k, side, side};
    assets.draw_portrait(unit.def, false, face);
    if (dead) game_look::death_veil(face);
    else game_look::wounds(face, float(unit.hp), float(unit.max_hp(content)));
    const Rect area{Q.x + 4 * k + side + 12 * k, Q.y + 14 * k, std::max(Q.w - side - 24 * k, 0.0f),
                    std::max(Q.h - 28 * k, 0.0f)};
    const std::string label = dead ? army_text("Bury", "Bury") : army_text("Dismiss", "Dismiss");
    auto& confirm = CONFIRM_DISMISS.slot();
    if (confirm && !still(game, *confirm)) confirm.reset();
    if (!confirm || confirm->index != i) {
        if (widgets::red_button(label, area)) {
            confirm = mark_of(game, i);
            size_t worn = 0;
            for (const auto& c : unit.items) worn += c ? 1 : 0;
            if (worn >= 1) notice = wears_text(unit.name(content), worn);
        }
    } else {
        const float hw = (area.w - 6 * k) / 2;
        if (widgets::button(i18n::tr("Confirm"), true, {area.x, area.y, hw, area.h})) {
            confirm.reset();
            audio::cue(audio::CueKind::CardMove);
            UNIT_EFFECT.slot() = UnitEffect{2, *mark_of(game, i), now, 350, 1};
        } else if (widgets::button(i18n::tr("Cancel"), true, {area.x + hw + 6 * k, area.y, hw, area.h})) {
            confirm.reset();
        }
    }

    // The options.
    const Rect O = at(574, 150 - p, 248, 76);
    const bool phone = display::DP > 0;
    const float r = phone ? 12.5f * display::DP : 16 * k;
    float b = std::max(0.8f * r, 18.0f);
    if (phone) b = std::max(b, 48 * display::DP);
    const bool remind = unit.promotion_ready(content, false);
    const float size = 13 * k * T;
    if (!dead) {
        float y = O.y + O.h - b;
        if (remind) y -= b + (phone ? 0 : 4 * k);
        if (auto v = widgets::checkbox_row_centred({O.x, y, O.w, b}, i18n::tr("Exclude from battles"),
                                                   unit.battle_disabled, size)) {
            game.set_unit_battle_disabled(i, *v);
            sel = {};
        }
    }
    if (remind)
        if (auto v = widgets::checkbox_row_centred({O.x, O.y + O.h - b, O.w, b}, i18n::tr("Don't remind"),
                                                   unit.sign_off, size))
            rules::playthrough::set_unit_sign_off(game, i, *v);
    return out;
}

}  // namespace ui::items_view
