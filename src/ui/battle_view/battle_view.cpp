#include "ui/battle_view/battle_view.hpp"

#include <algorithm>
#include <string>

#include "i18n/fill.hpp"
#include "i18n/tr.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/display/display.hpp"
#include "ui/shell/shell.hpp"
#include "ui/widgets/buttons.hpp"
#include "ui/widgets/palette.hpp"
#include "ui/widgets/state.hpp"
#include "ui/widgets/text.hpp"

namespace ui::battle_view {

namespace {

using rules::battle::Team;

constexpr shell::Color BACKGROUND{0.078f, 0.071f, 0.063f, 1};
constexpr shell::Color FALLEN{0.45f, 0.42f, 0.38f, 1};

// Both sides' fighters in two columns, then the state of the battle; gives
// the y below it.
float draw_page(const BattleView& v) {
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h), t = std::max(display::TEXT_SIZE, 1.0f);
    if (shell::Shell* sh = shell::active()) sh->gpu().clear(BACKGROUND);
    else chrome::fill({0, 0, w, h}, BACKGROUND);
    widgets::text_centered(v.is_custom ? i18n::tr("Custom battle") : i18n::tr("Battle"), widgets::GOLD, w / 2, 80, 40);
    float bottom = 0;
    for (size_t side = 0; side < 2; ++side) {
        const float cx = w * (side == 0 ? 0.3f : 0.7f);
        widgets::text_centered(i18n::fill(i18n::tr("Army {n}"), {{"n", side + 1}}), widgets::LIGHT, cx, 140, 26 * t);
        float y = 176;
        for (const auto& f : v.battle.fighters) {
            if (size_t(f.team) != side) continue;
            const std::string line = f.name + "  " + std::to_string(std::max(f.hp, 0)) + "/" + std::to_string(f.max_hp());
            widgets::text_centered(line, f.living() ? widgets::OUTLINE : FALLEN, cx, y, 19 * t);
            y += 25 * t;
        }
        bottom = std::max(bottom, y);
    }
    std::string state;
    if (!v.battle.running()) {
        const auto o = v.battle.outcome();
        state = o == rules::battle::Outcome::Victory  ? i18n::fill(i18n::tr("Army {n} wins."), {{"n", 1}})
                : o == rules::battle::Outcome::Defeat ? i18n::fill(i18n::tr("Army {n} wins."), {{"n", 2}})
                                                      : std::string(i18n::tr("The battle is over."));
    } else if (!v.ai_to_move()) {
        state = i18n::tr("Your move: the battle screen is not in Morvek yet.");
    } else {
        state = i18n::tr("The AI is moving…");
    }
    widgets::text_centered(state, widgets::LIGHT, w / 2, std::max(bottom + 30, 460.0f), 22 * t);
    return std::max(bottom + 60, 500.0f);
}

}  // namespace

BattleView BattleView::unbegun(rules::battle::Battle battle) { return BattleView{std::move(battle), {0, 1}, false}; }

BattleView BattleView::custom(rules::battle::Battle battle, std::array<uint8_t, 2> played_by) {
    battle.begin();
    return BattleView{std::move(battle), played_by, true};
}

bool BattleView::ai_to_move() const {
    const auto a = battle.active_fighter();
    return a && ai_plays[size_t(battle.fighters[*a].team)] != 0;
}

void BattleView::ai_moves() {
    for (int i = 0; i < AI_STEPS_A_FRAME && battle.running() && ai_to_move(); ++i)
        battle.auto_step_by(battle.fighters[*battle.active_fighter()].team == Team::Player);
}

ScreenResult BattleView::frame() {
    ai_moves();
    const float y = draw_page(*this);
    const shell::Size sc = widgets::screen_size();
    const float t = std::max(display::TEXT_SIZE, 1.0f), bw = 240 * t;
    if (widgets::button(i18n::tr("Main menu"), true, {(float(sc.w) - bw) / 2, y, bw, 50 * t}) || widgets::esc_pressed())
        request = MAIN_MENU;
    return std::nullopt;
}

std::optional<uint8_t> BattleView::frame_custom() {
    ai_moves();
    const float y = draw_page(*this);
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), t = std::max(display::TEXT_SIZE, 1.0f), bw = 240 * t, bh = 50 * t;
    const float x = w / 2 - 1.5f * bw - 20;
    if (widgets::button(i18n::tr("Next round"), !battle.running(), {x, y, bw, bh})) return NEXT_ROUND;
    if (widgets::button(i18n::tr("Back to the setup"), true, {x + bw + 20, y, bw, bh}) || widgets::esc_pressed())
        return TO_SETUP;
    if (widgets::button(i18n::tr("Main menu"), true, {x + 2 * (bw + 20), y, bw, bh})) return TO_MAIN_MENU;
    return std::nullopt;
}

}  // namespace ui::battle_view
