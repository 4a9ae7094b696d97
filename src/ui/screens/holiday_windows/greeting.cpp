#include "ui/screens/holiday_windows/greeting.hpp"

#include <algorithm>

#include "core/i18n/tr.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::holiday_windows {

void frame() {
    if (!GREETING.slot()) return;
    const shell::Size sc = widgets::screen_size();
    const float W = float(sc.w), H = float(sc.h);
    const bool phone = display::DP > 0;
    const float u = phone ? display::DP : chrome::k();
    const float w = phone ? std::min(0.9f * W, 440 * u) : 440 * u;
    const float size = 16 * u;
    const auto lines = widgets::wrap_words(
        i18n::tr("Happy holidays! We've dressed up the world of Morvek: snow, garlands, Santa hats and a sleigh in the "
                 "sky. The Christmas mod is already on. You can turn it off any time in Maps and mods and in the "
                 "settings. Warmth to you and glorious victories!"),
        size, w - 2 * 22 * u);
    const float n = float(lines.size());
    const float h = 16 * u + 22 * u + 44 * u + 30 * u + 46 * u + 1.35f * size * n;
    const shell::Rect r{(W - w) / 2, std::max((H - h) / 2, 0.0f), w, h};
    const game_look::WindowOut out = game_look::window_styled(r, i18n::tr("Holiday look"), 0, true);
    const shell::Rect c = out.content;
    for (size_t i = 0; i < lines.size(); ++i)
        widgets::shadow_text(lines[i], {0.96f, 0.91f, 0.76f, 1}, c.x + 22 * u,
                             c.y + 46 * u + 1.35f * size * float(i + 1), size);
    const bool ok =
        widgets::button(i18n::tr("OK"), true, {c.x + 22 * u, c.y + h - 22 * u - 44 * u, w - 2 * 22 * u, 44 * u});
    const bool keys = !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() &&
                      (widgets::esc_pressed() || widgets::enter_pressed());
    if (ok || keys || out.closed) {
        audio::cue(2);
        GREETING.slot() = false;
    }
}

}  // namespace ui::holiday_windows
