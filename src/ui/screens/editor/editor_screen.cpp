#include "ui/screens/editor/editor_screen.hpp"

#include <algorithm>

#include "core/i18n/tr.hpp"
#include "ui/kit/chrome/draw.hpp"
#include "ui/kit/chrome/scale.hpp"
#include "ui/kit/chrome/text_effects.hpp"
#include "ui/kit/chrome/windows.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/widgets/buttons.hpp"
#include "ui/kit/widgets/palette.hpp"
#include "ui/kit/widgets/state.hpp"
#include "ui/kit/widgets/text.hpp"

namespace ui::editor {

EditorScreen EditorScreen::make(const qm_art::QmArt*, const rules::content::Content*, const rules::content::Content&) {
    return EditorScreen{};
}

EditorScreen::Answer EditorScreen::frame(const qm_art::QmArt*) {
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h);
    if (shell::Shell* sh = shell::active()) sh->gpu().clear({0.094f, 0.086f, 0.078f, 1});
    widgets::text_centered(i18n::tr(WARNING_TITLE), widgets::GOLD, w / 2, h * 0.4f, 44);
    widgets::text_centered(i18n::tr("This screen is not in Morvek yet."), widgets::OUTLINE, w / 2, h * 0.4f + 44, 22);
    const float bw = 240, bh = 44;
    const bool back = widgets::button(i18n::tr("Main menu"), true, {(w - bw) / 2, h * 0.4f + 80, bw, bh});
    return back || widgets::esc_pressed() ? Answer::Close : Answer::Nothing;
}

bool notice_window(std::string_view title, std::string_view text) {
    const shell::Size sc = widgets::screen_size();
    const float W = float(sc.w), H = float(sc.h), k = chrome::k();
    chrome::fill({0, 0, W, H}, {0, 0, 0, 0.35f});
    const float size = 15 * k, step = 21 * k;
    const float w = std::min(560 * k, W - 16 * k);
    const auto lines = widgets::wrap(i18n::tr(text), w - 80 * k, size);
    const float h = std::min(150 * k + step * float(lines.size()), H - 16 * k);
    const chrome::WindowOut out = chrome::window_styled({(W - w) / 2, (H - h) / 2, w, h}, i18n::tr(title), 0, true);
    const shell::Rect c = out.content;
    for (std::size_t i = 0; i < lines.size(); ++i)
        chrome::shadow_text(lines[i], {0.96f, 0.91f, 0.76f, 1}, c.x + 24 * k, c.y + 34 * k + step * float(i), size);
    const float bw = 150 * k, bh = 30 * k;
    const bool ok = widgets::button(i18n::tr("OK"), true, {c.x + (c.w - bw) / 2, c.y + c.h - 16 * k - bh, bw, bh});
    return ok || out.closed || widgets::esc_pressed() || widgets::enter_pressed();
}

}  // namespace ui::editor
