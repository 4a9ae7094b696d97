// The three frames of the battle screen: one skeleton (fit the window, lay
// out, advance, write back, draw the backdrop and the board, set the
// cursor), then the end in the way of the battle's kind.
#include <algorithm>
#include <cmath>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "game/rules/clock/clock.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/reports/analytics/analytics.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/base/gpu_probe/gpu_probe.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/screens/saves/battle_exit.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::battle_view {

using rules::battle::EndReason;
using rules::battle::Outcome;

namespace {

constexpr uint8_t CUE_VICTORY = 19;
constexpr float VICTORY_WAIT = 2.5f;
constexpr double NOTICE_SECONDS = 10;

// WINDOW_K as the frame found it, put back on every way out.
struct WindowScale {
    float saved = display::WINDOW_K;
    ~WindowScale() { display::WINDOW_K = saved; }
};

// Runs f with WINDOW_K at 0 (dialogs and backdrops are not scaled as the battle window).
template <class F>
void unscaled(F&& f) {
    const float k = display::WINDOW_K;
    display::WINDOW_K = 0;
    f();
    display::WINDOW_K = k;
}

void fit_window(const Battle& b, bool custom) {
    const float h = Layout::design_height(b.formation.with_reserve, b.formation.columns, custom,
                                          std::max(display::TEXT_SIZE, 1.0f));
    const window_layout::Placement p = window_layout::portrait_game_now(590, h);
    display::WINDOW_K = p.placed ? p.k : (display::WINDOW_K > 0 ? display::WINDOW_K : 0);
}

}  // namespace

struct Skeleton {
    Layout layout;
    bool blocked_before = false;
    bool over = false;
    bool opened = false;
};

namespace {

enum class Kind : uint8_t { Map, Custom, Replay };

Skeleton run_skeleton(BattleView& v, rules::playthrough::Game* game, const assets::Assets& assets, Kind kind,
                      std::string_view title, uint64_t minutes) {
    Skeleton s;
    s.layout = Layout::create(v.battle.formation.with_reserve, v.battle.formation.columns, kind == Kind::Custom);
    s.blocked_before = widgets::BLOCKED.slot();
    std::tie(s.over, s.opened) = v.advance(s.layout);
    if (game && kind != Kind::Custom) game->battle_write_back(v.battle);
    using frame_probe::Stage;
    frame_probe::set_kind(frame_probe::Kind::Battle, view_modes::tilt_view());
    frame_probe::time(Stage::backdrop, [&] {
        unscaled([&] {
            if (kind == Kind::Custom) main_menu::draw_backdrop(false);
            else if (game) world_view::battle_backdrop(*game, assets, v.backdrop);
        });
    });
    gpu_probe::point(Stage::gpu_backdrop);
    const bool board = kind != Kind::Map || !v.exit_open || s.opened;
    if (board)
        frame_probe::time(Stage::battle_window, [&] {
            sharp::session([&] {
                const bool closed = v.draw(s.layout, title, minutes, assets);
                if (kind != Kind::Replay) {
                    v.exit_clicked = v.exit_clicked || closed;
                    v.controls(s.layout, s.over);
                    if (s.layout.upright) v.hint(s.layout);
                }
            });
        });
    if (board) gpu_probe::point(Stage::gpu_window);
    cursor::WANT.slot() = v.pointer();
    return s;
}

}  // namespace

std::optional<Screen> BattleView::frame(rules::playthrough::Game& game, const assets::Assets& assets,
                                        std::optional<std::string>& map_message, std::deque<dialog::Dialog>& dialogs) {
    WindowScale restore;
    fit_window(battle, false);
    const std::string title = battle_title(game);
    const Skeleton s =
        run_skeleton(*this, &game, assets, Kind::Map, title, rules::clock::whole_minutes(game.clock.minutes));

    if (!s.over || quick_done) {
        if (exit_open && !s.opened) {
            widgets::BLOCKED.slot() = s.blocked_before;
            std::optional<std::string_view> shown;
            if (notice && clock::now() - notice->second < NOTICE_SECONDS) shown = notice->first;
            saves::ExitResult answer;
            unscaled([&] { answer = saves::battle_exit_dialog(exit_confirm, can_retreat, shown); });
            const uint8_t code = saves::code_of(answer);
            const bool closed = answer.closed;
            if (code == saves::BATTLE_CODE) {
                copy_battle_code();
            } else if (code == saves::NO_CHOICE) {
                if (closed) exit_open = false;
            } else if (code == saves::RETREAT) {
                exit_open = false;
                if (game.retreat_battle()) {
                    stop_thinkers();
                    return Screen(screen::WorldMap{});
                }
            } else {
                exit_open = false;
                way_out = code;
            }
        }
        return std::nullopt;
    }

    const Outcome o = outcome();
    if (!end_cue_played) {
        end_cue_played = true;
        if (o == Outcome::Victory) audio::cue(CUE_VICTORY);
    }
    stop_thinkers();
    if (o != Outcome::Victory) {
        const rules::playthrough::BattleResult r = game.resolve_battle(battle);
        analytics::battle_ended(&game, &battle, static_cast<uint8_t>(r.outcome.index()));
        dialog::Dialog d = dialog::Dialog::defeat_window(last_save_path().has_value());
        d.not_before = clock::now() + 0.25;
        dialogs.push_back(std::move(d));
        map_message.reset();
        return Screen(screen::WorldMap{});
    }
    cursor::WANT.slot() = 3;
    if (!victory_timer) victory_timer = 0.0f;
    else *victory_timer += clock::frame_dt();
    if (*victory_timer < VICTORY_WAIT) return std::nullopt;
    const rules::playthrough::BattleResult r = game.resolve_battle(battle);
    analytics::battle_ended(&game, &battle, static_cast<uint8_t>(r.outcome.index()));
    if (game.won()) return Screen(screen::Victory{});
    if (std::optional<dialog::Dialog> d = dialog::Dialog::victory(r)) {
        d->not_before = clock::now() + 0.25;
        dialogs.push_back(std::move(*d));
    }
    map_message.reset();
    return Screen(screen::WorldMap{});
}

uint8_t BattleView::frame_custom(const assets::Assets& assets, std::pair<uint32_t, uint32_t>& tally) {
    WindowScale restore;
    fit_window(battle, true);
    const Skeleton s = run_skeleton(*this, nullptr, assets, Kind::Custom, i18n::tr("Custom battle"), 0);

    if (!s.over || quick_done) {
        if (exit_open && !s.opened) {
            widgets::BLOCKED.slot() = s.blocked_before;
            uint8_t a = 2;
            unscaled([&] {
                a = saves::question_box(i18n::tr("Leave the battle"),
                                        i18n::tr("The battle is not over. Leave it for the setup of the armies?"), 0);
            });
            if (a == 2) return 3;
            exit_open = false;
            return (a & 1) ? 1 : 3;
        }
        return 3;
    }

    const Outcome o = outcome();
    const bool won = o == Outcome::Victory;
    if (!end_cue_played) {
        end_cue_played = true;
        stop_thinkers();
        if (won) audio::cue(CUE_VICTORY), ++tally.first;
        else ++tally.second;
    }

    const Layout& l = s.layout;
    const float k = l.k, t = std::max(display::TEXT_SIZE, 1.0f);
    const shell::Rect box{l.panel.x + 8 * k, l.panel.y + 130 * k, l.panel.w - 16 * k, k * (84 * (t - 1) + 250)};
    const game_look::WindowOut w = game_look::window_styled(box, i18n::tr("Custom battle"), 1, false);
    const shell::Rect c = w.content;
    const float mid = c.x + c.w / 2;
    const std::string headline(won ? i18n::tr("Your army wins!") : i18n::tr("The enemy army wins!"));
    const float hs = widgets::fit_size(headline, c.w - 12 * k, std::round(24 * k));
    widgets::shadow_centered(headline, won ? shell::Color{1.0f, 0.82f, 0.42f, 1} : shell::Color{1.0f, 0.33f, 0.25f, 1},
                             mid, c.y + 34 * k, hs);
    std::string reason;
    switch (battle.end_reason().value_or(EndReason::Fallen)) {
        case EndReason::Surrender: reason = i18n::tr("Your army surrenders."); break;
        case EndReason::EnemySurrender: reason = i18n::tr("The enemy surrenders."); break;
        case EndReason::TurnsOut: reason = i18n::tr("The turns run out; the field is yours."); break;
        case EndReason::Fallen:
            reason = won ? i18n::tr("The whole enemy army has fallen.") : i18n::tr("Your whole army has fallen.");
            break;
    }
    const float rs = std::round(13 * k);
    float y = c.y + 58 * k;
    for (const std::string& line : widgets::wrap(reason, c.w - 16 * k, rs)) {
        widgets::shadow_centered(line, {0.96f, 0.91f, 0.76f, 1}, mid, y, rs);
        y += 15 * k;
    }
    widgets::shadow_centered(i18n::fill(i18n::tr("Rounds won: {won}, lost: {lost}"),
                                        {{"won", tally.first}, {"lost", tally.second}}),
                             {1.0f, 0.82f, 0.42f, 1}, mid, c.y + 96 * k, rs);
    const float bh = 28 * k * t, bw = c.w - 30 * k, bx = c.x + 15 * k, step = bh + 6 * k;
    const float menu_y = c.y + c.h - step - 4 * k;
    const bool again = widgets::button(i18n::tr("Again (Enter)"), true, {bx, menu_y - 2 * step, bw, bh});
    const bool change = widgets::button(i18n::tr("Change armies (Esc)"), true, {bx, menu_y - step, bw, bh});
    const bool menu = widgets::button(i18n::tr("Main menu"), true, {bx, menu_y, bw, bh});
    if (again || widgets::enter_pressed()) return 0;
    if (change || (!widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && widgets::esc_pressed())) return 1;
    if (menu) return 2;
    return 3;
}

bool BattleView::frame_replay(rules::playthrough::Game& game, const assets::Assets& assets) {
    WindowScale restore;
    fit_window(battle, false);
    const std::string title = battle_title(game);
    return run_skeleton(*this, &game, assets, Kind::Replay, title, rules::clock::whole_minutes(game.clock.minutes))
        .over;
}

}  // namespace ui::battle_view
