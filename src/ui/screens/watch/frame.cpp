#include <algorithm>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/keys.hpp"
#include "ui/screens/watch/watch.hpp"
#include "ui/map/world_view/map_view.hpp"
#include "ui/map/world_view/watch.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/draw_world.hpp"

namespace ui::watch {

using shell::Color;
using shell::Rect;

namespace {

constexpr Color GOLD{1.0f, 0.82f, 0.42f, 1}, CREAM{0.96f, 0.91f, 0.76f, 1};

bool phone() { return display::DP > 0; }

}  // namespace

void WatchView::draw_toasts(float s) {
    const shell::Size scr = widgets::screen_size();
    const float size = (phone() ? 15 : 16) * s;
    float y = 8 * s;
    for (const Toast& t : toasts) {
        const std::string text = shown_text(t.text, 200);
        const float w = std::min(widgets::measure(text, size).width + 24 * s, float(scr.w) - 16 * s), h = 1.8f * size;
        const Rect r{(float(scr.w) - w) / 2, y, w, h};
        chrome::fill(r, {20 / 255.0f, 16 / 255.0f, 10 / 255.0f, 225 / 255.0f});
        chrome::outline(r, 1, GOLD);
        const float tw = widgets::measure(text, size).width;
        widgets::shadow_text(text, CREAM, r.x + (r.w - tw) / 2, r.y + 0.7f * h, size);
        y += h + 4 * s;
    }
}

bool waits_for_action(const battle_view::BattleView& v) {
    if (v.decided() || !v.replay_queue || !v.replay_queue->empty() || v.fx || v.quick) return false;
    const auto a = v.battle.active_fighter();
    return a && static_cast<uint8_t>(v.battle.fighters[*a].team) == 0;
}

bool WatchView::drift_window(float s) {
    const shell::Size scr = widgets::screen_size();
    const float w = std::min(520 * s, float(scr.w) - 16 * s), h = 200 * s;
    const Rect r{(float(scr.w) - w) / 2, (float(scr.h) - h) / 2, w, h};
    const game_look::WindowOut out = game_look::window_styled(r, i18n::tr("Record"), 0, false);
    const Rect c = out.content;
    const std::string text = i18n::fill(i18n::tr("The record was made in version {v} and diverges from here on"),
                                        {{"v", shown_text(drift->version, 40)}});
    const float size = 16 * s;
    const auto lines = widgets::wrap(text, c.w - 24 * s, size);
    for (size_t i = 0; i < lines.size(); ++i)
        widgets::shadow_text(lines[i], CREAM, c.x + 12 * s, c.y + 34 * s + 24 * s * float(i), size);
    const float bw = (c.w - 36 * s) / 2, by = c.y + c.h - 52 * s;
    if (widgets::button(i18n::tr("Watch up to here"), true, {c.x + 12 * s, by, bw, 40 * s})) {
        seek_place(player.reached());
        playing = false;
    }
    return widgets::button(i18n::tr("Exit"), true, {c.x + 24 * s + bw, by, bw, 40 * s});
}

bool WatchView::battle_controls(const Layout& l) {
    chrome::surface_alpha(l.panel, 0, 1);
    chrome::silver_frame(l.panel, 2);
    const bool clicked = widgets::button(battle_paused ? i18n::tr("Play") : i18n::tr("Pause"), true, l.play);
    if (clicked) battle_paused = !battle_paused;
    else if (!widgets::BLOCKED.slot() && frame_input::is_key_pressed(uint16_t(shell::Key::Space)))
        battle_paused = !battle_paused;
    speed_tabs(l);
    return widgets::button(i18n::tr("Skip"), true, l.exit);
}

bool WatchView::frame(const Context& ctx, float frame_time) {
    tick(std::clamp(frame_time, 0.0f, 0.1f));
    const shell::Size scr = widgets::screen_size();
    const float s = std::max(phone() ? display::DP : chrome::k(), 0.1f);
    const Layout l = panel_layout(float(scr.w), float(scr.h), s, phone() && scr.h > scr.w);
    bool leave = false;
    if (state == WatchState::BattleShown && battle_view) {
        battle_view->speed_override = float(factor());
        battle_view->paused = battle_paused;
        bool done = !player.player.game || !ctx.assets;
        if (!done) {
            player.arm();
            done = battle_view->frame_replay(*player.player.game, *ctx.assets);
            player.disarm();
        }
        bool skip = false;
        if (!done) skip = qm_font::legacy_metrics_if(phone(), [&] { return battle_controls(l); });
        // Only a battle the view gave up on can lack a recorded action; a skip hands it back as it stands.
        const bool waits = done && player.player.game && ctx.assets && waits_for_action(*battle_view);
        if (done || skip) {
            std::unique_ptr<battle_view::BattleView> v = std::move(battle_view);
            if (waits) {
                rw::Drift d;
                d.version = player.header().morvek;
                d.reason = "the battle waits for a recorded action it does not have";
                d.day = current_day();
                d.at = player.cursor();
                stop_at_drift(std::move(d));
            } else {
                give_back(std::move(*v));
            }
        }
        draw_toasts(s);
        return false;
    }
    if (!player.player.game) {
        chrome::fill({0, 0, float(scr.w), float(scr.h)}, {10 / 255.0f, 12 / 255.0f, 10 / 255.0f, 1});
    } else {
        if (follow_hero) map_view->free_centre.reset();
        world_view::WATCH_AREA.slot() = Rect{0, 0, float(scr.w), std::max(l.panel.y, 0.0f)};
        world_view::watch_map(*player.player.game, ctx.art, *map_view, follow_hero, int64_t(frame_time * 1000));
        world_view::WATCH_AREA.slot().reset();
    }
    leave = qm_font::legacy_metrics_if(phone(), [&] { return strip(l, s); });
    qm_font::legacy_metrics_if(phone(), [&] { draw_toasts(s); });
    if (state == WatchState::Drifted && drift) leave = drift_window(s) || leave;
    if (!widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && widgets::esc_pressed()) leave = true;
    return leave;
}

}  // namespace ui::watch
