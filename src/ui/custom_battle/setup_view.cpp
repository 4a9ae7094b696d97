#include "ui/custom_battle/setup_view.hpp"

#include <algorithm>
#include <string>

#include "i18n/fill.hpp"
#include "i18n/tr.hpp"
#include "rules/content/content.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/display/display.hpp"
#include "ui/shell/shell.hpp"
#include "ui/widgets/buttons.hpp"
#include "ui/widgets/palette.hpp"
#include "ui/widgets/state.hpp"
#include "ui/widgets/text.hpp"

namespace ui::custom_battle {

namespace {

constexpr shell::Color BACKGROUND{0.078f, 0.071f, 0.063f, 1};

std::string pick_line(const rules::content::Content& c, const rules::custom::Pick& p) {
    const auto* def = c.try_unit(p.unit);
    const std::string name = def ? def->name : "#" + std::to_string(p.unit);
    return i18n::fill(i18n::tr("{name}, level {level}"), {{"name", name}, {"level", p.level}});
}

}  // namespace

SetupView SetupView::create(const rules::content::Content& content) {
    return SetupView{rules::custom::Session::create(content)};
}

std::string_view played_by_label(const SetupView& view, size_t army) {
    return view.session.setup.ai_played[army] ? i18n::tr("Played by: the AI") : i18n::tr("Played by: you");
}

uint8_t frame(SetupView& view, const rules::content::Content& content) {
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h), t = std::max(display::TEXT_SIZE, 1.0f);
    if (shell::Shell* sh = shell::active()) sh->gpu().clear(BACKGROUND);
    else chrome::fill({0, 0, w, h}, BACKGROUND);
    widgets::text_centered(i18n::tr("Custom battle"), widgets::GOLD, w / 2, 90, 44);
    rules::custom::Setup& setup = view.session.setup;
    for (size_t army = 0; army < 2; ++army) {
        const float cx = w * (army == 0 ? 0.3f : 0.7f);
        widgets::text_centered(i18n::fill(i18n::tr("Army {n}"), {{"n", army + 1}}), widgets::LIGHT, cx, 190, 28 * t);
        float y = 230;
        for (const rules::custom::Pick& p : setup.sides[army]) {
            widgets::text_centered(pick_line(content, p), widgets::OUTLINE, cx, y, 20 * t);
            y += 28 * t;
        }
        const float bw = 260 * t, bh = 44 * t;
        if (widgets::button(played_by_label(view, army), true, {cx - bw / 2, std::max(y + 12, 420.0f), bw, bh}))
            setup.ai_played[army] = !setup.ai_played[army];
    }
    const float bw = 240 * t, bh = 50 * t, y = h - 140 * t;
    if (widgets::button(i18n::tr("Start the battle"), setup.ready(), {w / 2 - bw - 10, y, bw, bh})) return START;
    if (widgets::button(i18n::tr("Back"), true, {w / 2 + 10, y, bw, bh}) || widgets::esc_pressed()) return BACK;
    return STAY;
}

}  // namespace ui::custom_battle
