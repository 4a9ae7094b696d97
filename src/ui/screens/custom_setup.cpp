#include "ui/screens/custom_setup.hpp"

#include "i18n/fill.hpp"
#include "i18n/tr.hpp"
#include "rules/custom/lists.hpp"
#include "rules/custom/session.hpp"
#include "ui/battle_view/battle_view.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/shell/shell.hpp"
#include "ui/widgets/buttons.hpp"
#include "ui/widgets/palette.hpp"
#include "ui/widgets/state.hpp"
#include "ui/widgets/text.hpp"

namespace ui::screens {

using rules::battle::Team;

ScreenResult custom_round(const std::shared_ptr<rules::custom::Session>& session, const rules::content::Content& content) {
    if (!session) return std::nullopt;
    std::optional<rules::battle::Battle> b = session->start_round(content, false);
    if (!b) return std::nullopt;
    auto view = std::make_shared<battle_view::BattleView>(
        battle_view::BattleView::custom(std::move(*b), session->setup.ai_played));
    return Screen(screen::CustomBattle{std::move(view), session});
}

ScreenResult custom_setup(std::shared_ptr<rules::custom::Session>& session, const rules::content::Content& content) {
    if (!session) session = std::make_shared<rules::custom::Session>(rules::custom::Session::create(content));
    rules::custom::Setup& setup = session->setup;
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h);
    if (shell::Shell* sh = shell::active()) sh->gpu().clear({0.094f, 0.086f, 0.078f, 1});
    widgets::text_centered(i18n::tr("Custom battle"), widgets::GOLD, w / 2, 80, 40);
    const float col_w = 300;
    for (int side = 0; side < 2; ++side) {
        const float x = w / 2 + (side == 0 ? -col_w - 20 : 20);
        const auto& picks = setup.sides[side];
        widgets::text(i18n::fill(side == 0 ? i18n::tr("Your army ({n})") : i18n::tr("The enemy army ({n})"),
                                 {{"n", picks.size()}}),
                      widgets::GOLD, x, 140, 22);
        for (size_t i = 0; i < picks.size(); ++i)
            widgets::text(content.unit(picks[i].unit).name, widgets::LIGHT, x, 172 + float(i) * 24, 18);
    }
    const float bw = 300, bh = 40, bx = (w - bw) / 2;
    float y = h - 230;
    if (widgets::button(i18n::tr("Twelve a side"), true, {bx, y, bw, bh})) {
        const std::vector<uint32_t> offered = rules::custom::choices(content);
        for (int side = 0; side < 2 && !offered.empty(); ++side)
            for (size_t i = 0; setup.sides[side].size() < rules::custom::CAPACITY; ++i)
                if (!setup.add(Team(side), offered[i % offered.size()])) break;
    }
    y += bh + 8;
    const bool ai = setup.ai_played[0];
    if (widgets::button(ai ? i18n::tr("The AI plays your army: on") : i18n::tr("The AI plays your army: off"), true,
                        {bx, y, bw, bh}))
        setup.ai_played[0] = !ai;
    y += bh + 8;
    if (widgets::button(i18n::tr("Fight"), setup.ready(), {bx, y, bw, bh}))
        if (ScreenResult r = custom_round(session, content)) return r;
    y += bh + 8;
    if (widgets::button(i18n::tr("Main menu"), true, {bx, y, bw, bh}) || widgets::esc_pressed())
        return Screen(screen::MainMenu{});
    return std::nullopt;
}

}  // namespace ui::screens
